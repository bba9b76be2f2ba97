// The restore tab: the form, the inspection of Edit5 (first piece, later piece, foreign file,
// error list), the three runs of Button6 with their refusals and notices, the re-check and the
// saving of the error list, the browse buttons, the drops and the folder history.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/path_text.h"
#include "components/progress_box.h"
#include "engines/restore/error_list.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/interrupted_restore.h"
#include "engines/restore_fixture.h"
#include "engines/split/split_engine.h"
#include "format/recovery_name.h"
#include "support/cp932_literal.h"
#include "support/folder_names.h"
#include "support/scripted_sinks.h"
#include "tabs/restore_tab.h"
#include "ui/send_drop.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

constexpr int kRestoreTabIndex = 2;
constexpr int kSettingsTabIndex = 5;

// A set made by SplitFile in the folder "pieces".
struct SplitSet {
  std::string source;              // the source's bytes
  std::string folder;              // the pieces' folder, with its separator
  std::vector<std::string> names;  // piece names in set order
  std::string Piece(size_t i) const { return folder + names.at(i); }
};

class RestoreTabTest : public WindowTest {
 protected:
  void OpenTab() {
    Open();
    ShowTab(kRestoreTabIndex);
  }
  template <typename T>
  T* InTab(const char* name) {
    T* child = window_->Tab(kRestoreTabIndex)->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  TRestoreTab& Tab() { return *static_cast<TRestoreTab*>(window_->Tab(kRestoreTabIndex)); }
  QLineEdit* Edit5() { return InTab<QLineEdit>("Edit5"); }
  QComboBox* ComboBox7() { return InTab<QComboBox>("ComboBox7"); }
  QPushButton* Button(const char* name) { return InTab<QPushButton>(name); }
  QCheckBox* Box(const char* name) { return InTab<QCheckBox>(name); }
  // An option of the settings tab (CheckBox4, CheckBox7, CheckBox8, CheckBox9, CheckBox13).
  void Setting(const char* name, bool on) { Find<QCheckBox>(name)->setChecked(on); }

  void Choose(const std::string& path) { Edit5()->setText(QString::fromStdString(path)); }
  void Target(const std::string& folder) {
    ComboBox7()->setEditText(QString::fromStdString(folder));
  }
  std::vector<std::string> Details() {
    std::vector<std::string> lines;
    QListWidget* list = InTab<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.boxes) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string> History() {
    std::vector<std::string> items;
    for (int i = 0; i < ComboBox7()->count(); ++i) {
      items.push_back(ComboBox7()->itemText(i).toStdString());
    }
    return items;
  }

  // Splits a source of size bytes into pieces of piece_size bytes (the last holds the rest),
  // named "movie.avi.000" ... in the folder "pieces"; question and answer are UTF-8; recovery
  // files of recovery_percent beside them.
  SplitSet Split(size_t size, int64_t piece_size, const std::string& question = "",
                 const std::string& answer = "", int recovery_percent = 0) {
    SplitSet set;
    set.source = SourceBytes(size, 5);
    set.folder = dir_.path("pieces") + "/";
    std::filesystem::create_directories(set.folder);
    dir_.Write("movie.avi", set.source);
    SplitParams params;
    params.source_path = dir_.path("movie.avi");
    params.target_folder = set.folder;
    params.base = "movie.avi";
    params.size_bound_a = params.size_bound_b = piece_size;
    params.question = Cp932String::FromUtf8OrThrow(question);
    params.answer = Cp932String::FromUtf8OrThrow(answer);
    params.log_folder = set.folder;
    params.crc32_list_mode = Crc32ListMode::kNever;
    params.recovery_percent = recovery_percent;
    params.random = MakeSeededRandom(1);
    NullProgress progress;
    ScriptedMessages messages;
    const SplitResult result = SplitFile(params, progress, messages);
    EXPECT_EQ(result.result, 0);
    std::string suffix = "000";
    for (int64_t i = 0; i < result.piece_count; ++i) {
      if (i > 0) suffix = NextPieceName(suffix, true);
      set.names.push_back("movie.avi." + suffix);
    }
    return set;
  }
  // A small set whose headers claim a source of claimed_size bytes (no large file is written).
  std::string CraftedFirstPiece(int64_t claimed_size) {
    SetRecipe recipe;
    recipe.edit_header = [claimed_size](size_t, Header& h) { h.source_size = claimed_size; };
    return WriteSet(dir_, SourceBytes(3000), {1000, 1000, 1000}, recipe).parts.folder + "data.000";
  }
};

// --- The form ---

TEST_F(RestoreTabTest, FormHasEveryControlWithCaptionGeometryAndInitialState) {
  OpenTab();
  struct Row {
    const char* name;
    QRect geometry;
    const char* text;
  };
  const Row rows[] = {
      {"Edit5", {151, 20, 232, 20}, ""},
      {"Button5", {399, 18, 75, 24}, "参照"},
      {"ComboBox7", {151, 52, 232, 20}, ""},
      {"Button4", {399, 50, 75, 24}, "参照"},
      {"CheckBox12", {151, 80, 110, 16}, "削除しながら復元"},
      {"CheckBox1", {266, 79, 125, 17}, "ファイルチェックのみ"},
      {"ListBox1", {47, 102, 338, 291}, ""},
      {"Button14", {413, 298, 75, 25}, "ログ保存"},
      {"Button24", {413, 333, 75, 25}, "再チェック"},
      {"Button6", {413, 368, 75, 25}, "復元開始"},
  };
  for (const Row& row : rows) {
    QWidget* widget = InTab<QWidget>(row.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), row.geometry) << row.name;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text().toStdString(), row.text) << row.name;
    }
  }
  const std::pair<const char*, const char*> labels[] = {{"Label8", "先頭ファイル"},
                                                        {"Label23", "エラーログ"},
                                                        {"Label7", "復元先"},
                                                        {"Label22", "詳細"}};
  for (const auto& [name, text] : labels) {
    EXPECT_EQ(InTab<QLabel>(name)->text().toStdString(), text) << name;
  }
  EXPECT_EQ(InTab<QLabel>("Label8")->pos(), QPoint(47, 18));
  EXPECT_EQ(InTab<QLabel>("Label23")->pos(), QPoint(47, 31));
  EXPECT_EQ(InTab<QLabel>("Label7")->pos(), QPoint(47, 56));
  EXPECT_EQ(InTab<QLabel>("Label22")->pos(), QPoint(48, 86));
  EXPECT_TRUE(ComboBox7()->isEditable());
  EXPECT_TRUE(Button("Button6")->isEnabled());
  EXPECT_FALSE(Button("Button14")->isEnabled());
  EXPECT_FALSE(Button("Button24")->isEnabled());
  EXPECT_FALSE(Box("CheckBox1")->isChecked());
  EXPECT_FALSE(Box("CheckBox12")->isChecked());
  EXPECT_TRUE(Details().empty());
}

