// A cancel in the progress box during the long passes of the recovery files: making them at the
// end of a split, rebuilding lost bytes in a restore, re-making pieces in a repair. Each pass
// stops at the block it was cancelled at, leaves nothing of what it had begun, and says it was
// cancelled; what was there before it (the pieces, the log, the recovery files) stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_repair.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/recovery/split_recovery.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/folder_names.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::FolderNames;
using testing::PatternBytes;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::TempDir;

constexpr int64_t kPieceSize = 300 * 1024;
constexpr size_t kSourceSize = 3'000'000;  // ten pieces
constexpr int64_t kPieces = 10;

class RecoveryCancelTest : public ::testing::Test {
 public:
  void SetUp() override { dir.Write("data.bin", PatternBytes(kSourceSize, 17)); }

  SplitParams Params(const std::string& folder) const {
    SplitParams p;
    p.source_path = dir.path("data.bin");
    p.target_folder = dir.path(folder) + "/";
    p.base = "data";
    p.size_bound_a = kPieceSize;
    p.size_bound_b = kPieceSize;
    p.recovery_percent = 30;
    p.random = MakeSeededRandom(3);
    // Bands of one unit: the rest of each shard is read back after the pieces, block by block
    // (with the default, this set's parity would be taken whole with the pieces).
    p.recovery_band_memory = 3 * 4096;
    return p;
  }

  // A set in set/ with its recovery files, every Progress call of the split recorded.
  RecordingProgress SplitSet() {
    RecordingProgress progress;
    ScriptedMessages messages;
    const SplitResult split = SplitFile(Params("set"), progress, messages);
    EXPECT_EQ(split.result, 0);
    return progress;
  }

  SetRecovery Assess() {
    RecordingProgress progress;
    return AssessSetRecovery(dir.path("set"), "data", nullptr, progress);
  }

  TempDir dir;
};

// The split's pass over the pieces for the recovery files stops at the block it was cancelled at:
// no recovery file is left, not even one cut short, while the pieces and their complete log stay.
TEST_F(RecoveryCancelTest, ASplitCancelledWhileTheRecoveryFilesAreMadeKeepsOnlyThePieces) {
  const RecordingProgress whole = SplitSet();
  const int64_t recovery_blocks = static_cast<int64_t>(whole.calls.size()) - kPieces;
  ASSERT_GT(recovery_blocks, 3);  // the recovery pass asks after each of its blocks
  // The pass has a box of its own, with its title and its range in KiB.
  EXPECT_EQ(whole.executes, 2);
  EXPECT_EQ(whole.finishes, 2);
  EXPECT_EQ(whole.title, kRecoveryWritingTitle);
  EXPECT_GT(whole.maximum, 0);
  EXPECT_LE(whole.calls.back().position, whole.maximum);

  RecordingProgress progress;
  progress.cancel_at_call = kPieces + 2;  // the third block of the recovery pass
  ScriptedMessages messages;
  SplitParams p = Params("cancelled");
  p.crc32_list_mode = Crc32ListMode::kAutomatic;
  const SplitResult split = SplitFile(p, progress, messages);
  EXPECT_EQ(split.result, 1);
  EXPECT_TRUE(split.cancelled);
  EXPECT_EQ(split.pieces_written, kPieces);
  EXPECT_EQ(progress.calls.size(), static_cast<size_t>(kPieces + 3));
  EXPECT_EQ(progress.finishes, 2);  // the pieces' box, then the recovery pass's
  std::vector<std::string> expected;
  for (int i = 0; i < kPieces; ++i) expected.push_back("data.00" + std::to_string(i));
  expected.push_back("data.log");
  EXPECT_EQ(FolderNames(dir.path("cancelled")), expected);  // no recovery file, no CRC32 list
  for (int i = 0; i < kPieces; ++i) {
    const std::string name = "data.00" + std::to_string(i);
    EXPECT_EQ(dir.Read("cancelled/" + name), dir.Read("set/" + name)) << name;
  }
  EXPECT_NE(dir.Read("cancelled/data.log").find("[FileCRC]"), std::string::npos);
}

// A cancel while the pieces are written, their parity being taken as they go: the pieces done so
// far and the log's rows stay (the piece just written without its row, as in every split), and
// no recovery file was begun; with the default band, which takes the whole parity with the
// pieces, as well.
TEST_F(RecoveryCancelTest, ASplitCancelledWhileThePiecesAreWrittenBeginsNoRecoveryFile) {
  for (size_t band_memory : {size_t{3 * 4096}, size_t{0}}) {
    SCOPED_TRACE(band_memory);
    RecordingProgress progress;
    progress.cancel_at_call = 4;  // after the fifth piece
    ScriptedMessages messages;
    SplitParams p = Params("cancelled" + std::to_string(band_memory));
    p.recovery_band_memory = band_memory;
    p.crc32_list_mode = Crc32ListMode::kAutomatic;
    const SplitResult split = SplitFile(p, progress, messages);
    EXPECT_EQ(split.result, 1);
    EXPECT_TRUE(split.cancelled);
    EXPECT_EQ(split.pieces_written, 4);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_EQ(FolderNames(dir.path("cancelled" + std::to_string(band_memory))),
              (std::vector<std::string>{"data.000", "data.001", "data.002", "data.003", "data.004",
                                        "data.log"}));
    const std::string log = dir.Read("cancelled" + std::to_string(band_memory) + "/data.log");
    EXPECT_NE(log.find("data.003,"), std::string::npos);
    EXPECT_EQ(log.find("data.004,"), std::string::npos);
    EXPECT_EQ(log.find("[FileCRC]"), std::string::npos);
  }
}

