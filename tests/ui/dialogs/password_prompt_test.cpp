// The password prompt TRazuvir2 and the confirmation TRazuvir3.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/fs_error.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/password_prompt.h"

namespace vornadel::testing {
namespace {

// The lookup uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros can only be used
// in functions returning void. A missing child is recorded as a failure that names it.
template <typename T>
T* Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs action once the modal dialog's own event loop is running.
void WhenShown(QDialog& dialog, std::function<void()> action) {
  // A zero-delay single shot runs on the first pass of an event loop, which here is the modal loop
  // inside Ask. The dialog is the context object, so the call is dropped if the dialog is
  // destroyed first. action is captured by value because the caller's lambda is gone by then.
  QTimer::singleShot(0, &dialog, [&dialog, action] {
    EXPECT_TRUE(dialog.isVisible());
    action();
  });
}

// Return in Edit1 must finish the dialog as OK. Ask then returns the answer converted to code page
// 932 and shows the question in Memo1.
TEST(PasswordPromptTest, EnterInTheAnswerFieldActsAsOk) {
  TRazuvir2 prompt;
  EXPECT_EQ(prompt.windowTitle().toStdString(), "パスワードがかかっています");
  EXPECT_EQ(prompt.size(), QSize(404, 154));
  WhenShown(prompt, [&] {
    QLineEdit* edit = Child<QLineEdit>(prompt, "Edit1");
    EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == nullptr);
    edit->insert(QString::fromUtf8("答え"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // "問題" and "答え" in code page 932.
  const std::optional<Cp932String> answer = prompt.Ask(Cp932String("\x96\xe2\x91\xe8"), false);
  EXPECT_EQ(answer, Cp932String("\x93\x9a\x82\xa6"));
  EXPECT_EQ(Child<QPlainTextEdit>(prompt, "Memo1")->toPlainText().toStdString(), "問題");
  // The answer field is emptied after Ask, so a reused prompt never shows the previous answer.
  EXPECT_TRUE(Child<QLineEdit>(prompt, "Edit1")->text().isEmpty());  // not kept
}

// Both Button2 and closing the window make Ask return nullopt, even though text was typed.
TEST(PasswordPromptTest, CancelAndClosingCountAsCancel) {
  TRazuvir2 prompt;
  WhenShown(prompt, [&] {
    QTest::keyClicks(Child<QLineEdit>(prompt, "Edit1"), "x");
    Child<QPushButton>(prompt, "Button2")->click();
  });
  EXPECT_EQ(prompt.Ask(Cp932String("q"), false), std::nullopt);
  WhenShown(prompt, [&] { prompt.close(); });
  EXPECT_EQ(prompt.Ask(Cp932String("q"), false), std::nullopt);
}

// Prepare with mask true checks CheckBox1 and switches Edit1 to Password echo. With mask false it
// leaves the box as it is. Unchecking the box by hand goes back to Normal echo.
TEST(PasswordPromptTest, MaskSettingChecksTheBoxAndNeverUnchecksIt) {
  TRazuvir2 prompt;
  QCheckBox* mask = Child<QCheckBox>(prompt, "CheckBox1");
  QLineEdit* edit = Child<QLineEdit>(prompt, "Edit1");
  prompt.Prepare(Cp932String("q"), false);
  EXPECT_FALSE(mask->isChecked());
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  prompt.Prepare(Cp932String("q"), true);
  EXPECT_TRUE(mask->isChecked());
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  prompt.Prepare(Cp932String("q"), false);  // the setting was turned off: the box stays as it is
  EXPECT_TRUE(mask->isChecked());
  // A masked answer shows one "*" for every character.
  edit->setText(QString::fromUtf8("ひみつ12"));
  // Five characters, three of them multi-byte in UTF-8, show as five asterisks: masking counts
  // characters, not bytes.
  EXPECT_EQ(edit->displayText().toStdString(), "*****");
  mask->click();
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit->displayText().toStdString(), "ひみつ12");
}

// Return on a focused button presses that button, not the default OK. Cancel therefore wins even
// though the field holds text.
TEST(PasswordPromptTest, ReturnOnAFocusedButtonPressesIt) {
  TRazuvir2 prompt;
  WhenShown(prompt, [&] {
    Child<QLineEdit>(prompt, "Edit1")->insert(QStringLiteral("x"));
    QPushButton* cancel = Child<QPushButton>(prompt, "Button2");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
  });
  EXPECT_EQ(prompt.Ask(Cp932String("q"), false), std::nullopt);
}

// A character outside code page 932 makes Ask throw EncodingError. The message must not contain
// the typed text, and the field is emptied even though Ask failed.
TEST(PasswordPromptTest, AnswerOutsideCodePage932IsRefusedWithoutRepeatingIt) {
  TRazuvir2 prompt;
  WhenShown(prompt, [&] {
    Child<QLineEdit>(prompt, "Edit1")->insert(QString::fromUtf8("caf\u00e9"));
    Child<QPushButton>(prompt, "Button1")->click();
  });
  try {
    prompt.Ask(Cp932String("q"), false);
    FAIL() << "no encoding error";
  } catch (const EncodingError& e) {
    EXPECT_EQ(std::string(e.what()).find("caf"), std::string::npos);
  }
  EXPECT_TRUE(Child<QLineEdit>(prompt, "Edit1")->text().isEmpty());
}

// Button1 answers false (keep the folder), Button2 answers true (choose another), and closing the
// window answers false. Button2 also works through Return when it has focus. Label2 shows the
// folder as given.
TEST(ConfirmationTest, OkKeepsTheFolderAndChooseAsksForAnother) {
  TRazuvir3 confirmation;
  EXPECT_EQ(confirmation.windowTitle().toStdString(), "確認");
  EXPECT_EQ(confirmation.size(), QSize(393, 136));
  WhenShown(confirmation, [&] { Child<QPushButton>(confirmation, "Button1")->click(); });
  EXPECT_FALSE(confirmation.AskChooseOther("/data/pieces/"));
  EXPECT_EQ(Child<QLabel>(confirmation, "Label2")->text().toStdString(), "/data/pieces/");
  WhenShown(confirmation, [&] { Child<QPushButton>(confirmation, "Button2")->click(); });
  EXPECT_TRUE(confirmation.AskChooseOther("/data/pieces/"));
  WhenShown(confirmation, [&] { confirmation.close(); });
  EXPECT_FALSE(confirmation.AskChooseOther("/data/pieces/"));
  WhenShown(confirmation, [&] {
    QPushButton* choose = Child<QPushButton>(confirmation, "Button2");
    choose->setFocus();
    QTest::keyClick(choose, Qt::Key_Return);
  });
  EXPECT_TRUE(confirmation.AskChooseOther("/data/pieces/"));
}

TEST(ConfirmationTest, ALongFolderIsShownWholeOnMoreLinesAndTheDialogGrows) {
  TRazuvir3 confirmation;
  QLabel* folder = Child<QLabel>(confirmation, "Label2");
  QLabel* question = Child<QLabel>(confirmation, "Label3");
  QPushButton* ok = Child<QPushButton>(confirmation, "Button1");
  std::string path = "/home/user";
  while (path.size() < 300) path += "/受信したファイル";
  path += "/";
  confirmation.SetFolder(path);
  const QString shown = folder->text();
  const QStringList lines = shown.split(QLatin1Char('\n'));
  ASSERT_GT(lines.size(), 1);
  // Removing the inserted breaks gives back the exact path, so wrapping only adds '\n' and drops
  // nothing.
  EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')).toStdString(), path);
  const QFontMetrics metrics(folder->font());
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), folder->width()) << line.toStdString();
    // Broken after a separator, where one falls on the line.
    if (&line != &lines.back()) {
      EXPECT_TRUE(line.endsWith(QLatin1Char('/'))) << line.toStdString();
    }
  }
  EXPECT_GE(folder->height(), static_cast<int>(lines.size()) * metrics.lineSpacing());
  EXPECT_GE(question->y(), folder->y() + folder->height());
  EXPECT_GT(ok->y(), question->y());
  // The dialog grows from its base height of 136 by one line spacing for each line beyond the
  // first. The question label and OK button move down below the folder.
  EXPECT_EQ(confirmation.height(),
            136 + (static_cast<int>(lines.size()) - 1) * metrics.lineSpacing());
  // A short folder brings the form back.
  confirmation.SetFolder("/data/pieces/");
  // Setting a short folder after a long one must shrink the dialog back to its base size of
  // 393×136.
  EXPECT_EQ(confirmation.size(), QSize(393, 136));
  EXPECT_EQ(folder->text().toStdString(), "/data/pieces/");
}

}  // namespace
}  // namespace vornadel::testing
