// A restore while deleting of a set split with recovery files: interrupted, it leaves every
// recovery file; resumed to its end, it deletes them as the uninterrupted run does, those renamed
// too, and never the recovery files of another set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/recovery/recovery_restart.h"
#include "engines/recovery/recovery_set_fixture.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::ParsePiece;
using ResumeWithRecoveryTest = testing::RecoverySetTest;

TEST_F(ResumeWithRecoveryTest, AResumedRestoreWhileDeletingDeletesTheRecoveryFilesAtItsEnd) {
  ASSERT_EQ(SplitSource(RecoverySplit("data", 10'000, 4), 95'000, 9).result, 0);  // ten pieces
  ASSERT_EQ(SplitSource(RecoverySplit("other", 10'000, 4), 30'000, 10).result, 0);
  ASSERT_TRUE(dir.Exists("set/data.r02_.vrec"));
  int recovery_files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path("set"))) {
    if (entry.path().filename().string().rfind("data.r", 0) == 0) ++recovery_files;
  }
  fs::rename(dir.path("set/data.r02_.vrec"), dir.path("set/parity.bin"));
  fs::create_directories(dir.path("out"));

  RestoreParams params;
  params.parts = FileNameParts{dir.path("set") + "/", "data", "000", ""};
  params.target_folder = dir.path("out") + "/";
  params.delete_after_use = true;
  params.reference = ParsePiece(dir.Read("set/data.000")).header;
  testing::RecordingProgress stopping;
  stopping.cancel_at_call = 3;
  const RestoreResult stopped = RestoreFile(params, stopping, messages, prompt);
  ASSERT_EQ(stopped.end, RestoreEnd::Cancelled);
  ASSERT_GT(stopped.pieces_deleted, 0);
  EXPECT_EQ(stopped.recovery_files_deleted, 0);
  EXPECT_TRUE(dir.Exists("set/data.r01_.vrec"));
  EXPECT_TRUE(dir.Exists("set/parity.bin"));
  // The record of the restore while deleting is there: a resume continues it.
  EXPECT_FALSE(RestartFromRecovery(dir.path("set/data.009"), params.target_folder).has_value());

  ResumeParams resume;
  resume.piece_path = dir.path("set/data.009");
  resume.target_folder = params.target_folder;
  resume.delete_after_use = true;
  const ResumeResult resumed = ResumeRestore(resume, progress, messages, prompt);
  ASSERT_TRUE(resumed.done());
  EXPECT_EQ(resumed.restore.recovery_files_deleted, recovery_files);
  EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path("set"))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("data", 0) == 0 || name == "parity.bin") left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{"data.log"});
  EXPECT_TRUE(dir.Exists("set/other.r01_.vrec"));
  EXPECT_TRUE(dir.Exists("set/other.000"));
}

}  // namespace
}  // namespace vornadel
