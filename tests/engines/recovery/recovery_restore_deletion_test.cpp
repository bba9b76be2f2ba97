// A restore from the recovery files that deletes the set once the output matches deletes only
// the files it read: a file renamed over a piece's or a recovery file's name after that file was
// read is kept, counted, and named at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/recovery/recovery_set_fixture.h"
#include "engines/restore/restore_engine.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using RecoveryRestoreDeletion = testing::RecoverySetTest;

constexpr size_t kSourceSize = 600'000;  // six pieces

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RecoveryRestoreDeletion, OnlyTheFilesThatWereReadAreDeleted) {
  ASSERT_EQ(SplitSource(RecoverySplit("data", 100'000, 4), kSourceSize, 23).result, 0);
  ASSERT_TRUE(dir.Exists("set/data.r01_.vrec"));
  fs::remove(dir.path("set/data.003"));
  const size_t files = FilesIn(dir.path("set")).size();

  const SetRecovery recovery = AssessSetRecovery(dir.path("set"), "data", nullptr, progress);
  ASSERT_TRUE(recovery.repairable());
  RecoveryRestoreParams params = RestoreIntoOut();
  params.delete_after_use = true;

  // With the last bytes of the output, once every file of the set was read, two other files are
  // renamed over a piece's and a recovery file's names.
  bool swapped = false;
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t n) {
    if (!swapped && path.rfind(dir.path("out"), 0) == 0 && offset + n == kSourceSize) {
      swapped = true;
      dir.Write("set/tonight.db", "tonight's database");
      fs::rename(dir.path("set/tonight.db"), dir.path("set/data.000"));
      dir.Write("set/notes.txt", "notes");
      fs::rename(dir.path("set/notes.txt"), dir.path("set/data.r01_.vrec"));
    }
    return 0;
  });
  const RecoveryRestoreResult result =
      RestoreWithRecovery(recovery, params, progress, messages, prompt);
  File::SetWriteFaultForTesting(nullptr);
  ASSERT_TRUE(swapped);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
  // The divide log is not one of the files the restore reads: it stays in any case.
  EXPECT_EQ(FilesIn(dir.path("set")),
            (std::vector<std::string>{"data.000", "data.log", "data.r01_.vrec"}));
  EXPECT_EQ(dir.Read("set/data.000"), "tonight's database");
  EXPECT_EQ(dir.Read("set/data.r01_.vrec"), "notes");
  EXPECT_EQ(result.deleted, static_cast<int64_t>(files) - 3);
  EXPECT_EQ(result.kept, 2);
  EXPECT_EQ(KeptFilesText(result.kept, result.first_kept, result.kept_aside),
            "削除できなかった分割ファイルが 2 個あります（" + result.first_kept + " ほか）");
  EXPECT_TRUE(result.first_kept == "data.000" || result.first_kept == "data.r01_.vrec")
      << result.first_kept;
}

}  // namespace
}  // namespace vornadel
