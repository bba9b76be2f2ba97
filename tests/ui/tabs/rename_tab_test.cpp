// The ReName tab through its buttons: listing (separator, absolute folder, history), start,
// undo, saving and loading a history, the button states, the drop on ComboBox9 and the
// settings it owns.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engines/rename/rename_list.h"
#include "format/header_fixture.h"
#include "tabs/rename_tab.h"
#include "ui/combo_settings.h"
#include "ui/send_drop.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr int kTab = kReNameTab;

// A one-piece set whose header names the piece internal_name.
std::string Piece(const std::string& internal_name) {
  Header header = SampleHeader();
  header.piece_count = 1;
  header.piece_number = 1;
  header.piece_name = Cp932String(internal_name);
  const std::vector<uint8_t> bytes = PieceFile("", header, kFlagFirst | kFlagLast, "data");
  return std::string(bytes.begin(), bytes.end());
}

class ReNameTabTest : public WindowTest {
 protected:
  // The window on the ReName tab, with a folder "pieces" holding the example of a piece x.000
  // (internal name movie.000) and readme.txt.
  void OpenWithExample() {
    fs::create_directories(dir_.path("pieces"));
    dir_.Write("pieces/x.000", Piece("movie.000"));
    dir_.Write("pieces/readme.txt", "not a piece");
    Open();
    ShowTab(kTab);
  }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  QListWidget* ListBox2() { return Find<QListWidget>("ListBox2"); }
  bool Enabled(const char* name) { return Find<QAbstractButton>(name)->isEnabled(); }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Type(const char* combo, const std::string& text) {
    Combo(combo)->setEditText(QString::fromStdString(text));
  }
  Lines ListLines() {
    Lines lines;
    for (int i = 0; i < ListBox2()->count(); ++i) {
      lines.push_back(ListBox2()->item(i)->text().toStdString());
    }
    return lines;
  }
  std::vector<std::string> Items(const char* combo) { return ComboItems(*Combo(combo)); }
  TReNameTab* Tab() { return static_cast<TReNameTab*>(window_->Tab(kTab)); }
  // The texts of the message boxes shown so far, then forgets them.
  std::vector<std::string> TakeBoxTexts() {
    std::vector<std::string> texts;
    for (const BoxRequest& box : dialogs_.boxes) texts.push_back(box.text);
    dialogs_.boxes.clear();
    return texts;
  }
};

TEST_F(ReNameTabTest, NamesWithControlCharactersShowThemAsPictures) {
  fs::create_directories(dir_.path("odd"));
  dir_.Write("odd/a\x1b[2Jb.txt", "x");
  dir_.Write("odd/line\nbreak.txt", "x");
  Open();
  ShowTab(kTab);
  Type("ComboBox9", dir_.path("odd"));
  Type("ComboBox10", "*.*");
  Click("SpeedButton3");
  EXPECT_EQ(ListLines(), (Lines{dir_.path("odd") + "/", "a␛[2Jb.txt", "line␊break.txt"}));
  // The names themselves are used as they are: both are read and found to be no pieces.
  Click("Button21");
  EXPECT_EQ(ListLines(), (Lines{dir_.path("odd") + "/", "a␛[2Jb.txt > \"UnKnown\"",
                                "line␊break.txt > \"UnKnown\""}));
}

TEST_F(ReNameTabTest, WithoutExtendIniTheEmptyFilterListsEveryFile) {
  // A first start without "Extend.ini": the filter box has no entry and no text.
  OpenWithExample();
  ASSERT_TRUE(Combo("ComboBox10")->currentText().isEmpty());
  Type("ComboBox9", dir_.path("pieces"));
  Click("SpeedButton3");
  EXPECT_EQ(ListLines(), (Lines{dir_.path("pieces") + "/", "readme.txt", "x.000"}));
  EXPECT_TRUE(Enabled("Button21"));
  Click("Button21");
  EXPECT_EQ(ListLines(),
            (Lines{dir_.path("pieces") + "/", "readme.txt > \"UnKnown\"", "x.000 > movie.000"}));
}

