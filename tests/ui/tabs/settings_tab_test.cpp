// The settings tab: controls bound to the settings files, the list editors, Button9 and
// Button10, the browse buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

// Index of the settings page in the window's page control, as passed to ShowTab.
constexpr int kSettingsTab = 5;

// Each helper finds a control by its object name through the fixture's Find, so a renamed control
// fails the lookup rather than matching another widget.
class SettingsTabTest : public WindowTest {
 protected:
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }
  QRadioButton* Radio(const char* name) { return Find<QRadioButton>(name); }
  QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
  QPlainTextEdit* Memo(const char* name) { return Find<QPlainTextEdit>(name); }
  // QPushButton::click emits clicked, so the button's handler runs as it would for a user's click.
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
};

// "Vornadel.ini" for every option set away from its initial state.
const char kVornadelIni[] =
    "[DefDivideTarget]\r\non\r\n/data/split/\r\n"
    "[DefRestoreTarget]\r\non\r\n/data/\x95\x9c\x8c\xb3/\r\n"
    "[FNameCheck]\r\non\r\n[Mask]\r\non\r\n[CapaCheck]\r\non\r\n[EndDialog]\r\non\r\n"
    "[LogFolder]\r\n1\r\n/data/logs/\r\n[CRC32Check]\r\n2\r\n";

TEST_F(SettingsTabTest, Button9WritesEveryFileAndANewWindowReadsThemBack) {
  Open();
  ShowTab(kSettingsTab);
  Check("CheckBox4")->setChecked(true);
  Radio("RadioGroup1Item2")->setChecked(true);
  Check("CheckBox6")->setChecked(true);
  Edit("Edit4")->setText("/data/split/");
  Check("CheckBox7")->setChecked(true);
  Edit("Edit8")->setText("/data/復元/");
  Check("CheckBox9")->setChecked(true);
  Check("CheckBox8")->setChecked(true);
  // click() rather than setChecked also emits the radio button's clicked signal, and it unchecks
  // RadioButton1 through the shared group.
  Radio("RadioButton2")->click();
  Edit("Edit9")->setText("/data/logs/");
  Check("CheckBox13")->setChecked(true);
  Memo("Memo0")->setPlainText(".bmp\n.gif");
  // The file keeps every line as typed, including the comment and the empty line. The collected
  // list at the split_min_size check holds only the two sizes, so 1440 comes back as "1,440" and
  // the other two lines are dropped.
  Memo("Memo1")->setPlainText("1440\n;comment\n\n1,048,576\n");
  Memo("Memo3")->setPlainText("700");
  Click("Button9");

  // An empty box list means no refusal or error was shown during the save.
  EXPECT_TRUE(dialogs_.boxes.empty());
  // The memos' LF line breaks are written as CR LF, and each list file ends with a CR LF after its
  // last item.
  EXPECT_EQ(dir_.Read("Vornadel.ini"), kVornadelIni);
  EXPECT_EQ(dir_.Read("Extend.ini"), ".bmp\r\n.gif\r\n");
  EXPECT_EQ(dir_.Read("DivSize.ini"), "1440\r\n;comment\r\n\r\n1,048,576\r\n");
  EXPECT_EQ(dir_.Read("Dstrbt.ini"), "700\r\n");
  EXPECT_FALSE(dir_.Exists("Path.ini"));  // only the close writes it
  // The other tabs see the new lists at once.
  Settings loaded = window_->CollectSettings();
  // The camouflage list always starts with "[non]". The rename filter is built from the same
  // extensions, each prefixed with "*", after a leading "*.*".
  EXPECT_EQ(loaded.camouflage_extension.items, (std::vector<std::string>{"[non]", ".bmp", ".gif"}));
  EXPECT_EQ(loaded.rename_filter.items, (std::vector<std::string>{"*.*", "*.bmp", "*.gif"}));
  EXPECT_EQ(loaded.split_min_size.items, (std::vector<std::string>{"1,440", "1,048,576"}));
  EXPECT_EQ(loaded.distribute_size.items, std::vector<std::string>{"700"});
  EXPECT_TRUE(loaded.split_mask_answer);  // "[Mask]" on ticks the split tab's mask too
  EXPECT_EQ(loaded.split_target.text, "/data/split/");

  // A second window started in the same folder shows the same state.
  window_.reset();
  // Open reads the files that the first window left in the same dir_.
  Open();
  ShowTab(kSettingsTab);
  EXPECT_TRUE(Check("CheckBox4")->isChecked());
  EXPECT_TRUE(Radio("RadioGroup1Item2")->isChecked());
  EXPECT_TRUE(Check("CheckBox6")->isChecked());
  EXPECT_EQ(Edit("Edit4")->text().toStdString(), "/data/split/");
  EXPECT_TRUE(Check("CheckBox7")->isChecked());
  EXPECT_EQ(Edit("Edit8")->text().toStdString(), "/data/復元/");
  EXPECT_TRUE(Check("CheckBox9")->isChecked());
  EXPECT_TRUE(Check("CheckBox8")->isChecked());
  EXPECT_TRUE(Radio("RadioButton2")->isChecked());
  // RadioButton1 and RadioButton2 exclude each other, so restoring RadioButton2 must also clear
  // RadioButton1.
  EXPECT_FALSE(Radio("RadioButton1")->isChecked());
  EXPECT_EQ(Edit("Edit9")->text().toStdString(), "/data/logs/");
  EXPECT_TRUE(Check("CheckBox13")->isChecked());
  EXPECT_EQ(Memo("Memo0")->toPlainText().toStdString(), ".bmp\n.gif");
  EXPECT_EQ(Memo("Memo3")->toPlainText().toStdString(), "700");
  // Comparing the whole Settings value catches any field that Button9 wrote but the new window did
  // not read back.
  EXPECT_EQ(window_->CollectSettings(), loaded);
  // Saving again without a change reproduces the file byte for byte.
  Click("Button9");
  // The second save has no edits in between, so any drift in how a value is read or formatted
  // would show up as a byte difference.
  EXPECT_EQ(dir_.Read("Vornadel.ini"), kVornadelIni);
}

