// The Distribute tab through its button: the form, Button27's state, the 400 KB example in
// order and at random, the refusals, a size that is not a number, the failure notice, the drop
// on ComboBox12 and the settings it owns.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/distribute/distribute_files.h"
#include "engines/distribute/index_page.h"
#include "tabs/distribute_tab.h"
#include "ui/combo_settings.h"
#include "ui/send_drop.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

constexpr int kTab = kDistributeTab;

// The files (not folders) directly in folder.
Names FilesIn(const std::string& folder) {
  // Only regular files are collected, so the subfolders 000 and 001 are not counted in the parent.
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  }
  return names;
}

// Each line gets CR LF after it, the last one included, so the text can be compared byte for byte
// with the written index.html.
std::string PageText(const std::string& url_path, int layout,
                     const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& line : IndexPageLines(url_path, layout, names)) text += line + "\r\n";
  return text;
}

class DistributeTabTest : public WindowTest {
 protected:
  // The example: "photos" with a.jpg, b.jpg and c.jpg of 400 KB each; "Dstrbt.ini" offers 1 MB
  // and the end of work is announced.
  void OpenWithExample() {
    fs::create_directories(dir_.path("photos"));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      dir_.Write(std::string("photos/") + name, std::string(400 * 1024, 'p'));
    }
    // The sizes are in megabytes: "1" allows 1024 KB per subfolder. Three 400 KB files make 1200
    // KB, so two fit together at 800 KB.
    dir_.Write("Dstrbt.ini", "1\r\n1,000\r\n");
    dir_.Write("Vornadel.ini", "[EndDialog]\r\non\r\n");
    Open();
    ShowTab(kTab);
  }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(name); }
  bool Checked(const char* name) { return Find<QRadioButton>(name)->isChecked(); }
  bool Enabled(const char* name) { return Find<QAbstractButton>(name)->isEnabled(); }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Type(const char* combo, const std::string& text) {
    Combo(combo)->setEditText(QString::fromStdString(text));
  }
  std::string Text(const char* combo) { return Combo(combo)->currentText().toStdString(); }
  std::vector<std::string> Items(const char* combo) { return ComboItems(*Combo(combo)); }
  TDistributeTab* Tab() { return static_cast<TDistributeTab*>(window_->Tab(kTab)); }
  // The boxes are cleared after the check, so a later check in the same test counts from zero.
  void ExpectOneBox(const std::string& caption, const std::string& text, BoxIcon icon) {
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, caption);
    EXPECT_EQ(dialogs_.boxes[0].text, text);
    EXPECT_EQ(dialogs_.boxes[0].icon, icon);
    dialogs_.boxes.clear();
  }
};

TEST_F(DistributeTabTest, FormStartsWithItsItemsAndButton27FollowsBothComboBoxes) {
  Open();
  ShowTab(kTab);
  EXPECT_TRUE(Checked("RadioGroup3Item0"));
  EXPECT_FALSE(Checked("RadioGroup3Item1"));
  EXPECT_TRUE(Checked("RadioGroup4Item0"));
  EXPECT_FALSE(Checked("RadioGroup4Item1"));
  EXPECT_EQ(Items("ComboBox13"), (std::vector<std::string>{"./", "./image/"}));
  EXPECT_EQ(Text("ComboBox13"), "./");
  EXPECT_FALSE(Enabled("Button27"));
  const struct {
    const char* folder;
    const char* size;
    bool enabled;
  } cases[] = {
      {"/data/", "", false},
      {"/data/", "1", true},
      {"", "1", false},
      {"", "", false},
  };
  // Button27 is enabled only when both the folder and the size are non-empty.
  for (const auto& c : cases) {
    Type("ComboBox12", c.folder);
    Type("ComboBox11", c.size);
    EXPECT_EQ(Enabled("Button27"), c.enabled) << c.folder << " " << c.size;
  }
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "ファイルを複数のフォルダに振分けます");
  EXPECT_TRUE(window_->StatusPanelText(1).isEmpty());
}