TEST_F(RestoreTabTest, CheckOnlyChangesTheCaptionAndUnticksDeleting) {
  OpenTab();
  Box("CheckBox12")->click();
  Box("CheckBox1")->click();
  EXPECT_EQ(Button("Button6")->text().toStdString(), "チェック開始");
  EXPECT_FALSE(Box("CheckBox12")->isChecked());
  // Deleting can be ticked again while the check stays on.
  Box("CheckBox12")->click();
  EXPECT_TRUE(Box("CheckBox1")->isChecked());
  EXPECT_TRUE(Box("CheckBox12")->isChecked());
  Box("CheckBox1")->click();
  EXPECT_EQ(Button("Button6")->text().toStdString(), "復元開始");
  EXPECT_TRUE(Box("CheckBox12")->isChecked());
}

// --- Inspection of Edit5 ---

TEST_F(RestoreTabTest, TypingAFirstPieceFillsTheDetailsOnlyWhenThePathNamesIt) {
  OpenTab();
  const SplitSet set = Split(10000, 4096, "合言葉は？", "ひみつ");
  ASSERT_EQ(set.names.size(), 3u);
  window_->SetStatusPanel(1, "untouched");
  Button("Button14")->setEnabled(true);
  Button("Button24")->setEnabled(true);
  // Every keystroke runs the inspection; the paths on the way name no file and say nothing.
  const QString path = QString::fromStdString(set.Piece(0));
  for (int n = 1; n <= path.size(); ++n) Edit5()->setText(path.left(n));

  EXPECT_TRUE(dialogs_.boxes.empty());
  const std::vector<std::string> expected = {
      "参照フォルダ : " + set.folder,         "ファイル名　 : movie.avi",
      "ファイル容量 : 10,000 Bytes",          "全分割数　　 : 3 個",
      "ファイル番号 : 1番目(最初)のファイル", "問題    　　 : 合言葉は？",
  };
  EXPECT_EQ(Details(), expected);
  const FileNameParts& parts = Tab().NamingParts();
  EXPECT_EQ(parts.folder, set.folder);
  EXPECT_EQ(parts.base, "movie.avi");
  EXPECT_EQ(parts.suffix, "000");
  EXPECT_EQ(parts.extension, "");
  EXPECT_EQ(Tab().ReferenceHeader().piece_count, 3);
  EXPECT_EQ(Tab().ReferenceHeader().source_name, "movie.avi"_cp);
  EXPECT_TRUE(Button("Button6")->isEnabled());
  EXPECT_FALSE(Button("Button14")->isEnabled());
  EXPECT_FALSE(Button("Button24")->isEnabled());
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), set.folder);
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : 10,000 Bytes");
  EXPECT_EQ(window_->StatusPanelText(1).toStdString(), "untouched");  // not refreshed here

  // Deleting characters again leaves everything as it is.
  Edit5()->setText(path.left(path.size() - 1));
  EXPECT_EQ(Details(), expected);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(RestoreTabTest, TheDefaultRestoreFolderIsProposedWhenItsSettingIsOn) {
  OpenTab();
  const SplitSet set = Split(3000, 1024);
  Setting("CheckBox7", true);
  Find<QLineEdit>("Edit8")->setText(QString::fromStdString(dir_.path("restored")));
  Choose(set.Piece(0));
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), dir_.path("restored") + "/");
}

TEST_F(RestoreTabTest, LaterPiecesForeignFilesAndUpperCaseErrAreInspected) {
  OpenTab();
  const SplitSet set = Split(3000, 1024);
  dir_.Write("notes.txt", "not a piece");
  dir_.Write("list.ERR", "参照フォルダ : /x/\r\n");
  struct Row {
    std::string path;
    const char* place;  // fifth details line, or nullptr for a refused file
    bool start;
  };
  const Row rows[] = {
      {set.Piece(1), "ファイル番号 : 2番目のファイル", false},
      {set.Piece(0), "ファイル番号 : 1番目(最初)のファイル", true},
      {set.Piece(2), "ファイル番号 : 3番目(最後)のファイル", false},
      {dir_.path("notes.txt"), nullptr, false},
      {set.Piece(0), "ファイル番号 : 1番目(最初)のファイル", true},
      {dir_.path("list.ERR"), nullptr, false},  // only ".err" is an error list
  };
  for (const Row& row : rows) {
    dialogs_.boxes.clear();
    Choose(row.path);
    EXPECT_EQ(Button("Button6")->isEnabled(), row.start) << row.path;
    if (row.place) {
      EXPECT_TRUE(dialogs_.boxes.empty()) << row.path;
      ASSERT_EQ(Details().size(), 5u) << row.path;
      EXPECT_EQ(Details()[4], row.place);
      EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : 3,000 Bytes");
    } else {
      ASSERT_EQ(dialogs_.boxes.size(), 1u) << row.path;
      EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
      EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Warning);
      EXPECT_EQ(dialogs_.boxes[0].text, "Vornadelの分割ファイルではありません");
      EXPECT_TRUE(Details().empty()) << row.path;
      EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : ??? Bytes");
    }
  }
}

