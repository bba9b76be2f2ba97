// The progress box: two lines at every call, the bar at the timer, cancel, caption, one window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "components/progress_box.h"

namespace vornadel::testing {
namespace {

QString Line(TProgressBoxR& box, const char* name) {
  return box.Form()->findChild<QLabel*>(QString::fromLatin1(name))->text();
}
QProgressBar* Bar(TProgressBoxR& box) {
  return box.Form()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
}
QPushButton* CancelButton(TProgressBoxR& box) {
  return box.Form()->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"));
}

TEST(ProgressBoxTest, LinesChangeAtEveryCallWhileTheBarWaitsForTheTimer) {
  TProgressBoxR box;
  box.RefreshRate = 1000000;  // the timer does not fire during the test
  box.SetMaximum(300);
  box.Execute();
  ASSERT_NE(box.Form(), nullptr);
  EXPECT_TRUE(box.Form()->isVisible());
  EXPECT_EQ(box.Form()->timer()->interval(), 1000000);
  EXPECT_EQ(Bar(box)->maximum(), 300);
  for (int i = 1; i <= 3; ++i) {
    const std::string l1 = "piece " + std::to_string(i);
    const std::string l2 = std::to_string(i * 100) + " KB";
    EXPECT_TRUE(box.Progress(i * 100, l1, l2));
    EXPECT_EQ(Line(box, "Status").toStdString(), l1);
    EXPECT_EQ(Line(box, "Status2").toStdString(), l2);
    EXPECT_EQ(Bar(box)->value(), 0);  // drawn when the window opened, not since
  }
  box.Form()->TimerTick();
  EXPECT_EQ(Bar(box)->value(), 300);
  box.Finish();
  EXPECT_EQ(box.Form(), nullptr);
}

TEST(ProgressBoxTest, CancelMakesProgressReturnFalseUntilFinish) {
  TProgressBoxR box;
  box.CancelBtnVisible = true;
  box.Execute();
  EXPECT_FALSE(CancelButton(box)->isHidden());
  EXPECT_EQ(CancelButton(box)->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(box.Progress(1, "a", "b"));
  QTest::mouseClick(CancelButton(box), Qt::LeftButton);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(box.Progress(2 + i, "a", "b"));
  EXPECT_TRUE(box.Form()->isVisible());  // stays open until Finish
  box.Finish();
  // A new run starts afresh.
  box.Execute();
  EXPECT_TRUE(box.Progress(1, "a", "b"));
  box.Finish();
}

TEST(ProgressBoxTest, EscAndAWindowManagersCloseCancelAndOnlyFinishCloses) {
  TProgressBoxR box;
  box.CancelBtnVisible = true;
  box.Execute();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box.Form(), &esc);
  EXPECT_FALSE(box.Progress(1, "a", "b"));
  box.Finish();
  // The close that a window manager may still offer acts as the cancel button.
  box.Execute();
  EXPECT_TRUE(box.Progress(1, "a", "b"));
  box.Form()->close();
  EXPECT_TRUE(box.Form()->isVisible());
  EXPECT_FALSE(box.Progress(2, "a", "b"));
  box.Finish();
}

TEST(ProgressBoxTest, TheWindowBelongsToTheMainWindowAsksForNoCaptionButtonsAndIsNotOnTop) {
  QWidget main_window;
  main_window.resize(539, 458);
  TProgressBoxR box(&main_window);
  box.Execute();
  // Owned by the main window: above it, but under every question the run asks.
  EXPECT_EQ(box.Form()->parentWidget(), &main_window);
  EXPECT_TRUE(box.Form()->isWindow());
  const Qt::WindowFlags flags = box.Form()->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  for (const Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                      Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint}) {
    EXPECT_FALSE(flags.testFlag(button)) << button;
  }
  box.Finish();
}

TEST(ProgressBoxTest, TickPumpsEventsWithoutCancelling) {
  TProgressBoxR box;
  box.Execute();
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  box.Tick(42);
  EXPECT_TRUE(ran);
  EXPECT_EQ(box.Form()->position(), 42);
  EXPECT_TRUE(box.Progress(43, "", ""));
  box.Finish();
}

TEST(ProgressBoxTest, CaptionIsTheTitleOrProgressWhenEmpty) {
  TProgressBoxR box;
  box.Execute();
  EXPECT_EQ(box.Form()->windowTitle().toStdString(), "処理経過");
  EXPECT_TRUE(CancelButton(box)->isHidden());  // CancelBtnVisible is off by default
  EXPECT_EQ(box.Form()->size(), QSize(269, 99));
  box.Finish();
  box.SetTitle("分割中");
  box.Execute();
  EXPECT_EQ(box.Form()->windowTitle().toStdString(), "分割中");
  box.Finish();
}

TEST(ProgressBoxTest, OneWindowAtATimeAndFinishOnEveryWayOut) {
  TProgressBoxR box;
  box.Execute();
  QPointer<TFormProgressR> first = box.Form();
  box.Execute();
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(box.Form(), nullptr);
  try {
    ProgressScope scope(box);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(box.Form(), nullptr);
  // Positions beyond the 32-bit range of the bar are clamped, not wrapped.
  box.SetMaximum(int64_t{1} << 40);
  EXPECT_EQ(box.Max, 2147483647);
}

}  // namespace
}  // namespace vornadel::testing
