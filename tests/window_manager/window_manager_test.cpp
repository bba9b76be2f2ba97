// The window under a real window manager (openbox on Xvfb, see under_openbox.sh): the questions
// a run asks lie above the progress box and take the mouse, the caption buttons the windows ask
// for, the window manager's close of the progress box, and the keyboard focus after a refusal.
// The mouse and the window manager's close go through the X server (xdotool, wmctrl), as a
// user's would; the stacking is read from the window manager's own list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/progress_box.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"
#include "dialogs/qt_user_dialogs.h"
#include "main_window.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

// The output of a command of the X tools.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(10000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The windows the window manager manages, bottom first.
std::vector<WId> Stacking() {
  const QString out =
      RunTool(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  std::vector<WId> ids;
  QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(out);
  while (it.hasNext()) ids.push_back(it.next().captured(0).toULongLong(nullptr, 16));
  return ids;
}

// Position in the stacking (higher is above); -1 when not managed.
int StackPosition(WId id) {
  const std::vector<WId> ids = Stacking();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == id) return static_cast<int>(i);
  }
  return -1;
}

// Waits until the window manager has taken the window and placed it. A window that it has not
// taken after a while is mapped again (once).
bool Managed(QWidget* window) {
  const WId id = window->winId();
  bool managed = QTest::qWaitFor([&] { return StackPosition(id) >= 0; }, 5000);
  if (!managed && window->isVisible()) {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), QString::number(id)});
    managed = QTest::qWaitFor([&] { return StackPosition(id) >= 0; }, 5000);
  }
  QTest::qWait(300);  // the frame and the final position
  return managed;
}

QString Property(QWidget* window, const char* name) {
  return RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                           QString::fromLatin1(name)});
}

// The functions a window asks the window manager for (_MOTIF_WM_HINTS): bit 3 minimise, bit 4
// maximise, bit 5 close; all of them when the window does not say.
unsigned MotifFunctions(QWidget* window) {
  const QStringList fields = Property(window, "_MOTIF_WM_HINTS")
                                 .section(QLatin1Char('='), 1)
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (fields.size() < 2) return 0x3F;
  const unsigned flags = fields[0].trimmed().toUInt(nullptr, 16);
  return (flags & 1u) != 0 ? fields[1].trimmed().toUInt(nullptr, 16) : 0x3F;
}
constexpr unsigned kMotifMinimise = 0x08;
constexpr unsigned kMotifMaximise = 0x10;
constexpr unsigned kMotifClose = 0x20;

// A mouse click at the middle of a widget, through the X server.
void ClickWithTheMouse(QWidget* widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  RunTool(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

class WindowManagerTest : public ::testing::Test {
 protected:
  WindowManagerTest() {
    main_window_.resize(539, 458);
    main_window_.move(217, 123);
    main_window_.show();
    EXPECT_TRUE(Managed(&main_window_));
    progress_.CancelBtnVisible = true;
    dialogs_.SetParent(&main_window_);
    dialogs_.SetPasswordPrompt(&prompt_);
    dialogs_.SetConfirmation(&confirmation_);
    dialogs_.SetRunWindow([this] { return progress_.Form(); });
  }
  ~WindowManagerTest() override { progress_.Finish(); }

  // Answers the modal question that is up with a mouse click on button, once it is shown and
  // placed, after checking that it lies above the progress box. When the click does not reach
  // it, the question is answered by fallback after a while, and clicked stays false.
  void AnswerWithTheMouse(const std::function<QWidget*()>& find_question,
                          const std::function<QAbstractButton*(QWidget*)>& button,
                          const std::function<void(QWidget*)>& fallback) {
    QTimer::singleShot(0, &main_window_, [=, this] {
      QWidget* question = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (question = find_question()) != nullptr; }, 10000));
      ASSERT_TRUE(Managed(question));
      above_progress_ = StackPosition(question->winId()) > StackPosition(progress_.Form()->winId());
      QPointer<QWidget> guard = question;
      ClickWithTheMouse(button(question));
      QTimer::singleShot(5000, &main_window_, [guard, fallback] {
        if (guard && guard->isVisible()) fallback(guard);
      });
    });
  }

  QWidget main_window_;
  TProgressBoxR progress_{&main_window_};
  TRazuvir2 prompt_{&main_window_};
  TRazuvir3 confirmation_{&main_window_};
  QtUserDialogs dialogs_;
  bool above_progress_ = false;
};