TEST_F(RestoreTabTest, ASizeAboveFourGibibytesIsShownWithItsSeparators) {
  OpenTab();
  Choose(CraftedFirstPiece(5000000000));
  ASSERT_GE(Details().size(), 3u);
  EXPECT_EQ(Details()[2], "ファイル容量 : 5,000,000,000 Bytes");
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : 5,000,000,000 Bytes");
  EXPECT_EQ(Tab().ReferenceHeader().source_size, int64_t{5000000000});
}

TEST_F(RestoreTabTest, ControlCharactersOfAHeadersNameAreShownAsPictures) {
  OpenTab();
  SetRecipe recipe;
  // A name from someone else's set: an escape sequence that would clear a terminal, and a bell.
  recipe.edit_header = [](size_t, Header& h) { h.source_name = Cp932String("a\x1b[2Jb\x07.txt"); };
  Choose(WriteSet(dir_, SourceBytes(3000), {1000, 1000, 1000}, recipe).parts.folder + "data.000");
  ASSERT_GE(Details().size(), 2u);
  EXPECT_EQ(Details()[1], "ファイル名　 : a\u241B[2Jb\u2407.txt");
}

// An error list as a check of a protected set saves it: six details lines, the block, rows.
std::vector<std::string> SavedErrorList(const std::string& folder,
                                        const std::vector<std::string>& rows) {
  std::vector<std::string> lines = {
      "参照フォルダ : " + folder,
      "ファイル名　 : movie.avi",
      "ファイル容量 : 5,000,000,000 Bytes",
      "全分割数　　 : 1,200 個",
      "ファイル番号 : 1番目(最初)のファイル",
      "問題    　　 : 合言葉は？",
  };
  lines.insert(lines.end(), ErrorListBlock().begin(), ErrorListBlock().end());
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

TEST_F(RestoreTabTest, AnErrorListIsLoadedAndItsFolderConfirmed) {
  OpenTab();
  const std::vector<std::string> lines =
      SavedErrorList(dir_.folder(), {"movie.avi.003  ―", "movie.avi.017  Ｘ"});
  SaveErrorList(dir_.path("list.err"), lines);
  Button("Button6")->setEnabled(true);
  Choose(dir_.path("list.err"));

  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(dialogs_.confirm_folders, std::vector<std::string>{dir_.folder()});
  EXPECT_TRUE(dialogs_.folder_requests.empty());  // "OK": the folder stays as read
  EXPECT_EQ(Details(), lines);
  EXPECT_EQ(ErrorListRowNames(Details()),
            (std::vector<std::string>{"movie.avi.003", "movie.avi.017"}));
  EXPECT_FALSE(Button("Button6")->isEnabled());
  EXPECT_TRUE(Button("Button14")->isEnabled());
  EXPECT_TRUE(Button("Button24")->isEnabled());
  EXPECT_EQ(Tab().NamingParts().folder, dir_.folder());
  EXPECT_EQ(Tab().ReferenceHeader().source_name, "movie.avi"_cp);
  EXPECT_EQ(Tab().ReferenceHeader().source_size, int64_t{5000000000});
  EXPECT_EQ(Tab().ReferenceHeader().piece_count, 1200);
  // The tab shows the size of the set the list describes.
  ShowTab(0);
  ShowTab(kRestoreTabIndex);
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : 5,000,000,000 Bytes");
}

TEST_F(RestoreTabTest, ChoosingAnotherFolderForAnErrorListRewritesItsFolderLine) {
  OpenTab();
  std::filesystem::create_directories(dir_.path("moved"));
  SaveErrorList(dir_.path("list.err"), SavedErrorList("/gone", {"movie.avi.003  ―"}));
  struct Row {
    std::optional<std::string> chosen;  // nullopt: the chooser is cancelled
    std::string folder;
  };
  for (const Row& row :
       {Row{dir_.path("moved"), dir_.path("moved") + "/"}, Row{std::nullopt, "/gone/"}}) {
    Choose(dir_.path("other"));                     // away and back, so that the text changes
    dialogs_.choose_other_answers.push_back(true);  // "選択"
    dialogs_.folder_answers.push_back(row.chosen);
    Choose(dir_.path("list.err"));
    ASSERT_FALSE(Details().empty());
    EXPECT_EQ(Details()[0], "参照フォルダ : " + row.folder);
    EXPECT_EQ(Tab().NamingParts().folder, row.folder);
  }
  EXPECT_EQ(dialogs_.folder_requests.size(), 2u);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(RestoreTabTest, AnErrorListWithoutRowsSaysSoAndAMissingOneSaysNothing) {
  OpenTab();
  SaveErrorList(dir_.path("clean.err"), SavedErrorList(dir_.folder(), {}));
  Button("Button24")->setEnabled(true);
  Choose(dir_.path("clean.err"));
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "エラーファイルはありません");
  EXPECT_EQ(dialogs_.boxes[0].caption, "情報");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Information);
  EXPECT_FALSE(Button("Button24")->isEnabled());

  // A path ending in ".err" that names no file yet is still being typed.
  const std::vector<std::string> before = Details();
  Choose(dir_.path("typing.err"));
  EXPECT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(Details(), before);
}

// --- Button5, Button4, the drops ---

