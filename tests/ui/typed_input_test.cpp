// What the user types is what the window uses: folder boxes keep the typed text (no completion
// from their histories, Return adds nothing to a history), file fields that read their file do
// so only once typing pauses, Return presses the focused button, and the keyboard focus comes
// back to the control the user was in after a refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/restore_fixture.h"
#include "shared/typing_pause.h"
#include "tabs/restore_tab.h"
#include "ui/combo_settings.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

class TypedInputTest : public WindowTest {
 protected:
  TRazuvir& OpenShown() {
    TRazuvir& window = Open();
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    return window;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.boxes) texts.push_back(box.text);
    return texts;
  }
  // Types text key by key into a field that has the focus.
  void TypeKeys(QWidget* field, const std::string& text) {
    field->setFocus();
    QTest::keyClicks(field, QString::fromStdString(text));
  }
};

TEST_F(TypedInputTest, FolderBoxesKeepWhatWasTypedAndReturnAddsNothingToTheirLists) {
  OpenShown();
  const struct {
    int tab;
    const char* box;
  } boxes[] = {{0, "ComboBox5"},  {1, "ComboBox6"}, {2, "ComboBox7"}, {3, "ComboBox9"},
               {4, "ComboBox12"}, {0, "ComboBox2"}, {0, "ComboBox3"}, {4, "ComboBox11"}};
  for (const auto& row : boxes) {
    SCOPED_TRACE(row.box);
    ShowTab(row.tab);
    QComboBox* box = Find<QComboBox>(row.box);
    const std::string old_entry = dir_.path("movies_old") + "/";
    box->clear();
    box->addItems({QString::fromStdString(old_entry), QStringLiteral("102,400")});
    box->setEditText(QString());
    // The history holds ".../movies_old/"; the user means ".../movies" (and "10", not "102,400").
    const std::string typed = row.box == std::string("ComboBox2") ||
                                      row.box == std::string("ComboBox3") ||
                                      row.box == std::string("ComboBox11")
                                  ? "10"
                                  : dir_.path("movies");
    TypeKeys(box->lineEdit(), typed);
    EXPECT_EQ(box->currentText().toStdString(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText().toStdString(), typed);
    EXPECT_EQ(ComboItems(*box), (std::vector<std::string>{old_entry, "102,400"}));
  }
}

TEST_F(TypedInputTest, TheSplitGoesToTheTypedFolderNotToAHistoryEntryThatStartsLikeIt) {
  OpenShown();
  ShowTab(0);
  dir_.Write("movie.avi", std::string(3000, 'm'));
  Find<QLineEdit>("Edit1")->setText(QString::fromStdString(dir_.path("movie.avi")));
  Find<QComboBox>("ComboBox2")->setEditText(QStringLiteral("1"));
  Find<QComboBox>("ComboBox3")->setEditText(QStringLiteral("1"));
  QComboBox* target = Find<QComboBox>("ComboBox5");
  target->addItem(QString::fromStdString(dir_.path("movies_old") + "/"));
  target->setEditText(QString());
  TypeKeys(target->lineEdit(), dir_.path("movies"));
  Find<QPushButton>("Button3")->click();
  EXPECT_TRUE(dialogs_.boxes.empty()) << BoxTexts().front();
  EXPECT_TRUE(fs::exists(dir_.path("movies/movie.000")));
  EXPECT_FALSE(fs::exists(dir_.path("movies_old")));
}

TEST_F(TypedInputTest, ATypedFirstPieceIsInspectedOnlyOnceTypingPauses) {
  OpenShown();
  ShowTab(2);
  // "data" is on the way to "data.000", and no piece.
  WriteSet(dir_, SourceBytes(3000), {1000, 1000, 1000}, {});
  dir_.Write("data", std::string(100000, 'x'));
  auto& tab = *static_cast<TRestoreTab*>(window_->Tab(2));
  QLineEdit* edit5 = Find<QLineEdit>("Edit5");
  TypeKeys(edit5, dir_.path("data.000"));
  EXPECT_TRUE(dialogs_.boxes.empty()) << BoxTexts().front();
  EXPECT_TRUE(tab.Edit5Pause().Pending());
  EXPECT_EQ(Find<QListWidget>("ListBox1")->count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.Edit5Pause().Pending(); }, 10000));
  EXPECT_TRUE(dialogs_.boxes.empty()) << BoxTexts().front();
  EXPECT_EQ(Find<QListWidget>("ListBox1")->item(0)->text().toStdString(),
            "参照フォルダ : " + dir_.folder());
  EXPECT_TRUE(Find<QPushButton>("Button6")->isEnabled());

  // A path put there by the program is inspected at once.
  edit5->setText(QString::fromStdString(dir_.path("data")));
  EXPECT_FALSE(tab.Edit5Pause().Pending());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Vornadelの分割ファイルではありません"});
  EXPECT_FALSE(Find<QPushButton>("Button6")->isEnabled());
}