TEST_F(DistributeTabTest, ExampleInOrderFillsTwoSubfoldersAndAnnouncesTheEnd) {
  OpenWithExample();
  EXPECT_EQ(Items("ComboBox11"), (std::vector<std::string>{"1", "1,000"}));
  EXPECT_EQ(Text("ComboBox11"), "1");
  // Entering the folder without its separator shows that the run appends "/" and records the
  // folder as the only history entry.
  Type("ComboBox12", dir_.path("photos"));  // without its separator
  Click("Button27");

  const std::string folder = dir_.path("photos") + "/";
  EXPECT_EQ(Text("ComboBox12"), folder);
  EXPECT_EQ(Items("ComboBox12"), std::vector<std::string>{folder});
  // In order, a.jpg and b.jpg fill 000 with 800 KB. c.jpg would bring it to 1200 KB, so it goes to
  // 001, and each subfolder gets an index page.
  EXPECT_EQ(FilesIn(folder + "000"), (Names{"a.jpg", "b.jpg", "index.html"}));
  EXPECT_EQ(FilesIn(folder + "001"), (Names{"c.jpg", "index.html"}));
  // No file is left directly in the folder; all three were moved.
  EXPECT_TRUE(FilesIn(folder).empty());
  // Layout 0 with the "./" link path is the form's initial choice.
  EXPECT_EQ(dir_.Read("photos/000/index.html"), PageText("./", 0, {"a.jpg", "b.jpg"}));
  EXPECT_EQ(dir_.Read("photos/001/index.html"), PageText("./", 0, {"c.jpg"}));
  ExpectOneBox("情報", "振分けが終了しました", BoxIcon::Information);
  EXPECT_TRUE(window_->PageControl1()->isEnabled());
}

TEST_F(DistributeTabTest, ExampleAtRandomKeepsBelowTheLimitAndEachPageSorted) {
  OpenWithExample();
  Find<QRadioButton>("RadioGroup3Item1")->click();  // "ランダム"
  Find<QRadioButton>("RadioGroup4Item1")->click();  // "サムネイル"
  Combo("ComboBox13")->setCurrentIndex(1);          // "./image/"
  Type("ComboBox12", "photos/");                    // relative to the current folder
  Click("Button27");

  const std::string folder = fs::current_path().string() + "/photos/";
  EXPECT_EQ(Text("ComboBox12"), folder);
  Names first = FilesIn(folder + "000");
  Names second = FilesIn(folder + "001");
  ASSERT_EQ(first.erase("index.html"), 1u);
  ASSERT_EQ(second.erase("index.html"), 1u);
  // Two files of 400 KB stay below 1 MB; the third goes on.
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 1u);
  Names all = first;
  all.insert(second.begin(), second.end());
  EXPECT_EQ(all, (Names{"a.jpg", "b.jpg", "c.jpg"}));
  // The page lists its files in sorted order; iterating the set gives that order.
  EXPECT_EQ(dir_.Read("photos/000/index.html"),
            PageText("./image/", 1, std::vector<std::string>(first.begin(), first.end())));
  EXPECT_EQ(dir_.Read("photos/001/index.html"),
            PageText("./image/", 1, std::vector<std::string>(second.begin(), second.end())));
  ExpectOneBox("情報", "振分けが終了しました", BoxIcon::Information);
}