TEST_F(ReNameTabTest, ExampleFolderEndToEndThroughTheButtons) {
  dir_.Write("Extend.ini", ".bmp\r\n");
  dir_.Write("Vornadel.ini", "[EndDialog]\r\non\r\n");
  OpenWithExample();
  EXPECT_EQ(Items("ComboBox10"), (std::vector<std::string>{"*.*", "*.bmp"}));
  EXPECT_EQ(Combo("ComboBox10")->currentText().toStdString(), "*.*");
  EXPECT_FALSE(Enabled("Button21"));
  EXPECT_FALSE(Enabled("Button20"));
  EXPECT_TRUE(Enabled("Button22"));
  EXPECT_TRUE(Enabled("Button23"));

  // Every line handled selects its row (the list scrolls along) while the page is disabled.
  std::vector<std::pair<int, bool>> rows;
  QObject::connect(ListBox2(), &QListWidget::currentRowChanged,
                   [&](int row) { rows.emplace_back(row, window_->PageControl1()->isEnabled()); });

  // Listing a folder typed without its separator writes it back with one.
  const std::string folder = dir_.path("pieces") + "/";
  Type("ComboBox9", dir_.path("pieces"));
  Click("SpeedButton3");
  EXPECT_EQ(Combo("ComboBox9")->currentText().toStdString(), folder);
  EXPECT_EQ(Items("ComboBox9"), std::vector<std::string>{folder});
  EXPECT_EQ(ListLines(), (Lines{folder, "readme.txt", "x.000"}));
  EXPECT_TRUE(Enabled("Button21"));
  EXPECT_FALSE(Enabled("Button20"));

  Click("Button21");
  EXPECT_EQ(ListLines(), (Lines{folder, "readme.txt > \"UnKnown\"", "x.000 > movie.000"}));
  EXPECT_TRUE(dir_.Exists("pieces/movie.000"));
  EXPECT_FALSE(dir_.Exists("pieces/x.000"));
  EXPECT_FALSE(Enabled("Button21"));
  EXPECT_TRUE(Enabled("Button20"));
  EXPECT_EQ(rows, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
  EXPECT_TRUE(window_->PageControl1()->isEnabled());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "作業が終了しました");
  EXPECT_EQ(dialogs_.boxes[0].caption, "情報");
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Information);
  dialogs_.boxes.clear();

  // Undo, and undo again: the buttons keep their state.
  Click("Button20");
  EXPECT_EQ(ListLines(), (Lines{folder, "readme.txt > \"UnKnown\"", "movie.000 > x.000"}));
  EXPECT_TRUE(dir_.Exists("pieces/x.000"));
  Click("Button20");
  EXPECT_EQ(ListLines(), (Lines{folder, "readme.txt > \"UnKnown\"", "x.000 > movie.000"}));
  EXPECT_TRUE(dir_.Exists("pieces/movie.000"));
  EXPECT_FALSE(Enabled("Button21"));
  EXPECT_TRUE(Enabled("Button20"));
  EXPECT_EQ(TakeBoxTexts(), (std::vector<std::string>{"作業が終了しました", "作業が終了しました"}));

  // A history typed as "list" is saved as list.rnh with the folder and the renamings.
  dialogs_.save_answers.push_back(dir_.path("list"));
  Click("Button22");
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].filter, kRenameHistoryFilter);
  EXPECT_EQ(dir_.Read("list.rnh"), folder + "\r\nx.000 > movie.000\r\n");
  EXPECT_FALSE(dir_.Exists("list"));

  // Loading it shows the same lines with undo enabled; undo renames the piece back.
  dialogs_.open_answers.push_back(dir_.path("list.rnh"));
  Click("Button23");
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].initial_folder, "");
  EXPECT_EQ(dialogs_.open_requests[0].filter, kRenameHistoryFilter);
  EXPECT_EQ(ListLines(), (Lines{folder, "x.000 > movie.000"}));
  EXPECT_FALSE(Enabled("Button21"));
  EXPECT_TRUE(Enabled("Button20"));
  Click("Button20");
  EXPECT_EQ(ListLines(), (Lines{folder, "movie.000 > x.000"}));
  EXPECT_TRUE(dir_.Exists("pieces/x.000"));
  EXPECT_FALSE(dir_.Exists("pieces/movie.000"));
  EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"作業が終了しました"});
}