// The assessment reads every parity unit and every piece present in the progress box, asking
// after each block: a cancel ends it there, with nothing said about the set and nothing written.
TEST_F(RecoveryCancelTest, AnAssessmentRunsInTheProgressBoxAndStopsWhereItWasCancelled) {
  SplitSet();
  std::filesystem::remove(dir.path("set/data.004"));
  const std::vector<std::string> before = FolderNames(dir.path("set"));
  RecordingProgress whole;
  const SetRecovery assessed = AssessSetRecovery(dir.path("set"), "data", nullptr, whole);
  ASSERT_TRUE(assessed.repairable());
  EXPECT_FALSE(assessed.cancelled);
  EXPECT_EQ(whole.title, kAssessingTitle);
  EXPECT_EQ(whole.executes, 1);
  EXPECT_EQ(whole.finishes, 1);
  ASSERT_GT(whole.calls.size(), 5u);
  for (int64_t cancel_at : {int64_t{0}, int64_t{3}, static_cast<int64_t>(whole.calls.size()) - 1}) {
    SCOPED_TRACE(cancel_at);
    RecordingProgress progress;
    progress.cancel_at_call = cancel_at;
    const SetRecovery recovery = AssessSetRecovery(dir.path("set"), "data", nullptr, progress);
    EXPECT_TRUE(recovery.cancelled);
    EXPECT_FALSE(recovery.repairable());
    EXPECT_EQ(progress.calls.size(), static_cast<size_t>(cancel_at + 1));
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_EQ(FolderNames(dir.path("set")), before);
  }
}

// A restore that rebuilds a lost piece stops at the block it was cancelled at: no output, not
// even under its hidden name, and nothing deleted although it was asked to delete.
TEST_F(RecoveryCancelTest, ARestoreCancelledWhileRebuildingWritesAndDeletesNothing) {
  SplitSet();
  std::filesystem::remove(dir.path("set/data.004"));
  const std::vector<std::string> before = FolderNames(dir.path("set"));
  const SetRecovery recovery = Assess();
  ASSERT_TRUE(recovery.repairable());
  std::filesystem::create_directories(dir.path("out"));
  RecoveryRestoreParams params;
  params.piece_folder = dir.path("set") + "/";
  params.target_folder = dir.path("out") + "/";
  params.delete_after_use = true;

  for (int64_t cancel_at : {0, 3, 8}) {  // at the first block and at later ones
    SCOPED_TRACE(cancel_at);
    RecordingProgress progress;
    progress.cancel_at_call = cancel_at;
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    const RecoveryRestoreResult result =
        RestoreWithRecovery(recovery, params, progress, messages, prompt);
    EXPECT_EQ(result.end, RecoveryRestoreEnd::Cancelled);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.deleted, 0);
    EXPECT_EQ(progress.calls.size(), static_cast<size_t>(cancel_at + 1));
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(FolderNames(dir.path("out")).empty());
    EXPECT_EQ(FolderNames(dir.path("set")), before);
  }

  // Not cancelled, the same restore goes on past those blocks to the end.
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  const RecoveryRestoreResult result =
      RestoreWithRecovery(recovery, params, progress, messages, prompt);
  ASSERT_TRUE(result.ok());
  EXPECT_GT(progress.calls.size(), 9u);
  EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
}

// A repair stops at the block it was cancelled at: no piece made, none under a hidden name, no
// damaged piece moved aside.
TEST_F(RecoveryCancelTest, ARepairCancelledWhileRebuildingMakesNoPiece) {
  SplitSet();
  std::filesystem::remove(dir.path("set/data.002"));
  std::string damaged = dir.Read("set/data.007");
  damaged[damaged.size() - 100] ^= 0x5A;
  dir.Write("set/data.007", damaged);
  const std::vector<std::string> before = FolderNames(dir.path("set"));
  const SetRecovery recovery = Assess();
  ASSERT_TRUE(recovery.repairable());
  RepairParams params;
  params.piece_folder = dir.path("set") + "/";
  params.output_folder = params.piece_folder;

  RecordingProgress progress;
  progress.cancel_at_call = 1;
  ScriptedMessages messages;
  const RepairResult result = RepairSet(recovery, params, progress, messages);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.made.empty());
  EXPECT_TRUE(result.kept_aside.empty());
  EXPECT_EQ(progress.calls.size(), 2u);
  EXPECT_EQ(progress.finishes, 1);
  EXPECT_EQ(FolderNames(dir.path("set")), before);
  EXPECT_EQ(dir.Read("set/data.007"), damaged);

  RecordingProgress whole;
  const RepairResult repaired = RepairSet(recovery, params, whole, messages);
  ASSERT_TRUE(repaired.ok());
  EXPECT_GT(whole.calls.size(), 2u);
  EXPECT_EQ(repaired.made, (std::vector<std::string>{"data.002", "data.007"}));
}

}  // namespace
}  // namespace vornadel
