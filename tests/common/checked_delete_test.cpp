/*
 * Tests DeleteIfUnchanged, which takes a path and the FileStamp of a file opened for reading, and
 * reports an outcome. Each case writes a piece, takes its stamp, changes the folder in some way
 * and then asks for the delete. It then checks the outcome, that left_at is empty, what stays
 * under the name, and that the folder holds no other entry. A second test locks the folder and
 * expects Failed with the bytes untouched.
 */
#include "common/checked_delete.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "support/unmodifiable_folder.h"

namespace vornadel {
namespace {

using testing::TempDir;

// Counts every entry of the folder, of any kind. A count above the expected one would show a file
// left under some other name.
size_t EntriesIn(const TempDir& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.folder())) ++n;
  return n;
}

// Only the file that was read goes: a file renamed over its name or rewritten in place since
// stays, under its name, and nothing is left under another name.
TEST(DeleteIfUnchanged, DeletesOnlyTheFileThatWasRead) {
  struct Case {
    const char* label;
    std::function<void(const TempDir&)> change;  // after the piece was read
    CheckedDelete outcome;
    std::string left;  // the contents under the name afterwards ("" when gone)
  };
  const Case cases[] = {
      {"unchanged", [](const TempDir&) {}, CheckedDelete::Deleted, ""},
      {"another file renamed over the name",
       [](const TempDir& dir) {
         dir.Write("tonight.010", "tonight's database");
         std::filesystem::rename(dir.path("tonight.010"), dir.path("db.010"));
       },
       CheckedDelete::NotTheFileRead, "tonight's database"},
      {"rewritten in place, longer",
       [](const TempDir& dir) { std::ofstream(dir.path("db.010"), std::ios::app) << " and more"; },
       CheckedDelete::NotTheFileRead, "piece bytes and more"},
      {"removed by someone else",
       [](const TempDir& dir) { std::filesystem::remove(dir.path("db.010")); }, CheckedDelete::Gone,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("db.010", "piece bytes");
    // The stamp is taken before the case's change runs, so every change falls between the read and
    // the delete.
    const FileStamp read = File::OpenRead(dir.path("db.010")).Stamp();
    c.change(dir);
    // The delete is given the stamp from before the change, not a fresh one, so only the file that
    // was read may match it.
    const CheckedDeleteResult result = DeleteIfUnchanged(dir.path("db.010"), read);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.left_at, "");
    EXPECT_EQ(dir.Exists("db.010"), !c.left.empty());
    if (!c.left.empty()) {
      EXPECT_EQ(dir.Read("db.010"), c.left);
    }
    // The expected count is zero when the name is gone and one otherwise. In the renamed case the
    // rename used up tonight.010, so only db.010 remains.
    EXPECT_EQ(EntriesIn(dir), c.left.empty() ? 0u : 1u);
  }
}

TEST(DeleteIfUnchanged, AFolderThatCannotChangeKeepsTheFile) {
  TempDir dir;
  dir.Write("db.000", "piece bytes");
  const FileStamp read = File::OpenRead(dir.path("db.000")).Stamp();
  testing::UnmodifiableFolder locked(dir.path(""));
  // When the lock cannot be applied, the test is skipped rather than failed.
  if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made unchangeable here";
  EXPECT_EQ(DeleteIfUnchanged(dir.path("db.000"), read).outcome, CheckedDelete::Failed);
  // A failed delete must leave the bytes exactly as they were read.
  EXPECT_EQ(dir.Read("db.000"), "piece bytes");
}

}  // namespace
}  // namespace vornadel