// "履歴保存" never writes the history over a file that the list names (a piece, a file it lists).
TEST_F(ReNameTabTest, AHistoryIsNeverSavedOverAFileOfTheList) {
  OpenWithExample();
  Type("ComboBox9", dir_.path("pieces"));
  Type("ComboBox10", "*.*");
  Click("SpeedButton3");
  Click("Button21");
  ASSERT_TRUE(dir_.Exists("pieces/movie.000"));
  for (const char* name : {"pieces/readme.txt", "pieces/movie.000"}) {
    SCOPED_TRACE(name);
    const std::string before = dir_.Read(name);
    dialogs_.save_answers.push_back(dir_.path(name));
    Click("Button22");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
    EXPECT_NE(dialogs_.boxes[0].text.find("この処理で読むファイル"), std::string::npos);
    dialogs_.boxes.clear();
    EXPECT_EQ(dir_.Read(name), before);
  }
}

TEST_F(ReNameTabTest, RelativeFolderIsListedAsAbsoluteSoThatStartAndUndoWorkThere) {
  OpenWithExample();
  const std::string listed = fs::current_path().string() + "/pieces/";
  Type("ComboBox9", "pieces");
  Type("ComboBox10", "*.000");
  Click("SpeedButton3");
  EXPECT_EQ(Combo("ComboBox9")->currentText().toStdString(), listed);
  EXPECT_EQ(Items("ComboBox9"), std::vector<std::string>{listed});
  EXPECT_EQ(ListLines(), (Lines{listed, "x.000"}));  // the filter left readme.txt out

  // Another current folder does not change where the list works.
  fs::create_directories(dir_.path("elsewhere/pieces"));
  fs::current_path(dir_.path("elsewhere"));
  Click("Button21");
  EXPECT_EQ(ListLines(), (Lines{listed, "x.000 > movie.000"}));
  EXPECT_TRUE(dir_.Exists("pieces/movie.000"));
  Click("Button20");
  EXPECT_TRUE(dir_.Exists("pieces/x.000"));
  EXPECT_TRUE(fs::is_empty(dir_.path("elsewhere/pieces")));
  EXPECT_TRUE(dialogs_.boxes.empty());  // no finish notice while CheckBox13 is off

  // The history keeps the absolute folder in "Path.ini".
  window_->close();
  const std::string path_ini = dir_.Read("Path.ini");
  EXPECT_NE(path_ini.find("[ReNameTarget]\r\n" + listed + "\r\n[DistributeTarget]"),
            std::string::npos)
      << path_ini;
}