TEST_F(SettingsTabTest, InitialStateWithoutFiles) {
  Open();
  ShowTab(kSettingsTab);
  for (const char* name :
       {"CheckBox4", "CheckBox6", "CheckBox7", "CheckBox9", "CheckBox8", "CheckBox13"}) {
    EXPECT_FALSE(Check(name)->isChecked()) << name;
  }
  // With no files present, the first item of each radio group is the one chosen.
  EXPECT_TRUE(Radio("RadioGroup1Item0")->isChecked());
  EXPECT_TRUE(Radio("RadioButton1")->isChecked());
  EXPECT_TRUE(Radio("RadioGroup2Item0")->isChecked());
  for (const char* name : {"Edit4", "Edit8", "Edit9"}) EXPECT_TRUE(Edit(name)->text().isEmpty());
  for (const char* name : {"Memo0", "Memo1", "Memo3"}) {
    EXPECT_TRUE(Memo(name)->toPlainText().isEmpty()) << name;
  }
}

// A value of -1 leaves all three CRC32 items unchecked. The value is written back unchanged
// instead of falling back to an item.
TEST_F(SettingsTabTest, NoCrc32ItemChosenIsReadAndWrittenAsMinusOne) {
  dir_.Write("Vornadel.ini", "[CRC32Check]\r\n-1\r\n");
  Open();
  ShowTab(kSettingsTab);
  EXPECT_FALSE(Radio("RadioGroup1Item0")->isChecked());
  EXPECT_FALSE(Radio("RadioGroup1Item1")->isChecked());
  EXPECT_FALSE(Radio("RadioGroup1Item2")->isChecked());
  Click("Button9");
  const std::string written = dir_.Read("Vornadel.ini");
  const std::string tail = "[CRC32Check]\r\n-1\r\n";
  // Without this guard, a short file would make the substr start position underflow, and substr
  // would throw instead of the test failing.
  ASSERT_GE(written.size(), tail.size());
  EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
}

TEST_F(SettingsTabTest, RadioGroup2ShowsExactlyOneEditor) {
  Open();
  ShowTab(kSettingsTab);
  const char* memos[] = {"Memo0", "Memo1", "Memo3"};
  const char* items[] = {"RadioGroup2Item0", "RadioGroup2Item1", "RadioGroup2Item2"};
  for (int item = 0; item < 3; ++item) {
    Radio(items[item])->click();
    // isHidden reports the explicit hide state even though the window is never shown; isVisible
    // would be false for all three memos.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(!Memo(memos[i])->isHidden(), i == item) << item;
  }
  // Showing the tab again goes back to the first editor.
  ShowTab(0);
  ShowTab(kSettingsTab);
  EXPECT_TRUE(Radio("RadioGroup2Item0")->isChecked());
  EXPECT_FALSE(Memo("Memo0")->isHidden());
  EXPECT_TRUE(Memo("Memo3")->isHidden());
}

