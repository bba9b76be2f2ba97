// A restore while deleting of a set split with recovery files: interrupted, it leaves every
// recovery file; resumed to its end, it deletes them as the uninterrupted run does, those renamed
// too, and never the recovery files of another set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/recovery/recovery_restart.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_resume.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::ParsePiece;
using testing::PatternBytes;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::TempDir;

SplitParams SplitOf(const TempDir& dir, const std::string& source, const std::string& base) {
  SplitParams p;
  p.source_path = dir.path(source);
  p.target_folder = dir.path("set") + "/";
  p.base = base;
  p.size_bound_a = 10'000;
  p.size_bound_b = 10'000;
  p.recovery_percent = 30;
  p.random = MakeSeededRandom(4);
  return p;
}

TEST(ResumeWithRecoveryTest, AResumedRestoreWhileDeletingDeletesTheRecoveryFilesAtItsEnd) {
  TempDir dir;
  dir.Write("data.bin", PatternBytes(95'000, 9));  // ten pieces
  dir.Write("other.bin", PatternBytes(30'000, 10));
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  ASSERT_EQ(SplitFile(SplitOf(dir, "data.bin", "data"), progress, messages).result, 0);
  ASSERT_EQ(SplitFile(SplitOf(dir, "other.bin", "other"), progress, messages).result, 0);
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
  RecordingProgress stopping;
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