TEST_F(RestoreTabTest, Button5OpensAtTheFieldsFolderAndTheSameFirstPieceStartsAgain) {
  OpenTab();
  const SplitSet set = Split(3000, 1024);
  dir_.Write("notes.txt", "not a piece");
  Choose(set.Piece(0));
  Button("Button6")->setEnabled(false);
  dialogs_.open_answers.push_back(set.Piece(0));
  Button("Button5")->click();
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, dir_.path("pieces"));
  EXPECT_EQ(dialogs_.open_requests[0].filter,
            "先頭ファイル(000 or aaa)|*000*;*aaa*|エラーログ(err)|*.err|すべてのファイル(*.*)|*.*");
  EXPECT_TRUE(Button("Button6")->isEnabled());

  // A file that was refused stays refused when it is chosen again.
  dialogs_.open_answers.push_back(dir_.path("notes.txt"));
  Button("Button5")->click();
  EXPECT_FALSE(Button("Button6")->isEnabled());
  dialogs_.open_answers.push_back(dir_.path("notes.txt"));
  Button("Button5")->click();
  EXPECT_FALSE(Button("Button6")->isEnabled());
  // Cancelling changes nothing.
  Button("Button5")->click();
  EXPECT_EQ(Edit5()->text().toStdString(), dir_.path("notes.txt"));
}

TEST_F(RestoreTabTest, Button4BrowsesForTheTargetAndRefreshesTheFreeSpace) {
  OpenTab();
  std::filesystem::create_directories(dir_.path("chosen"));
  Target("/keep/");
  window_->SetStatusPanel(1, "old");
  dialogs_.folder_answers.push_back(dir_.path("chosen"));
  Button("Button4")->click();
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), dir_.path("chosen") + "/");
  EXPECT_TRUE(std::regex_match(window_->StatusPanelText(1).toStdString(),
                               std::regex("TargetDriveFree : [0-9,]+ Bytes")));
  Button("Button4")->click();  // cancelled
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), dir_.path("chosen") + "/");
}

TEST_F(RestoreTabTest, DropsGoToTheTabsFields) {
  OpenTab();
  const SplitSet set = Split(3000, 1024);
  EXPECT_EQ(window_->DropDst(1).Control(), Edit5());
  EXPECT_EQ(window_->DropDst(2).Control(), ComboBox7());
  EXPECT_EQ(window_->DropDst(1).Tag, kRestoreTab);
  EXPECT_TRUE(SendDrop(Edit5(), {QString::fromStdString(set.Piece(0)), "/second"}));
  EXPECT_EQ(Edit5()->text().toStdString(), set.Piece(0));
  EXPECT_EQ(Details().size(), 5u);
  SendDrop(Edit5(), {QString::fromStdString(dir_.path("pieces"))});  // a folder
  EXPECT_EQ(Edit5()->text().toStdString(), set.Piece(0));

  Target("");
  window_->SetStatusPanel(1, "old");
  EXPECT_TRUE(SendDrop(ComboBox7()->lineEdit(), {QString::fromStdString(set.Piece(1))}));
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), set.folder);
  EXPECT_TRUE(std::regex_match(window_->StatusPanelText(1).toStdString(),
                               std::regex("TargetDriveFree : [0-9,]+ Bytes")));
}

// --- Button6: refusals ---

// The refusals themselves and their order are the engines' (restore_start_test.cpp); the tab
// gives them its fields and shows one box, leaving its history alone.
TEST_F(RestoreTabTest, StartRefusesWithOneBoxAndWritesNothing) {
  OpenTab();
  const SplitSet set = Split(3000, 1024);
  dir_.Write("afile", "x");
  struct Row {
    std::string piece;
    std::string target;
    bool check_only;
    const char* text;
  };
  const Row rows[] = {
      {set.Piece(0), "", false, "入力項目が足りません"},  // only a check may go without a target
      {set.Piece(0), dir_.path("afile/sub") + "/", false, "指定したフォルダを作ることができません"},
  };
  for (const Row& row : rows) {
    Choose(set.Piece(0));
    Choose(row.piece);
    Target(row.target);
    Box("CheckBox1")->setChecked(row.check_only);
    dialogs_.boxes.clear();
    Button("Button6")->click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << row.text;
    EXPECT_EQ(dialogs_.boxes[0].text, row.text);
    EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
    EXPECT_FALSE(dir_.Exists("out"));
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(window_->PageControl1()->isEnabled());
  }
}

TEST_F(RestoreTabTest, TooLittleFreeSpaceIsRefusedWhenTheSettingOrDeletingAsksForIt) {
  OpenTab();
  const std::string first = CraftedFirstPiece(int64_t{1} << 62);
  struct Row {
    bool capacity_setting;  // CheckBox4
    bool check_only;        // CheckBox1
    bool deleting;          // CheckBox12
    bool refused;
  };
  const Row rows[] = {
      {true, false, false, true},
      {false, false, true, true},
      {false, true, true, true},
      {true, true, false, false},  // a check alone needs no space
  };
  for (const Row& row : rows) {
    Choose(first);
    Target(dir_.path("out") + "/");
    Setting("CheckBox4", row.capacity_setting);
    Box("CheckBox1")->setChecked(row.check_only);
    Box("CheckBox12")->setChecked(row.deleting);
    dialogs_.boxes.clear();
    Button("Button6")->click();
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "残り容量が足りません"), row.refused ? 1 : 0)
        << row.capacity_setting << row.check_only << row.deleting;
    EXPECT_FALSE(dir_.Exists("out/data.bin"));
    EXPECT_TRUE(dir_.Exists("data.000"));
  }
}

// --- Button6: the runs ---

TEST_F(RestoreTabTest, CheckOnlyOfASoundSetCreatesNoFolderAndSaysSo) {
  OpenTab();
  const SplitSet set = Split(10000, 4096);
  Setting("CheckBox13", true);
  Choose(set.Piece(0));
  const std::vector<std::string> details = Details();
  Box("CheckBox1")->setChecked(true);
  for (const std::string& target : {std::string(), dir_.path("absent/deeper")}) {
    Target(target);
    dialogs_.boxes.clear();
    Button("Button6")->click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"エラーファイルはありませんでした"});
    EXPECT_EQ(dialogs_.boxes[0].caption, "情報");
    std::vector<std::string> expected = details;
    expected.insert(expected.end(), ErrorListBlock().begin(), ErrorListBlock().end());
    EXPECT_EQ(Details(), expected);  // one block, however often the check runs
    EXPECT_TRUE(Button("Button14")->isEnabled());
    EXPECT_FALSE(Button("Button24")->isEnabled());
    EXPECT_FALSE(dir_.Exists("absent"));
  }
  EXPECT_EQ(History(), std::vector<std::string>{dir_.path("absent/deeper") + "/"});
}