TEST_F(WindowManagerTest, AQuestionOfTheRunIsAboveTheProgressBoxAndTakesTheMouse) {
  progress_.Execute();
  ASSERT_TRUE(Managed(progress_.Form()));
  // The overwrite question: "いいえ" clicked with the mouse.
  bool fallback_used = false;
  AnswerWithTheMouse(
      [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
      [](QWidget* box) { return static_cast<QMessageBox*>(box)->button(QMessageBox::No); },
      [&](QWidget* box) {
        fallback_used = true;
        static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
      });
  EXPECT_FALSE(
      dialogs_.ShowBox({"質問", "上書きしますか？", BoxIcon::Question, MessageButtons::YesNo}));
  EXPECT_FALSE(fallback_used);
  EXPECT_TRUE(above_progress_);
  EXPECT_TRUE(progress_.Progress(1, "a", "b"));  // the click did not land on the cancel button
}

TEST_F(WindowManagerTest, TheAnswerPromptOfTheRunIsAboveTheProgressBoxAndTakesTheMouse) {
  progress_.Execute();
  ASSERT_TRUE(Managed(progress_.Form()));
  bool fallback_used = false;
  AnswerWithTheMouse(
      [this]() -> QWidget* { return prompt_.isVisible() ? &prompt_ : nullptr; },
      [](QWidget* prompt) { return prompt->findChild<QPushButton*>(QStringLiteral("Button2")); },
      [&](QWidget* prompt) {
        fallback_used = true;
        prompt->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("x"));
        static_cast<QDialog*>(prompt)->accept();
      });
  EXPECT_EQ(dialogs_.AskAnswer(Cp932String("q"), false), std::nullopt);  // キャンセル
  EXPECT_FALSE(fallback_used);
  EXPECT_TRUE(above_progress_);
  EXPECT_EQ(prompt_.parentWidget(), &main_window_);
}

TEST_F(WindowManagerTest, TheWindowsAskForNoMinimiseOrMaximiseAndTheProgressBoxCloseCancels) {
  progress_.Execute();
  ASSERT_TRUE(Managed(progress_.Form()));
  // The progress box asks for no caption button at all.
  EXPECT_EQ(MotifFunctions(progress_.Form()) & (kMotifMinimise | kMotifMaximise | kMotifClose), 0u)
      << Property(progress_.Form(), "_MOTIF_WM_HINTS").toStdString();
  const QString actions = Property(progress_.Form(), "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
  // The close the window manager offers all the same cancels the run; the box stays until the
  // run finishes it.
  EXPECT_TRUE(progress_.Progress(1, "a", "b"));
  RunTool(QStringLiteral("wmctrl"),
          {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(progress_.Form()->winId())});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !progress_.Progress(2, "a", "b"); }, 10000));
  EXPECT_TRUE(progress_.Form()->isVisible());

  // The two dialogs ask for a close (it cancels them) and nothing else.
  for (QDialog* dialog : {static_cast<QDialog*>(&prompt_), static_cast<QDialog*>(&confirmation_)}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    dialog->show();
    ASSERT_TRUE(Managed(dialog));
    EXPECT_EQ(MotifFunctions(dialog) & (kMotifMinimise | kMotifMaximise), 0u);
    EXPECT_NE(MotifFunctions(dialog) & kMotifClose, 0u);
    EXPECT_FALSE(Property(dialog, "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("MAXIMIZE")));
    dialog->hide();
  }
}

TEST(WindowManagerWindowTest, TheFocusComesBackAfterARefusalBoxIsClickedAway) {
  TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.folder());
  {
    QtUserDialogs dialogs;
    TRazuvir window(dialogs, StartFolderChoice{dir.folder(), true, ""}, MakeTabPages);
    dialogs.SetParent(&window);
    dialogs.SetRunWindow([&window] { return window.ProgressBoxR1().Form(); });
    window.show();
    ASSERT_TRUE(Managed(&window));
    // "分割開始" clicked with nothing filled in: the refusal box, closed with the mouse on OK.
    bool handled = false;
    bool fallback_used = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || handled) return;
      handled = true;
      EXPECT_TRUE(Managed(box));
      QPointer<QMessageBox> guard = box;
      ClickWithTheMouse(box->button(QMessageBox::Ok));
      QTimer::singleShot(5000, &window, [guard, &fallback_used] {
        if (guard && guard->isVisible()) {
          fallback_used = true;
          guard->button(QMessageBox::Ok)->click();
        }
      });
    });
    poll.start();
    QPushButton* start = window.findChild<QPushButton*>(QStringLiteral("Button3"));
    ClickWithTheMouse(start);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return handled && QApplication::activeModalWidget() == nullptr &&
                 window.PageControl1()->isEnabled() && QApplication::focusWidget() != nullptr;
        },
        15000));
    poll.stop();
    EXPECT_FALSE(fallback_used);
    // The start button took the focus with the click; it has it again, not the tab strip.
    EXPECT_EQ(QApplication::focusWidget(), start);
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace vornadel::testing