TEST_F(ReNameTabTest, ButtonStatesFollowTheTable) {
  fs::create_directories(dir_.path("empty"));
  dir_.Write("one-line.rnh", "/some/folder/\r\n");
  OpenWithExample();
  Type("ComboBox10", "*.*");
  const std::string pieces = dir_.path("pieces") + "/";
  auto list = [&](const std::string& folder) {
    return [this, folder] {
      Type("ComboBox9", folder);
      Click("SpeedButton3");
    };
  };
  const struct Step {
    const char* what;
    std::function<void()> action;
    Lines lines;
    bool start;
    bool undo;
  } steps[] = {
      {"initial", [] {}, {}, false, false},
      // A listing that finds no file leaves the buttons as they were.
      {"empty folder", list(dir_.path("empty")), {dir_.path("empty") + "/"}, false, false},
      {"listed", list(pieces), {pieces, "readme.txt", "x.000"}, true, false},
      // A folder that does not exist keeps the old list.
      {"missing folder", list(dir_.path("missing")), {pieces, "readme.txt", "x.000"}, true, false},
      {"after start",
       [this] { Click("Button21"); },
       {pieces, "readme.txt > \"UnKnown\"", "x.000 > movie.000"},
       false,
       true},
      // A history of one line leaves the buttons as they were.
      {"history of one line",
       [this] {
         dialogs_.open_answers.push_back(dir_.path("one-line.rnh"));
         Click("Button23");
       },
       {"/some/folder/"},
       false,
       true},
  };
  for (const Step& step : steps) {
    step.action();
    EXPECT_EQ(ListLines(), step.lines) << step.what;
    EXPECT_EQ(Enabled("Button21"), step.start) << step.what;
    EXPECT_EQ(Enabled("Button20"), step.undo) << step.what;
    EXPECT_TRUE(Enabled("Button22")) << step.what;
  }
  EXPECT_TRUE(dialogs_.boxes.empty());
  // A list without files refuses undo and start alike.
  Click("Button20");
  Tab()->Button21Click();
  for (const BoxRequest& box : dialogs_.boxes) {
    EXPECT_EQ(box.text, "ReNameするファイルが見つかりません");
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.icon, BoxIcon::Warning);
  }
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
  // The history folder was never listed, so the folder history holds only what was listed.
  EXPECT_EQ(Items("ComboBox9"), (std::vector<std::string>{pieces, dir_.path("empty") + "/"}));
}

TEST_F(ReNameTabTest, ListingKeepsAKnownFolderWhereItIsInTheHistory) {
  dir_.Write("Path.ini", "[ReNameTarget]\r\n/first/\r\n" + dir_.path("pieces") + "/\r\n");
  OpenWithExample();
  Type("ComboBox9", dir_.path("pieces") + "/");
  Type("ComboBox10", "*.*");
  Click("SpeedButton3");
  EXPECT_EQ(Items("ComboBox9"), (std::vector<std::string>{"/first/", dir_.path("pieces") + "/"}));
  EXPECT_EQ(Combo("ComboBox9")->currentText().toStdString(), dir_.path("pieces") + "/");
}

TEST_F(ReNameTabTest, DropOnComboBox9TakesTheFolder) {
  OpenWithExample();
  EXPECT_EQ(window_->DropDst(2).Tag, kReNameTab);
  EXPECT_TRUE(SendDrop(Combo("ComboBox9")->lineEdit(),
                       {QString::fromStdString(dir_.path("pieces/x.000"))}));
  EXPECT_EQ(Combo("ComboBox9")->currentText().toStdString(), dir_.path("pieces") + "/");
  EXPECT_TRUE(SendDrop(Combo("ComboBox9")->lineEdit(),
                       {QString::fromStdString(dir_.path("pieces")), "/elsewhere/a.000"}));
  EXPECT_EQ(Combo("ComboBox9")->currentText().toStdString(), dir_.path("pieces") + "/");
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "内部ファイル名を取り出します");
  EXPECT_TRUE(window_->StatusPanelText(1).isEmpty());
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(ReNameTabTest, SettingsFieldsRoundTripThroughTheControls) {
  Open();
  ExpectCombosRoundTrip(
      *window_, {{"ComboBox9", &Settings::rename_folder}, {"ComboBox10", &Settings::rename_filter}},
      {
          {{"/a/", "", "/b/"}, "typed/", -1},  // an empty entry, a text that is no entry
          {{"*.*", "*.bmp"}, "*.bmp", 1},
          {{}, "", -1},
      });
}

}  // namespace
}  // namespace vornadel::testing