TEST_F(RestoreTabTest, ADamagedSetIsListedSavedAndReCheckedAfterItsRepair) {
  OpenTab();
  const SplitSet set = Split(10000, 4096);
  const std::string sound_piece = dir_.Read("pieces/" + set.names[1]);
  std::string damaged = sound_piece;
  damaged.back() = static_cast<char>(damaged.back() ^ 0x5A);
  dir_.Write("pieces/" + set.names[1], damaged);
  Setting("CheckBox13", true);
  Choose(set.Piece(0));
  Box("CheckBox1")->setChecked(true);
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"壊れたor足りないファイルがあります"});
  EXPECT_EQ(Details().back(), "movie.avi.001  Ｘ");
  EXPECT_TRUE(Button("Button24")->isEnabled());

  // "ログ保存": the details list, line by line, in code page 932 with CR LF.
  dialogs_.save_answers.push_back(dir_.path("errors"));
  Button("Button14")->click();
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].filter, "エラーリスト（*.err）|*.err");
  std::string expected_file;
  for (const std::string& line : Details()) expected_file += Cp932FromUtf8OrThrow(line) + "\r\n";
  EXPECT_EQ(dir_.Read("errors.err"), expected_file);

  // Loaded again, the list is re-checked: still damaged, then repaired.
  Choose(dir_.path("errors.err"));
  ASSERT_TRUE(Button("Button24")->isEnabled());
  dialogs_.boxes.clear();
  Button("Button24")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"壊れたor足りないファイルがあります"});
  EXPECT_EQ(ErrorListRowNames(Details()), std::vector<std::string>{"movie.avi.001"});
  dir_.Write("pieces/" + set.names[1], sound_piece);
  dialogs_.boxes.clear();
  Button("Button24")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"エラーファイルはありませんでした"});
  EXPECT_FALSE(HasErrorListRows(Details()));
  EXPECT_EQ(Details().back(), "");
}

// A check that finds pieces missing says, when recovery files lie beside the set, whether they
// repair it, with the bytes lost and rebuilt, even with the end-of-work notices off; the details
// list keeps the error list's format (its rows are still the pieces).
TEST_F(RestoreTabTest, ACheckWithRecoveryFilesSaysWhetherTheyRepairTheSet) {
  OpenTab();
  const SplitSet set = Split(100'000, 10'240, "", "", 30);
  int files = 0;
  while (dir_.Exists("pieces/" + RecoveryFileName("movie.avi", files + 1))) ++files;
  ASSERT_GE(files, 2);
  ASSERT_GE(set.names.size(), 9u);
  struct Row {
    const char* what;
    int lost;  // pieces removed from the second on
    std::string caption;
    std::vector<std::string> lines;  // the box's lines, each a pattern
  };
  const std::string count = std::to_string(files);
  const std::vector<Row> rows = {
      {"one piece missing",
       1,
       "情報",
       {"リカバリファイル: " + count + " 個 \\(うち無傷 " + count + " 個\\)",
        "失われたバイト数: [0-9,]+ Bytes / 修復できるバイト数: [0-9,]+ Bytes",
        "リカバリファイルで修復できます"}},
      {"six pieces missing, twice what the recovery files make up for",
       6,
       "エラー",
       {"リカバリファイル: " + count + " 個 \\(うち無傷 " + count + " 個\\)",
        "失われたバイト数: [0-9,]+ Bytes / 修復できるバイト数: [0-9,]+ Bytes",
        "修復にはさらにリカバリファイル [1-9][0-9]* 個 \\([0-9,]+ Bytes\\) が必要です",
        "リカバリファイルでは修復できません"}},
  };
  Box("CheckBox1")->setChecked(true);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (int i = 1; i <= row.lost; ++i) std::filesystem::remove(set.Piece(static_cast<size_t>(i)));
    Choose(set.Piece(0));
    dialogs_.boxes.clear();
    Button("Button6")->click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u) << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    EXPECT_EQ(dialogs_.boxes[0].caption, row.caption) << dialogs_.boxes[0].text;
    std::vector<std::string> lines;
    std::string text = dialogs_.boxes[0].text;
    for (size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      lines.push_back(text.substr(0, end));
    }
    lines.push_back(text);
    ASSERT_EQ(lines.size(), row.lines.size()) << dialogs_.boxes[0].text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(row.lines[i]))) << lines[i];
    }
    std::vector<std::string> missing;
    for (int i = 1; i <= row.lost; ++i) missing.push_back(set.names[static_cast<size_t>(i)]);
    EXPECT_EQ(ErrorListRowNames(Details()), missing);
  }
  // A set without recovery files: the check's rows, no assessment.
  for (int i = 1; i <= files; ++i)
    std::filesystem::remove(set.folder + RecoveryFileName("movie.avi", i));
  dialogs_.boxes.clear();
  Button("Button6")->click();
  EXPECT_TRUE(dialogs_.boxes.empty()) << BoxTexts()[0];
}