TEST_F(DistributeTabTest, RefusalsComeInOrderAndMoveNothing) {
  OpenWithExample();
  const std::string missing = dir_.path("missing");
  const struct {
    std::string folder;
    std::string size;
    const char* message;
  } cases[] = {
      {"", "1", "入力項目が足りません"},
      {dir_.path("photos"), "", "入力項目が足りません"},
      {"", "", "入力項目が足りません"},
      {missing, "1", "指定されたフォルダは存在しません"},
      {missing, "ten", "指定されたフォルダは存在しません"},  // before the size is read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.size);
    Type("ComboBox12", c.folder);
    Type("ComboBox11", c.size);
    // Button27 is disabled while a field is empty; the handler checks all the same.
    if (Enabled("Button27")) {
      Click("Button27");
    } else {
      // The disabled button cannot be clicked, so the handler is called directly.
      Tab()->Button27Click();
    }
    ExpectOneBox("エラー", c.message, BoxIcon::Warning);
    EXPECT_EQ(Text("ComboBox12"), c.folder);
    // A refused run records nothing in the folder history.
    EXPECT_TRUE(Items("ComboBox12").empty());
  }
  EXPECT_EQ(FilesIn(dir_.path("photos")), (Names{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_FALSE(fs::exists(dir_.path("photos/000")));
}

TEST_F(DistributeTabTest, SizeThatIsNotANumberGoesToTheGeneralErrorReport) {
  OpenWithExample();
  Type("ComboBox12", dir_.path("photos"));
  // "1.5" is not an integer, so it is reported by the general error report, with the program's
  // caption and the Error icon.
  Type("ComboBox11", "1.5");
  Click("Button27");
  ExpectOneBox(" Vornadel", "'1.5' は整数ではありません.", BoxIcon::Error);
  EXPECT_EQ(FilesIn(dir_.path("photos")), (Names{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_FALSE(fs::exists(dir_.path("photos/000")));
  // The folder was recorded before the size was read.
  EXPECT_EQ(Items("ComboBox12"), std::vector<std::string>{dir_.path("photos") + "/"});
  EXPECT_TRUE(window_->PageControl1()->isEnabled());
  // A grouped size is read without its ",".
  Combo("ComboBox11")->setCurrentIndex(1);  // "1,000"
  Click("Button27");
  // 1000 MB holds all three files in a single subfolder 000.
  EXPECT_EQ(FilesIn(dir_.path("photos/000")), (Names{"a.jpg", "b.jpg", "c.jpg", "index.html"}));
  ExpectOneBox("情報", "振分けが終了しました", BoxIcon::Information);
}

TEST_F(DistributeTabTest, ALimitBelowOneMegabyteIsRefusedAndMovesNothing) {
  OpenWithExample();
  // Both 0 and -1 are below 1 MB and are refused before anything is moved.
  for (const char* size : {"0", "-1"}) {
    Type("ComboBox12", dir_.path("photos"));
    Type("ComboBox11", size);
    Click("Button27");
    ExpectOneBox("エラー", "振分サイズは 1 MB 以上にしてください", BoxIcon::Warning);
    EXPECT_EQ(FilesIn(dir_.path("photos")), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_FALSE(fs::exists(dir_.path("photos/000")));
  }
}

TEST_F(DistributeTabTest, FailedMoveShowsTheFailureNoticeInsteadOfTheFinishNotice) {
  OpenWithExample();
  // A file of the same name is already in 000, so a.jpg cannot be moved there.
  fs::create_directories(dir_.path("photos/000"));
  dir_.Write("photos/000/a.jpg", "from an earlier run");
  Type("ComboBox12", dir_.path("photos"));
  Click("Button27");
  // The notice names the file that stayed behind and why.
  ExpectOneBox(
      "エラー",
      "振分けに失敗しました\n次のファイルは移動できず、元のフォルダに残っています（目次ページ"
      "には載っています）:\n「a.jpg」: サブフォルダ 000 に同じ名前のファイルがあります",
      BoxIcon::Warning);
  // The earlier file is not overwritten.
  EXPECT_EQ(dir_.Read("photos/000/a.jpg"), "from an earlier run");
  EXPECT_TRUE(dir_.Exists("photos/a.jpg"));
}

TEST_F(DistributeTabTest, RunStoppedByAFileErrorIsReportedThenNamedAFailure) {
  OpenWithExample();
  // The page of "000" cannot be written: the disk is full (the page is written beside its name
  // first).
  File::SetWriteFaultForTesting([](const std::string& path, uint64_t, size_t) {
    // The fault hook fails with ENOSPC only for writes to the temporary name beside 000's page,
    // and returns 0 for every other write.
    return path.find("/000/.index.html.") != std::string::npos ? ENOSPC : 0;
  });
  Type("ComboBox12", dir_.path("photos"));
  Click("Button27");
  // The hook is cleared right after the run, so later writes are not affected.
  File::SetWriteFaultForTesting({});
  // The run gives two notices: the file error from the general report, then the distribute failure
  // notice.
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[0].caption, " Vornadel");
  // The report names the page, and no part of a page is left under its name.
  EXPECT_EQ(dialogs_.boxes[0].text, "ファイル " + dir_.path("photos/000/index.html") +
                                        " の書き込み中: ディスクがいっぱいです。ファイルは作成"
                                        "していません。");
  EXPECT_FALSE(dir_.Exists("photos/000/index.html"));
  EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Error);
  EXPECT_EQ(dialogs_.boxes[1].caption, "エラー");
  EXPECT_EQ(dialogs_.boxes[1].text,
            "振分けに失敗しました\nまだ移動していないファイルは元のフォルダに、移動したファイルは"
            "サブフォルダにあります");
  // The files moved before the error stay where they are; the rest was not moved.
  EXPECT_TRUE(dir_.Exists("photos/000/a.jpg"));
  EXPECT_TRUE(dir_.Exists("photos/c.jpg"));
  EXPECT_TRUE(window_->PageControl1()->isEnabled());
}

TEST_F(DistributeTabTest, SubfolderThatIsALinkRefusesTheRunWithOneMessage) {
  OpenWithExample();
  fs::create_directories(dir_.path("outside"));
  fs::create_directory_symlink(dir_.path("outside"), dir_.path("photos/000"));
  Type("ComboBox12", dir_.path("photos"));
  Click("Button27");
  // A 000 that is a link to another folder refuses the whole run. Nothing is moved, and the link's
  // target stays empty.
  ExpectOneBox("エラー", LinkedSubfolderRefusalText("000"), BoxIcon::Warning);
  EXPECT_EQ(FilesIn(dir_.path("photos")), (Names{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_TRUE(fs::is_empty(dir_.path("outside")));
}

TEST_F(DistributeTabTest, DropOnComboBox12TakesTheFolder) {
  OpenWithExample();
  // Drop target 2 carries the Distribute tab as its tag.
  EXPECT_EQ(window_->DropDst(2).Tag, kDistributeTab);
  EXPECT_TRUE(SendDrop(Combo("ComboBox12")->lineEdit(),
                       {QString::fromStdString(dir_.path("photos/a.jpg"))}));
  // Dropping a file takes its folder with a trailing "/". Dropping the folder itself gives the
  // same text.
  EXPECT_EQ(Text("ComboBox12"), dir_.path("photos") + "/");
  EXPECT_TRUE(
      SendDrop(Combo("ComboBox12")->lineEdit(), {QString::fromStdString(dir_.path("photos"))}));
  EXPECT_EQ(Text("ComboBox12"), dir_.path("photos") + "/");
  EXPECT_TRUE(Enabled("Button27"));
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(DistributeTabTest, SettingsFieldsRoundTripThroughTheControls) {
  Open();
  // Each row gives items, an edit text and an index, which is -1 where the text matches no item.
  // The first row mixes an empty item with a typed text.
  ExpectCombosRoundTrip(
      *window_,
      {{"ComboBox11", &Settings::distribute_size}, {"ComboBox12", &Settings::distribute_folder}},
      {
          {{"/a/", "", "/b/"}, "typed/", -1},  // an empty entry, a text that is no entry
          {{"700", "1,000"}, "1,000", 1},
          {{}, "", -1},
      });
}

}  // namespace
}  // namespace vornadel::testing