// Showing the tab rereads the editors from disk and discards unsaved memo text. A memo whose file
// is missing is emptied.
TEST_F(SettingsTabTest, ShowingTheTabLoadsTheEditorsFromTheFiles) {
  Open();
  ShowTab(kSettingsTab);
  Memo("Memo1")->setPlainText("edited");
  dir_.Write("Extend.ini", ".png\r\n");
  ShowTab(0);
  ShowTab(kSettingsTab);
  EXPECT_EQ(Memo("Memo0")->toPlainText().toStdString(), ".png");
  EXPECT_TRUE(Memo("Memo1")->toPlainText().isEmpty());  // no file: emptied
}

// Button10 is clicked twice to show that repeated reloads give the same state. Unlike re-showing
// the tab, it leaves Memo1 alone when DivSize.ini is missing. It also refreshes the split target
// history from Path.ini.
TEST_F(SettingsTabTest, Button10ReloadsWithoutWriting) {
  dir_.Write("Vornadel.ini", "[CapaCheck]\r\noff\r\n");
  dir_.Write("Path.ini", "[DivideTarget]\r\n/a/\r\n/b/\r\n");
  dir_.Write("Extend.ini", ".bmp\r\n");
  Open();
  ShowTab(kSettingsTab);
  Check("CheckBox4")->setChecked(true);
  Memo("Memo0")->setPlainText("changed");
  Memo("Memo1")->setPlainText("kept, no file");
  Click("Button10");
  Click("Button10");
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_FALSE(Check("CheckBox4")->isChecked());
  EXPECT_EQ(Memo("Memo0")->toPlainText().toStdString(), ".bmp");
  EXPECT_EQ(Memo("Memo1")->toPlainText().toStdString(), "kept, no file");
  EXPECT_EQ(window_->CollectSettings().split_target.items,
            (std::vector<std::string>{"/a/", "/b/"}));
  // The file is byte-for-byte unchanged, so the reload wrote nothing even though CheckBox4
  // differed from the file.
  EXPECT_EQ(dir_.Read("Vornadel.ini"), "[CapaCheck]\r\noff\r\n");
}

// Memo0 holds valid text, yet Extend.ini is not written: every editor is checked before the first
// file is written.
TEST_F(SettingsTabTest, EditorTextOutsideCodePage932IsRefusedBeforeAnyFileIsWritten) {
  Open();
  ShowTab(kSettingsTab);
  Memo("Memo0")->setPlainText(".bmp");
  Memo("Memo3")->setPlainText("caf\u00e9");
  Click("Button9");
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  // The caption starts with a space before the application name.
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Error);
  EXPECT_FALSE(dir_.Exists("Extend.ini"));
  EXPECT_FALSE(dir_.Exists("Vornadel.ini"));
}

// The host interface reads the checkboxes live. Both polarities are tried so that a constant
// return value fails the test.
TEST_F(SettingsTabTest, TheHostReadsTheEndNoticeAndMaskOptionsFromTheTab) {
  Open();
  ShowTab(kSettingsTab);
  TTabHost& host = *window_;
  for (bool on : {true, false}) {
    Check("CheckBox13")->setChecked(on);
    Check("CheckBox8")->setChecked(!on);
    EXPECT_EQ(host.AnnounceEnd(), on);
    EXPECT_EQ(host.MaskPassword(), !on);
  }
}

TEST_F(SettingsTabTest, BrowseButtonsFollowTheBrowseConvention) {
  Open();
  ShowTab(kSettingsTab);
  struct Row {
    const char* button;
    const char* edit;
  };
  for (const Row& row :
       {Row{"Button13", "Edit4"}, Row{"Button16", "Edit8"}, Row{"Button17", "Edit9"}}) {
    Edit(row.edit)->setText(QString::fromStdString(dir_.folder()));
    // One folder answer is queued per row, so the second click of that row finds the queue empty.
    dialogs_.folder_answers.push_back(dir_.path("chosen"));
    Click(row.button);
    // The folder dialog opens at the edit's current text, and the chosen folder is written back
    // with a trailing "/".
    EXPECT_EQ(dialogs_.folder_requests.back(), dir_.folder()) << row.button;
    EXPECT_EQ(Edit(row.edit)->text().toStdString(), dir_.path("chosen") + "/") << row.button;
    // Cancelling leaves the text as it is.
    Click(row.button);
    EXPECT_EQ(Edit(row.edit)->text().toStdString(), dir_.path("chosen") + "/") << row.button;
  }
}

}  // namespace
}  // namespace vornadel::testing