TEST_F(RestoreTabTest, RestoreAsksForTheAnswerWithTheMaskSetting) {
  OpenTab();
  const SplitSet set = Split(10000, 4096, "合言葉は？", "ひみつ");
  Setting("CheckBox13", true);
  Setting("CheckBox8", true);
  struct Row {
    std::optional<std::string> answer;  // nullopt: the prompt is cancelled
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"ひみつ", {"復元が終了しました"}},
      {"ちがう", {"パスワードが違います", "復元に失敗しました"}},
      {std::nullopt, {"復元に失敗しました"}},
  };
  for (const Row& row : rows) {
    std::filesystem::remove_all(dir_.path("out"));
    Choose(set.Piece(0));
    Target(dir_.path("out/a/b"));
    dialogs_.boxes.clear();
    dialogs_.answers.push_back(row.answer ? std::optional(Cp932String::FromUtf8OrThrow(*row.answer))
                                          : std::nullopt);
    Button("Button6")->click();
    EXPECT_EQ(BoxTexts(), row.texts);
    EXPECT_EQ(dialogs_.questions.back(), Cp932String::FromUtf8OrThrow("合言葉は？"));
    EXPECT_TRUE(dialogs_.masks.back());
    EXPECT_EQ(dir_.Read("out/a/b/movie.avi") == set.source, row.texts.size() == 1 && row.answer);
    for (size_t i = 0; i < set.names.size(); ++i)
      EXPECT_TRUE(dir_.Exists("pieces/" + set.names[i]));
  }
  EXPECT_EQ(ComboBox7()->currentText().toStdString(), dir_.path("out/a/b") + "/");
  EXPECT_EQ(History(), std::vector<std::string>{dir_.path("out/a/b") + "/"});
}

TEST_F(RestoreTabTest, RestoreWhileDeletingDeletesOnlyAfterASoundCheck) {
  OpenTab();
  const SplitSet set = Split(10000, 4096, "合言葉は？", "ひみつ");
  Choose(set.Piece(0));
  Target(dir_.path("out"));
  Box("CheckBox12")->setChecked(true);

  // One piece missing: its row, the warning even with the end notices off, nothing deleted.
  const std::string missing = dir_.Read("pieces/" + set.names[2]);
  std::filesystem::remove(set.Piece(2));
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"壊れたor足りないファイルがあります"});
  EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
  EXPECT_EQ(Details().back(), "movie.avi.002  ―");
  EXPECT_TRUE(Button("Button14")->isEnabled());
  EXPECT_TRUE(dialogs_.questions.empty());
  EXPECT_TRUE(dir_.Exists("pieces/" + set.names[0]));
  EXPECT_TRUE(dir_.Exists("pieces/" + set.names[1]));
  EXPECT_FALSE(dir_.Exists("out/movie.avi"));

  // The whole set: restored (the protected set checks sound without its answer), pieces gone.
  dir_.Write("pieces/" + set.names[2], missing);
  Setting("CheckBox13", true);
  dialogs_.boxes.clear();
  dialogs_.answers.push_back(Cp932String::FromUtf8OrThrow("ひみつ"));
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"復元が終了しました"});
  EXPECT_EQ(dir_.Read("out/movie.avi"), set.source);
  for (const std::string& name : set.names) EXPECT_FALSE(dir_.Exists("pieces/" + name)) << name;
}

TEST_F(RestoreTabTest, ASetWithAMissingPieceIsRestoredFromItsRecoveryFiles) {
  OpenTab();
  Setting("CheckBox13", true);
  for (const bool deleting : {false, true}) {
    SCOPED_TRACE(deleting);
    std::filesystem::remove_all(dir_.path("pieces"));
    std::filesystem::remove_all(dir_.path("out"));
    const SplitSet set = Split(20000, 4096, "", "", 40);
    std::filesystem::remove(set.Piece(2));
    Choose(set.Piece(0));
    Target(dir_.path("out"));
    Box("CheckBox12")->setChecked(deleting);
    dialogs_.boxes.clear();
    Button("Button6")->click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"復元が終了しました"});
    EXPECT_TRUE(dir_.Read("out/movie.avi") == set.source);
    EXPECT_EQ(dir_.Exists("pieces/" + set.names[0]), !deleting);
    EXPECT_TRUE(window_->PageControl1()->isEnabled());
  }
}

// A first piece that is gone while the recovery files of its set lie beside its name: the field
// takes it, a check says what the recovery files can do, a restore (protected or not, deleting
// or not) writes the source byte for byte from them. A name with nothing beside it is still
// refused, whatever the field held before.
TEST_F(RestoreTabTest, ALostFirstPieceIsCheckedAndRestoredFromItsRecoveryFiles) {
  OpenTab();
  Setting("CheckBox13", true);
  const struct {
    const char* answer;  // "" for a set without a question
    bool deleting;
  } rows[] = {{"", false}, {"ひみつ", false}, {"", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.answer) + std::to_string(row.deleting));
    std::filesystem::remove_all(dir_.path("pieces"));
    std::filesystem::remove_all(dir_.path("out"));
    const std::string question = *row.answer ? "合言葉は？" : "";
    const SplitSet set = Split(20000, 4096, question, row.answer, 40);
    std::filesystem::remove(set.Piece(0));
    Choose("");
    Choose(set.Piece(0));
    EXPECT_EQ(Details(), (std::vector<std::string>{std::begin(kLostFirstPieceLines),
                                                   std::end(kLostFirstPieceLines)}));
    EXPECT_TRUE(Button("Button6")->isEnabled());
    EXPECT_EQ(ComboBox7()->currentText().toStdString(), set.folder);

    Box("CheckBox1")->setChecked(true);
    dialogs_.boxes.clear();
    Button("Button6")->click();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, "情報");
    EXPECT_NE(dialogs_.boxes[0].text.find("リカバリファイルで修復できます"), std::string::npos);

    Box("CheckBox1")->setChecked(false);
    Box("CheckBox12")->setChecked(row.deleting);
    Target(dir_.path("out"));
    dialogs_.boxes.clear();
    if (*row.answer) dialogs_.answers.push_back(Cp932String::FromUtf8OrThrow(row.answer));
    Button("Button6")->click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"復元が終了しました"});
    EXPECT_TRUE(dir_.Read("out/movie.avi") == set.source);
    EXPECT_EQ(dir_.Exists("pieces/" + set.names[1]), !row.deleting);
    EXPECT_EQ(dir_.Exists("pieces/" + RecoveryFileName("movie.avi", 1)), !row.deleting);
    EXPECT_TRUE(window_->PageControl1()->isEnabled());
  }
  // A name with no recovery file beside it, after the field held a lost first piece.
  std::filesystem::remove_all(dir_.path("out"));
  Choose(dir_.path("nowhere/movie.avi.000"));
  dialogs_.boxes.clear();
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"指定されたファイルは存在しません"});
  EXPECT_FALSE(dir_.Exists("out/movie.avi"));
}

