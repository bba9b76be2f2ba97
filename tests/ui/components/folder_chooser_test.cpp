// The folder chooser: preset folder, fallback, results and cancel.
#include <gtest/gtest.h>

#include "components/folder_chooser.h"
#include "support/temp_dir.h"
#include "ui/dialogs/scripted_dialogs.h"

namespace vornadel::testing {
namespace {

// When the preset folder exists it must be the dialog's starting folder. The answer's trailing "/"
// is stripped into FolderPath, and DisplayName is the last path component. The root "/" keeps its
// separator, since stripping it would leave nothing.
TEST(FolderChooserTest, OpensAtAnExistingPresetAndReturnsTheChosenFolder) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TSHBrowseForFolderEx chooser(&dialogs);
  chooser.SelectFolder = TSelectFolder::sfManual;
  chooser.SelectFolderName = dir.folder();
  dialogs.folder_answers.push_back(dir.path("sub") + "/");
  EXPECT_TRUE(chooser.Execute());
  EXPECT_EQ(dialogs.folder_requests.back(), dir.folder());
  EXPECT_EQ(chooser.FolderPath, dir.path("sub"));  // no trailing separator
  EXPECT_EQ(chooser.DisplayName, "sub");
  dialogs.folder_answers.push_back(std::string("/"));
  EXPECT_TRUE(chooser.Execute());
  EXPECT_EQ(chooser.FolderPath, "/");  // the root keeps its separator
}

// With sfManual and a folder that does not exist, that path must not be passed on; some other
// non-empty folder is used. With sfDrives the preset is ignored and InitialFolder gives "/".
TEST(FolderChooserTest, AMissingPresetFallsBackToTheSpecialFolder) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TSHBrowseForFolderEx chooser(&dialogs);
  chooser.SelectFolder = TSelectFolder::sfManual;
  chooser.SelectFolderName = dir.path("does-not-exist");
  chooser.Execute();
  ASSERT_EQ(dialogs.folder_requests.size(), 1u);
  EXPECT_NE(dialogs.folder_requests[0], dir.path("does-not-exist"));
  EXPECT_FALSE(dialogs.folder_requests[0].empty());
  chooser.SelectFolder = TSelectFolder::sfDrives;  // the default: the computer's drives
  chooser.SelectFolderName = dir.folder();
  EXPECT_EQ(chooser.InitialFolder(), "/");
}

// The second Execute finds no queued answer, so ScriptedDialogs returns nullopt, which acts as
// cancel. The results of the first run must then be cleared, not kept.
TEST(FolderChooserTest, CancelReturnsFalseAndLeavesTheResultsEmpty) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TSHBrowseForFolderEx chooser(&dialogs);
  dialogs.folder_answers.push_back(dir.folder());
  EXPECT_TRUE(chooser.Execute());
  EXPECT_FALSE(chooser.FolderPath.empty());
  EXPECT_FALSE(chooser.Execute());  // cancelled
  EXPECT_TRUE(chooser.FolderPath.empty());
  EXPECT_TRUE(chooser.DisplayName.empty());
}

// BrowseFolder opens the chooser at the given text and appends "/" to the chosen path. When
// cancelled it returns nullopt, so the caller keeps its field's text.
TEST(FolderChooserTest, BrowseConventionAppendsTheSeparatorOrKeepsTheText) {
  TempDir dir;
  ScriptedDialogs dialogs;
  TSHBrowseForFolderEx chooser(&dialogs);
  dialogs.folder_answers.push_back(dir.path("a"));
  EXPECT_EQ(BrowseFolder(chooser, dir.folder()), std::optional<std::string>(dir.path("a") + "/"));
  EXPECT_EQ(dialogs.folder_requests.back(), dir.folder());
  EXPECT_EQ(BrowseFolder(chooser, dir.folder()), std::nullopt);
}

}  // namespace
}  // namespace vornadel::testing
