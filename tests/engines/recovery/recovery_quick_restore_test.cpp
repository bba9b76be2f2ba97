// The restore of a set with pieces missing first takes the pieces present and the parity as
// sound without reading them: the missing pieces alone are lost. Where that is wrong, the restore
// gives up at the first unit that differs, with no output and nothing deleted, and the full
// assessment then finds the damage and restores the set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/recovery/payload_stream.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_restore.h"
#include "engines/recovery/recovery_set_fixture.h"
#include "support/folder_names.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;

class QuickRecoveryRestore : public testing::RecoverySetTest {
 public:
  void SetUp() override { MakeSet(); }
  // The set in set/ and an empty out/, made anew.
  void MakeSet() {
    fs::remove_all(dir.path("set"));
    fs::remove_all(dir.path("out"));
    // Six pieces, two recovery files.
    ASSERT_EQ(SplitSource(RecoverySplit("data", 100'000, 5), 600'000, 31).result, 0);
    ASSERT_TRUE(dir.Exists("set/data.r02_.vrec"));
    params = RestoreIntoOut();
    params.delete_after_use = true;
  }
  void Flip(const std::string& name, size_t at) {
    std::string bytes = dir.Read(name);
    bytes[at] ^= 0x5A;
    dir.Write(name, bytes);
  }
  size_t FilesInSet() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path("set")), {}));
  }

  RecoveryRestoreParams params;
};

TEST_F(QuickRecoveryRestore, TakesOnlyTheMissingPiecesAsLostAndRestoresThem) {
  fs::remove(dir.path("set/data.002"));
  const SetRecovery quick = AssumeSurvivorsSound(dir.path("set"), "data", nullptr);
  ASSERT_TRUE(quick.repairable());
  EXPECT_TRUE(quick.survivors_assumed_sound);
  EXPECT_EQ(quick.missing, std::vector<size_t>{2});
  EXPECT_TRUE(quick.damaged.empty());
  const RecoveryRestoreResult result =
      RestoreWithRecovery(quick, params, progress, messages, prompt);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
}

// A damaged piece or damaged parity the quick form did not read: the restore stops with nothing
// under the output's name or beside it and nothing deleted; the full assessment restores the set.
TEST_F(QuickRecoveryRestore, DamageFoundOnTheWayLeavesNothingAndTheFullAssessmentRestores) {
  // The shards are 26 units of 4 KiB; the missing last piece (stream bytes 500,000 on) is lost
  // in every codeword but unit 17.
  struct Case {
    const char* what;
    const char* damaged_file;
    size_t from_end;  // where the flipped byte lies, counted from the file's end
  };
  const std::vector<Case> cases = {
      {"a piece present damaged where it is a source of the rebuilding", "set/data.004", 50'000},
      // Stream byte 70,000: unit 17 of the first shard, in no rebuilt codeword. Only the check
      // of the bytes read finds it.
      {"a piece present damaged where nothing is rebuilt", "set/data.000", 30'000},
      {"the parity that rebuilds the missing piece damaged", "set/data.r01_.vrec", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSet();
    fs::remove(dir.path("set/data.005"));
    Flip(c.damaged_file, dir.Read(c.damaged_file).size() - c.from_end);
    const size_t files = FilesInSet();

    const SetRecovery quick = AssumeSurvivorsSound(dir.path("set"), "data", nullptr);
    ASSERT_TRUE(quick.repairable());
    ASSERT_EQ(quick.plan->description().coding.unit_size, 4096u);
    ASSERT_EQ(quick.plan->description().coding.shard_length, 26u * 4096);
    EXPECT_THROW(RestoreWithRecovery(quick, params, progress, messages, prompt), RecoveryDataError);
    EXPECT_TRUE(fs::is_empty(dir.path("out")));
    EXPECT_EQ(FilesInSet(), files);

    const SetRecovery full = AssessSetRecovery(dir.path("set"), "data", nullptr, progress);
    ASSERT_TRUE(full.repairable());
    EXPECT_FALSE(full.survivors_assumed_sound);
    const RecoveryRestoreResult result =
        RestoreWithRecovery(full, params, progress, messages, prompt);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(dir.Read("out/data.bin") == dir.Read("data.bin"));
  }
}

// A source named like one of its own pieces, restored into the set's folder with leave to
// replace: the output would be that piece, an input of the run. Nothing is written over it.
TEST_F(QuickRecoveryRestore, AnOutputThatWouldBeOneOfTheSetsFilesIsRefused) {
  fs::remove_all(dir.path("set"));
  SplitParams split = RecoverySplit("data", 100'000, 5);
  split.source_path = dir.path("data.003");
  ASSERT_EQ(SplitSource(split, 600'000, 31).result, 0);
  fs::remove(dir.path("set/data.001"));
  const std::string piece = dir.Read("set/data.003");
  const std::vector<std::string> before = testing::FolderNames(dir.path("set"));
  params.target_folder = dir.path("set") + "/";
  params.replace = true;

  const SetRecovery quick = AssumeSurvivorsSound(dir.path("set"), "data", nullptr);
  ASSERT_TRUE(quick.repairable());
  const RecoveryRestoreResult result =
      RestoreWithRecovery(quick, params, progress, messages, prompt);
  EXPECT_EQ(result.end, RecoveryRestoreEnd::OutputIsInput);
  EXPECT_TRUE(dir.Read("set/data.003") == piece);
  EXPECT_EQ(testing::FolderNames(dir.path("set")), before);
  ASSERT_FALSE(messages.shown.empty());
}

}  // namespace
}  // namespace vornadel