// The recovery files' assessment runs in the progress box after a check that found pieces missing,
// and before a restore when its quick pass meets a damaged piece: キャンセル there stops it. The
// user is told that it stopped (not that the set failed), nothing is written in the target folder,
// not even under a hidden name, nothing is deleted, and the tab restores the set afterwards.
TEST_F(RestoreTabTest, CancellingTheRecoveryAssessmentWritesAndDeletesNothing) {
  OpenTab();
  const SplitSet set = Split(20000, 4096, "", "", 100);
  ASSERT_TRUE(dir_.Exists("pieces/" + RecoveryFileName("movie.avi", 1)));
  // One piece missing, another with a damaged byte in its payload.
  std::filesystem::remove(set.Piece(1));
  std::string damaged = dir_.Read("pieces/" + set.names[3]);
  damaged[damaged.size() - 10] ^= 0x5A;
  dir_.Write("pieces/" + set.names[3], damaged);
  const std::vector<std::string> before = FolderNames(set.folder);
  struct Row {
    const char* what;
    bool check_only;
    bool deleting;
    bool announce;                   // the end-of-work notices
    std::vector<std::string> boxes;  // caption and text of every box, in order
  };
  const std::string stopped = "リカバリファイルの確認を中止しました";
  const std::string nothing = stopped + "\n何も復元せず、分割ファイルも削除していません";
  const std::vector<Row> rows = {
      {"check", true, false, false, {"情報", stopped}},
      {"check, announced",
       true,
       false,
       true,
       {"エラー", "壊れたor足りないファイルがあります", "情報", stopped}},
      {"restore", false, false, false, {"情報", nothing}},
      {"restore, announced", false, false, true, {"情報", nothing}},
      {"restore while deleting", false, true, true, {"情報", nothing}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove_all(dir_.path("out"));
    Setting("CheckBox13", row.announce);
    Choose(set.Piece(0));
    Target(dir_.path("out"));
    Box("CheckBox1")->setChecked(row.check_only);
    Box("CheckBox12")->setChecked(row.deleting);
    dialogs_.boxes.clear();
    bool cancelled = false;
    std::function<void()> watch = [&] {
      TFormProgressR* form = window_->ProgressBoxR1().Form();
      if (form != nullptr && form->windowTitle() == QStringLiteral("リカバリファイルを確認中")) {
        window_->ProgressBoxR1().Cancel();
        cancelled = true;
        return;
      }
      QTimer::singleShot(0, window_.get(), watch);
    };
    QTimer::singleShot(0, window_.get(), watch);
    Button("Button6")->click();
    EXPECT_TRUE(cancelled);
    std::vector<std::string> boxes;
    for (const BoxRequest& box : dialogs_.boxes) {
      boxes.push_back(box.caption);
      boxes.push_back(box.text);
    }
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_TRUE(FolderNames(dir_.path("out")).empty());
    EXPECT_EQ(FolderNames(set.folder), before);
    EXPECT_TRUE(window_->PageControl1()->isEnabled());
    EXPECT_TRUE(Button("Button6")->isEnabled());
  }
  // Not cancelled, the same restore rebuilds the set.
  std::filesystem::remove_all(dir_.path("out"));
  Box("CheckBox1")->setChecked(false);
  Box("CheckBox12")->setChecked(false);
  dialogs_.boxes.clear();
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"復元が終了しました"});
  EXPECT_TRUE(dir_.Read("out/movie.avi") == set.source);
  EXPECT_EQ(FolderNames(dir_.path("out")), std::vector<std::string>{"movie.avi"});
}

TEST_F(RestoreTabTest, ACancelledCheckIsNeverTakenForASoundSet) {
  OpenTab();
  const SplitSet set = Split(10000, 4096);
  for (const bool check_only : {false, true}) {
    for (const bool announce : {false, true}) {
      SCOPED_TRACE(std::to_string(check_only) + std::to_string(announce));
      Setting("CheckBox13", announce);
      Choose(set.Piece(0));
      Target(dir_.path("out"));
      Box("CheckBox1")->setChecked(check_only);
      Box("CheckBox12")->setChecked(true);
      dialogs_.boxes.clear();
      // The progress box's cancel button, pressed while the first piece is checked.
      QTimer::singleShot(0, window_.get(), [this] { window_->ProgressBoxR1().Cancel(); });
      Button("Button6")->click();
      // The stop is said whatever the end-of-work setting, and the list cannot be saved.
      ASSERT_EQ(dialogs_.boxes.size(), 1u);
      EXPECT_EQ(dialogs_.boxes[0].caption, "情報");
      EXPECT_EQ(dialogs_.boxes[0].text,
                check_only
                    ? "チェックを中止しました。途中までの結果のため、エラーリストは保存"
                      "できません"
                    : "チェックを中止しました。何も復元せず、分割ファイルも削除していません");
      EXPECT_FALSE(Button("Button14")->isEnabled());
      EXPECT_FALSE(dir_.Exists("out/movie.avi"));
      for (const std::string& name : set.names) EXPECT_TRUE(dir_.Exists("pieces/" + name)) << name;
      EXPECT_TRUE(window_->PageControl1()->isEnabled());
    }
  }
  // A check that runs to its end makes the list savable again.
  Box("CheckBox1")->setChecked(true);
  dialogs_.boxes.clear();
  Button("Button6")->click();
  EXPECT_TRUE(Button("Button14")->isEnabled());
}