TEST_F(TypedInputTest, StartingWhileATypedPathWaitsInspectsItFirst) {
  OpenShown();
  ShowTab(2);
  WriteSet(dir_, SourceBytes(3000), {1000, 1000, 1000}, {});
  dir_.Write("data", std::string(100, 'x'));
  QLineEdit* edit5 = Find<QLineEdit>("Edit5");
  edit5->setText(QString::fromStdString(dir_.path("data.000")));
  Find<QComboBox>("ComboBox7")->setEditText(QString::fromStdString(dir_.path("out")));
  // Backspace four times: "data" is not a piece; the start must not run on the old inspection.
  edit5->setFocus();
  for (int i = 0; i < 4; ++i) QTest::keyClick(edit5, Qt::Key_Backspace);
  ASSERT_EQ(edit5->text().toStdString(), dir_.path("data"));
  Find<QPushButton>("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Vornadelの分割ファイルではありません"});
  EXPECT_FALSE(fs::exists(dir_.path("out/data")));
}

TEST_F(TypedInputTest, ATypedMissingListIsReadOnlyOnceTypingPauses) {
  OpenShown();
  ShowTab(1);
  // Every folder on the way ("l", "li", … "lists") is no list: read per key, each said so.
  fs::create_directories(dir_.path("lists/sub"));
  dir_.Write("lists/sub/missing.txt", "movie.002\r\n");
  QLineEdit* edit12 = Find<QLineEdit>("Edit12");
  TypeKeys(edit12, dir_.path("lists/sub/missing.txt"));
  EXPECT_TRUE(dialogs_.boxes.empty()) << BoxTexts().front();
  // Leaving the field ends the typing: the list is read once.
  Find<QLineEdit>("Edit7")->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialogs_.boxes.size(), 1u);  // no log is loaded yet: one refusal, not one per key
}

TEST_F(TypedInputTest, ReturnPressesTheFocusedButtonAndTheFocusComesBackAfterARefusal) {
  TRazuvir& window = OpenShown();
  ShowTab(0);
  // The split's start with nothing filled in: one refusal.
  QLineEdit* base = Find<QLineEdit>("Edit3");
  base->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), base);
  Find<QPushButton>("Button3")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"入力項目が足りません"});
  EXPECT_EQ(QApplication::focusWidget(), base);

  // Return on the focused start button presses it; the focus stays there.
  dialogs_.boxes.clear();
  QPushButton* start = Find<QPushButton>("Button3");
  start->setFocus();
  QTest::keyClick(start, Qt::Key_Return);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"入力項目が足りません"});
  EXPECT_EQ(QApplication::focusWidget(), start);

  // A speed button too: " 読込" on the ReName tab lists the folder.
  ShowTab(3);
  fs::create_directories(dir_.path("folder"));
  dir_.Write("folder/a.txt", "a");
  Find<QComboBox>("ComboBox9")->setEditText(QString::fromStdString(dir_.path("folder")));
  auto* read = Find<QToolButton>("SpeedButton3");
  read->setFocus();
  QTest::keyClick(read, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Find<QListWidget>("ListBox2")->count(), 2);
  EXPECT_TRUE(window.PageControl1()->isEnabled());
}

}  // namespace
}  // namespace vornadel::testing
