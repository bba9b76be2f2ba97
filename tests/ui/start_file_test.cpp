// A file handed to the program at start ("vornadel FILE"): the window shows the tab it belongs
// on with the file in that tab's field, and refuses a path that names no file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engines/restore_fixture.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

// These indices follow the main window's tab order: split, re-split, restore.
constexpr int kSplitTabIndex = 0;
constexpr int kReSplitTabIndex = 1;
constexpr int kRestoreTabIndex = 2;

// A divide log with three [SplitFiles] lines, which the re-split tab loads as three list items.
const char kDivideLog[] =
    "DivideLog for Vornadel\r\n[FileName]\r\nmovie.avi\r\n[FileSize]\r\n300\r\n[SplitFiles]\r\n"
    "movie.000,1,0,100\r\nmovie.001,2,100,100\r\nmovie.002,3,200,100\r\n[FileCRC]\r\n1A2B\r\n";

class StartFileTest : public WindowTest {
 protected:
  std::string Text(const char* name) { return Find<QLineEdit>(name)->text().toStdString(); }
  // Collects ListBox1's lines in order, which holds the restore tab's details.
  std::vector<std::string> Details() {
    std::vector<std::string> lines;
    QListWidget* list = Find<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }
  int CurrentTab() { return window_->PageControl1()->currentIndex(); }
  // The fields a start file can land in, all of them empty.
  void ExpectFieldsEmpty() {
    for (const char* field : {"Edit1", "Edit5", "Edit6"}) EXPECT_EQ(Text(field), "") << field;
  }
};

TEST_F(StartFileTest, AFirstPieceOpensTheRestoreTabWithItsDetails) {
  const std::string pieces = dir_.path("in") + "/";
  std::filesystem::create_directories(pieces);
  // The set is written to its own folder and only the first piece is copied into "in/", so the
  // details come from that one piece.
  TempDir set_dir;
  SetRecipe recipe;
  recipe.source_name = "movie.avi";
  const BuiltSet set = WriteSet(set_dir, SourceBytes(3000), {1000, 1000, 1000}, recipe);
  std::filesystem::copy_file(set_dir.path("data.000"), pieces + "data.000");
  Open();

  window_->OpenStartFile(pieces + "data.000");
  EXPECT_EQ(CurrentTab(), kRestoreTabIndex);
  EXPECT_EQ(Text("Edit5"), pieces + "data.000");
  const std::vector<std::string> details = Details();
  ASSERT_GE(details.size(), 5u);
  EXPECT_EQ(details[0], "参照フォルダ : " + pieces);
  EXPECT_EQ(details[1], "ファイル名　 : movie.avi");
  // The original size of 3000 bytes is shown grouped as "3,000" in the details and in the status
  // panel.
  EXPECT_EQ(details[2], "ファイル容量 : 3,000 Bytes");
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "RestoreFileSize : 3,000 Bytes");
  // Drop target 1 sits on the Restore tab's field, as after the user showed that tab.
  EXPECT_EQ(window_->DropDst(1).Control(), Find<QLineEdit>("Edit5"));
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// Each case opens a new window, so the tab and fields of the previous case do not carry over.
TEST_F(StartFileTest, EachFileGoesToTheFieldOfItsTab) {
  dir_.Write("movie.log", kDivideLog);
  dir_.Write("movie.avi", SourceBytes(1234));
  dir_.Write("notes.txt", "Vornadel notes\r\n");
  struct Case {
    std::string argument;  // as given on the command line
    int tab;
    const char* field;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {dir_.path("movie.log"), kReSplitTabIndex, "Edit6", dir_.path("movie.log")},
      {dir_.path("movie.avi"), kSplitTabIndex, "Edit1", dir_.path("movie.avi")},
      {dir_.path("notes.txt"), kSplitTabIndex, "Edit1", dir_.path("notes.txt")},
      // A relative name means the file in the current folder.
      {"movie.log", kReSplitTabIndex, "Edit6", dir_.path("movie.log")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Open();
    window_->OpenStartFile(c.argument);
    EXPECT_EQ(CurrentTab(), c.tab);
    EXPECT_EQ(Text(c.field), c.expected);
    EXPECT_TRUE(dialogs_.boxes.empty());
  }
}

TEST_F(StartFileTest, TheLogIsLoadedAndTheSourceSizeShown) {
  dir_.Write("movie.log", kDivideLog);
  dir_.Write("movie.avi", SourceBytes(1234));
  Open();
  window_->OpenStartFile(dir_.path("movie.log"));
  // The log's three pieces appear as three items in ListView1.
  EXPECT_EQ(Find<QTreeWidget>("ListView1")->topLevelItemCount(), 3);

  // A fresh window is used so that the status text comes from this start file alone.
  Open();
  window_->OpenStartFile(dir_.path("movie.avi"));
  EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "SourceFileSize : 1,234 Bytes");
}

TEST_F(StartFileTest, APathWithoutAFileIsRefusedAndTheWindowStaysAsItWas) {
  std::filesystem::create_directories(dir_.path("folder"));
  struct Case {
    std::string path;
    std::string text;
  };
  const std::vector<Case> cases = {
      {dir_.path("gone.000"), "指定されたファイルは存在しません\n" + dir_.path("gone.000")},
      {dir_.path("folder"), "指定されたものはファイルではありません\n" + dir_.path("folder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The boxes are cleared so each case counts only its own notice.
    dialogs_.boxes.clear();
    Open();
    window_->OpenStartFile(c.path);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, "エラー");
    // The text is the message, a newline, then the path as it was given.
    EXPECT_EQ(dialogs_.boxes[0].text, c.text);
    EXPECT_EQ(dialogs_.boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(CurrentTab(), kSplitTabIndex);
    ExpectFieldsEmpty();
    EXPECT_EQ(window_->StatusPanelText(0).toStdString(), "SourceFileSize : ??? Bytes");
  }
}

}  // namespace
}  // namespace vornadel::testing
