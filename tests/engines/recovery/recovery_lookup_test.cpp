// A set whose files were renamed: pieces renamed at the split to random names, recovery files and
// pieces renamed again by hand afterwards. The recovery files are found by the set their heads
// name, the pieces by their headers, and the set is restored byte for byte; the recovery files of
// another set in the same folder are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/checked_delete.h"
#include "common/file.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/recovery/recovery_set_fixture.h"
#include "format/recovery_name.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::ParsePiece;

class RecoveryLookup : public testing::RecoverySetTest {
 protected:
  // Pieces of 20,000 to 30,000 bytes, renamed at the split to six random characters when
  // `renamed`.
  SplitParams LookupSplit(const std::string& base, uint64_t seed, bool renamed) const {
    SplitParams p = RecoverySplit(base, 20'000, seed);
    p.size_bound_b = 30'000;
    p.rename_length = renamed ? 6 : 0;
    return p;
  }
};

TEST_F(RecoveryLookup, FindsARenamedSetByContent) {
  const SplitResult split = SplitSource(LookupSplit("data", 1, true), 250'000, 5);
  ASSERT_EQ(split.result, 0);
  // Another set with recovery files in the same folder.
  ASSERT_EQ(SplitSource(LookupSplit("other", 2, true), 90'000, 6).result, 0);

  std::vector<std::string> pieces;  // of data.bin, by piece number
  std::vector<std::string> recovery;
  for (const std::string& name : split.names) {
    if (RecoveryFileNumber(name, "data")) {
      recovery.push_back(name);
    } else {
      pieces.push_back(name);
    }
  }
  std::sort(pieces.begin(), pieces.end(), [&](const std::string& a, const std::string& b) {
    return ParsePiece(dir.Read("set/" + a)).header.piece_number <
           ParsePiece(dir.Read("set/" + b)).header.piece_number;
  });
  ASSERT_GE(pieces.size(), 8u);
  ASSERT_GE(recovery.size(), 2u);
  const Header first = ParsePiece(dir.Read("set/" + pieces[0])).header;

  // Every recovery file renamed; two pieces renamed after the split (one swapped into another
  // piece's old name), one lost.
  std::vector<std::string> recovery_now;
  for (size_t i = 0; i < recovery.size(); ++i) {
    recovery_now.push_back(dir.path("set/parity-" + std::to_string(i)));
    fs::rename(dir.path("set/" + recovery[i]), recovery_now.back());
  }
  fs::rename(dir.path("set/" + pieces[2]), dir.path("set/renamed.bin"));
  fs::rename(dir.path("set/" + pieces[5]), dir.path("set/" + pieces[2]));
  fs::remove(dir.path("set/" + pieces[6]));

  EXPECT_EQ(FindRecoveryFiles(dir.path("set"), "data", &first), recovery_now);
  // Without a header, nothing under the set's names tells which set to look for.
  EXPECT_TRUE(FindRecoveryFiles(dir.path("set"), "data", nullptr).empty());

  const SetRecovery found = AssessSetRecovery(dir.path("set"), "data", &first, progress);
  ASSERT_TRUE(found.plan);
  ASSERT_EQ(found.piece_files.paths.size(), pieces.size());
  EXPECT_EQ(found.piece_files.paths[2], dir.path("set/renamed.bin"));
  EXPECT_EQ(found.piece_files.paths[5], dir.path("set/" + pieces[2]));
  EXPECT_EQ(found.piece_files.paths[0], dir.path("set/" + pieces[0]));
  EXPECT_EQ(found.missing, std::vector<size_t>{6});
  EXPECT_TRUE(found.damaged.empty());
  ASSERT_TRUE(found.repairable());

  const RecoveryRestoreResult restored =
      RestoreWithRecovery(found, RestoreIntoOut(), progress, messages, prompt);
  ASSERT_TRUE(restored.ok());
  EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
}

// Only the head of a file is read to tell the set it names: a file that starts as a recovery
// file of the set but is cut short of the length its preamble gives is not one, and a file that
// names another set is not either.
TEST_F(RecoveryLookup, TheHeadNamesTheSetOnlyForAFileOfItsFullLength) {
  ASSERT_EQ(SplitSource(LookupSplit("data", 3, false), 120'000, 7).result, 0);
  const std::string bytes = dir.Read("set/data.r01_.vrec");
  File whole = File::OpenRead(dir.path("set/data.r01_.vrec"));
  const auto name = ReadRecoverySetName(whole);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->source_name, Cp932String("data.bin"));
  EXPECT_EQ(name->source_size, 120'000);
  EXPECT_EQ(name->piece_count, ParsePiece(dir.Read("set/data.000")).header.piece_count);

  dir.Write("cut", bytes.substr(0, bytes.size() - 1));
  File cut = File::OpenRead(dir.path("cut"));
  EXPECT_FALSE(ReadRecoverySetName(cut).has_value());
  std::string damaged = bytes;
  damaged[20] ^= 1;  // inside the preamble
  dir.Write("damaged", damaged);
  File bad = File::OpenRead(dir.path("damaged"));
  EXPECT_FALSE(ReadRecoverySetName(bad).has_value());
  File piece = File::OpenRead(dir.path("set/data.000"));
  EXPECT_FALSE(ReadRecoverySetName(piece).has_value());
}

// The files found by their heads carry the stamps of the files read: a file renamed over one of
// their names afterwards is not the file that was read, and a deletion by that stamp keeps it.
TEST_F(RecoveryLookup, FilesFoundByTheirHeadsCarryTheStampsOfTheFilesRead) {
  ASSERT_EQ(SplitSource(LookupSplit("data", 4, false), 250'000, 8).result, 0);
  const Header set = ParsePiece(dir.Read("set/data.000")).header;
  const std::vector<FileAsRead> found = RecoveryFilesNamingSetAsRead(dir.path("set"), set);
  ASSERT_GE(found.size(), 2u);
  for (const FileAsRead& file : found) EXPECT_EQ(EntryStamp(file.path), file.stamp) << file.path;

  dir.Write("set/notes.txt", "notes");
  fs::rename(dir.path("set/notes.txt"), found[0].path);
  EXPECT_EQ(DeleteIfUnchanged(found[0].path, found[0].stamp).outcome,
            CheckedDelete::NotTheFileRead);
  EXPECT_EQ(dir.Read("set/" + fs::path(found[0].path).filename().string()), "notes");
  EXPECT_EQ(DeleteIfUnchanged(found[1].path, found[1].stamp).outcome, CheckedDelete::Deleted);
}

}  // namespace
}  // namespace vornadel