TEST_F(RestoreTabTest, ACancelledRestoreWhileDeletingSaysWhatIsGoneAndIsFinishedFromAnyPiece) {
  OpenTab();
  const SplitSet set = Split(20000, 4096);  // five pieces
  ASSERT_EQ(set.names.size(), 5u);
  Choose(set.Piece(0));
  Target(dir_.path("out"));
  Box("CheckBox12")->setChecked(true);
  // The check passes; the restore is cancelled when it reports its second piece, which is
  // gone by then like the first.
  std::function<void()> watch = [&] {
    TFormProgressR* form = window_->ProgressBoxR1().Form();
    if (form != nullptr && form->windowTitle().startsWith(QStringLiteral("復元中")) &&
        form->findChild<QLabel*>(QStringLiteral("Status"))->text() ==
            QStringLiteral("FileName : movie.avi.001")) {
      window_->ProgressBoxR1().Cancel();
      return;
    }
    QTimer::singleShot(0, window_.get(), watch);
  };
  QTimer::singleShot(0, window_.get(), watch);
  Button("Button6")->click();
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
  const std::string& text = dialogs_.boxes[0].text;
  EXPECT_NE(text.find("movie.avi.000 ～ movie.avi.001（2 個）は削除済み"), std::string::npos)
      << text;
  EXPECT_NE(text.find(dir_.path("out/movie.avi") + " にあります（8,192 バイト）"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("movie.avi.002 を先頭ファイルに指定して「復元再開」"), std::string::npos)
      << text;
  EXPECT_FALSE(dir_.Exists("pieces/" + set.names[0]));
  EXPECT_FALSE(dir_.Exists("pieces/" + set.names[1]));
  EXPECT_EQ(dir_.Read("out/movie.avi"), set.source.substr(0, 8192));

  // Any remaining piece offers to finish the restore, as the command line's --resume does.
  dialogs_.boxes.clear();
  Choose(set.Piece(3));
  Target(dir_.path("out"));
  const std::vector<std::string> details = Details();
  ASSERT_GE(details.size(), 2u);
  EXPECT_EQ(details[details.size() - 2], kResumeOfferLines[0]);
  EXPECT_EQ(details.back(), kResumeOfferLines[1]);
  EXPECT_TRUE(Button("Button6")->isEnabled());
  EXPECT_EQ(Button("Button6")->text().toStdString(), "復元再開");
  // Checking needs a first piece.
  Box("CheckBox1")->setChecked(true);
  EXPECT_FALSE(Button("Button6")->isEnabled());
  EXPECT_EQ(Button("Button6")->text().toStdString(), "チェック開始");
  Box("CheckBox1")->setChecked(false);
  EXPECT_TRUE(Button("Button6")->isEnabled());
  Box("CheckBox12")->setChecked(true);
  Setting("CheckBox13", true);
  Button("Button6")->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"復元が終了しました"});
  EXPECT_EQ(dir_.Read("out/movie.avi"), set.source);
  for (const std::string& name : set.names) EXPECT_FALSE(dir_.Exists("pieces/" + name)) << name;
}

TEST_F(RestoreTabTest, FinishingAnInterruptedRestoreShowsTheEnginesRefusalsAndChangesNothing) {
  OpenTab();
  const SplitSet set = Split(20000, 4096);
  // The first two pieces are gone, but no output was ever written in the target.
  const std::string first = dir_.Read("pieces/" + set.names[0]);
  std::filesystem::remove(set.Piece(0));
  std::filesystem::remove(set.Piece(1));
  Choose(set.Piece(2));
  ASSERT_TRUE(Button("Button6")->isEnabled());
  Target(dir_.path("out"));
  Setting("CheckBox13", true);
  Button("Button6")->click();
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[0].text,
            "続きを書く復元先のファイル " + dir_.path("out/movie.avi") + " がありません");
  EXPECT_EQ(dialogs_.boxes[1].text,
            "復元に失敗しました\n何も復元せず、分割ファイルも削除していません");
  for (size_t i = 2; i < set.names.size(); ++i) EXPECT_TRUE(dir_.Exists("pieces/" + set.names[i]));
  EXPECT_FALSE(dir_.Exists("out"));  // a continuation makes no folder

  // A later piece of a set whose first piece is there starts nothing.
  dir_.Write("pieces/" + set.names[0], first);
  dialogs_.boxes.clear();
  Choose(set.Piece(3));
  EXPECT_FALSE(Button("Button6")->isEnabled());
  EXPECT_EQ(Button("Button6")->text().toStdString(), "復元開始");
}

// --- The folder history ---

TEST_F(RestoreTabTest, TheTargetHistoryComesFromPathIniAndGoesBackOnClose) {
  dir_.Write("Path.ini", "[RestoreTarget]\r\n/a/\r\n/b/\r\n");
  OpenTab();
  EXPECT_EQ(History(), (std::vector<std::string>{"/a/", "/b/"}));
  EXPECT_TRUE(ComboBox7()->currentText().isEmpty());
  const SplitSet set = Split(3000, 1024);
  Choose(set.Piece(0));
  Target(dir_.path("out"));
  Button("Button6")->click();
  ASSERT_EQ(dir_.Read("out/movie.avi"), set.source);
  const std::string out = dir_.path("out") + "/";
  EXPECT_EQ(History(), (std::vector<std::string>{out, "/a/", "/b/"}));
  // A folder already in the history moves to the head (a check leaves it absent).
  Target("/b/");
  Box("CheckBox1")->setChecked(true);
  Button("Button6")->click();
  EXPECT_EQ(History(), (std::vector<std::string>{"/b/", out, "/a/"}));
  EXPECT_EQ(window_->CollectSettings().restore_target.items, History());

  window_->close();
  const std::string written = dir_.Read("Path.ini");
  EXPECT_NE(written.find("[RestoreTarget]\r\n/b/\r\n" + out + "\r\n/a/\r\n[ReNameTarget]"),
            std::string::npos)
      << written;
}

}  // namespace
}  // namespace vornadel::testing
