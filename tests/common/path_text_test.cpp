/*
 * Tests the path-text helpers: separator and name splitting, cutting a received name down to its
 * last component, spotting names that read as paths, the recent-folder list, and resolving typed
 * folders. All are string functions except AbsolutePath, which depends on the process's current
 * folder, and LongestExistingFolder, which probes a real temporary folder.
 */
#include "common/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using Items = std::vector<std::string>;
using vornadel::testing::TempDir;

TEST(PathText, SeparatorFolderAndName) {
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator(""), "");
  EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(FolderOf("/c.txt"), "/");
  EXPECT_EQ(FolderOf("c.txt"), "");
  EXPECT_EQ(FolderOf("/a/b/"), "/a/b/");
  EXPECT_EQ(NameOf("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(NameOf("c.txt"), "c.txt");
  EXPECT_EQ(NameOf("/a/b/"), "");
}

// Both '/' and '\\' separate, and a leading letter with a colon is dropped as a drive part; a
// colon elsewhere, as in "10:30", stays. Empty results, "." and "..", and names holding a NUL byte
// give nullopt.
TEST(SafeFinalComponent, KeepsOnlyTheLastComponent) {
  const struct {
    std::string name;
    std::optional<std::string> result;
  } cases[] = {
      {"movie.avi", "movie.avi"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\windows\\system.ini", "system.ini"},
      {"/abs/path/x.000", "x.000"},
      {"C:\\data\\x.000", "x.000"},
      {"C:x.000", "x.000"},
      {"sub/C:x", "x"},
      {"10:30 meeting.mp4", "10:30 meeting.mp4"},  // not a drive part
      {"ソ.txt", "ソ.txt"},                        // converted UTF-8: the 0x5C second byte is gone
      {".hidden", ".hidden"},
      {"...", "..."},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"a\\.", std::nullopt},
      {"folder/", std::nullopt},
      {"C:", std::nullopt},
      {"C:..", std::nullopt},
      {std::string("evil\0.txt", 9), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFinalComponent(c.name), c.result) << c.name;
}

// Only one ASCII letter then ':' at the very start counts as a drive part, so "1:x" and ":x" do
// not; any 0x5C byte counts as a separator.
TEST(NameReadsAsPath, SeparatorsAnywhereAndADrivePartAtTheStart) {
  const struct {
    std::string name;
    bool reads_as_path;
  } cases[] = {
      {"movie.avi", false},
      {"a\\b.txt", true},
      {"movie\\", true},
      {"sub/set", true},
      {"C:set", true},
      {"z:", true},
      {"C:\\data", true},
      {"10:30 meeting", false},
      {"set C:", false},
      {"1:x", false},
      {"\xE3\x82\xBD.txt", false},  // "ソ" in UTF-8: no 0x5C byte
      {"", false},
      {":x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NameReadsAsPath(c.name), c.reads_as_path) << c.name;
}

TEST(RememberFolder, EmptyListGetsTheFolder) {
  Items items;
  std::string text = "typed";
  RememberFolder(items, text, "/a/");
  EXPECT_EQ(items, Items{"/a/"});
  EXPECT_EQ(text, "typed");
}

TEST(RememberFolder, MatchMovesToTheTopAndBecomesTheText) {
  Items items = {"/a/", "/b/", "/c/"};
  std::string text;
  RememberFolder(items, text, "/c/");
  EXPECT_EQ(items, (Items{"/c/", "/a/", "/b/"}));
  EXPECT_EQ(text, "/c/");
}

TEST(RememberFolder, ComparesCaseSensitively) {
  Items items = {"/a/", "/B/"};
  std::string text;
  RememberFolder(items, text, "/b/");
  EXPECT_EQ(items, (Items{"/b/", "/a/", "/B/"}));
}

// With keep_position a listed folder stays where it is, while an unlisted one still goes to the
// front.
TEST(RememberFolder, RenameVariantKeepsTheMatchWhereItIs) {
  Items items = {"/a/", "/b/", "/c/"};
  std::string text = "/c/";
  RememberFolder(items, text, "/b/", /*keep_position=*/true);
  EXPECT_EQ(items, (Items{"/a/", "/b/", "/c/"}));
  RememberFolder(items, text, "/d/", /*keep_position=*/true);
  EXPECT_EQ(items, (Items{"/d/", "/a/", "/b/", "/c/"}));
}

// A new folder goes in front, and only a list already holding eight or more loses its last entry:
// seven grows to eight, eight stays eight.
TEST(RememberFolder, EightEntriesAtMost) {
  Items items;
  std::string text;
  for (int i = 0; i < 7; ++i) items.push_back("/" + std::to_string(i) + "/");
  RememberFolder(items, text, "/new/");  // 7 entries: nothing dropped
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(items.back(), "/6/");
  RememberFolder(items, text, "/newer/");  // 8 entries: the last goes
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(items.front(), "/newer/");
  EXPECT_EQ(items.back(), "/5/");
  RememberFolder(items, text, "/3/");  // a match never drops an entry
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(items.front(), "/3/");
  EXPECT_EQ(items.back(), "/5/");
  // A longer list (from the settings file) loses one entry per new folder.
  Items many(10, "/x/");
  RememberFolder(many, text, "/y/");
  EXPECT_EQ(many.size(), 10u);
  EXPECT_EQ(many.front(), "/y/");
}

// Unlike FolderOf, no trailing separator is kept except for the root itself, and a bare name gives
// an empty folder.
TEST(OpenDialogFolder, FolderPartOfAPath) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/home/u/file.000", "/home/u"},
      {"/home/u/", "/home/u"},
      {"/file", "/"},
      {"/", "/"},
      {"file.000", ""},
      {"", ""},
      {"a/b", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenDialogFolder(c.path), c.folder) << c.path;
}

// The current folder is switched to a temporary one so the expected texts are known, and put back
// at the end.
TEST(AbsolutePath, RelativeTextsAreTakenFromTheCurrentFolderAndKeepTheirSeparator) {
  TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.folder());
  // Taken after the switch because dir.folder() ends with a separator and the current path does
  // not, hence "/" before each relative text.
  const std::string here = std::filesystem::current_path().string();
  const struct {
    std::string typed;
    std::string absolute;
  } cases[] = {
      {"pieces", here + "/pieces"},
      {"pieces/", here + "/pieces/"},
      {"/abs/x/", "/abs/x/"},      // an absolute text stays as typed
      {"../up", here + "/../up"},  // not resolved
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.typed), c.absolute) << c.typed;
  std::filesystem::current_path(previous);
}

// Characters are dropped one at a time from the end rather than whole components, so "abcd" gives
// "abc" without a separator; "relative/folder" gives empty.
TEST(LongestExistingFolder, DropsCharactersUntilAFolderExists) {
  TempDir dir;
  CreateFolders(dir.path("abc"));
  EXPECT_EQ(LongestExistingFolder(dir.path("abc/")), dir.path("abc/"));
  EXPECT_EQ(LongestExistingFolder(dir.path("abc/missing/deeper")), dir.path("abc/"));
  EXPECT_EQ(LongestExistingFolder(dir.path("abcd")), dir.path("abc"));  // by characters
  EXPECT_EQ(LongestExistingFolder("/"), "/");
  EXPECT_EQ(LongestExistingFolder(""), "");
  EXPECT_EQ(LongestExistingFolder("relative/folder"), "");
}

}  // namespace
}  // namespace vornadel
