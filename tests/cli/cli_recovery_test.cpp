// Sets split with recovery files, run through vornadel-cli as a user would: the check says
// whether the set can be repaired, the restore rebuilds what is lost within the recovery files'
// capacity and writes nothing beyond it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "common/birth_time.h"
#include "engines/restore/partial_record.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::Contains;
using testing::FilesIn;
using testing::RandomBytes;
using testing::RunCli;
using testing::TempDir;

// The exit status of a check that found bad or missing pieces the recovery files repair.
constexpr int kRepairableStatus = 5;

class CliRecoveryTest : public ::testing::Test {
 public:
  void SetUp() override {
    source = RandomBytes(600'000, 21);
    dir.Write("src.bin", source);
    dir.Write("answer.txt", "secret\n");
  }
  CliRun Cli(const std::vector<std::string>& args) const { return RunCli(dir.folder(), args); }

  // Splits src.bin into pieces/ (60 to 80 KB: eight to ten pieces) with 30 % recovery; returns
  // the number of recovery files written.
  int SplitWithRecovery(const std::vector<std::string>& extra = {}) {
    fs::remove_all(dir.path("pieces"));
    fs::remove_all(dir.path("out"));
    std::vector<std::string> args = {"split", "src.bin", "-o",         "pieces",
                                     "-s",    "60-80",   "--recovery", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    int files = 0;
    for (const std::string& name : FilesIn(dir.path("pieces"))) {
      if (name.size() > 5 && name.substr(name.size() - 5) == ".vrec") ++files;
    }
    return files;
  }
  // The number of pieces in pieces/ (src.000 and on, the lost ones not counted).
  int32_t PieceCount() const {
    int32_t pieces = 0;
    for (const std::string& name : FilesIn(dir.path("pieces"))) {
      if (name.size() == 7 && name.starts_with("src.0")) ++pieces;
    }
    return pieces;
  }
  // What a run of src.bin's set of `pieces` pieces that was killed leaves beside output (a path
  // under the temporary folder): `bytes` under the hidden name, and the record naming it.
  void WriteKilledOutput(const std::string& output, const std::string& hidden,
                         const std::string& bytes, int32_t pieces) {
    const std::string path = fs::path(output).parent_path().string() + "/" + hidden;
    dir.Write(path, bytes);
    PartialRecord killed;
    killed.set = {Cp932String("src.bin"), static_cast<int64_t>(source.size()), pieces};
    killed.hidden_name = hidden;
    killed.identity = *IdentityOf(dir.path(path));
    killed.created = EntryBirthTime(dir.path(path));
    dir.Write(PartialRecordPath(output), *FormatPartialRecord(killed));
  }
  void Flip(const std::string& name, size_t from_end) {
    std::string bytes = dir.Read(name);
    bytes[bytes.size() - from_end] ^= 0x5A;
    dir.Write(name, bytes);
  }

  // Flips a byte in every 4 KiB of a recovery file's parity (from the parity offset, bytes 16 to
  // 23 of the file): every parity unit it holds is damaged, its metadata stays sound.
  void DamageAllParity(const std::string& name) {
    std::string bytes = dir.Read(name);
    uint64_t parity_offset = 0;
    for (int i = 7; i >= 0; --i) {
      parity_offset = parity_offset << 8 | static_cast<uint8_t>(bytes[16 + static_cast<size_t>(i)]);
    }
    ASSERT_LT(parity_offset, bytes.size());
    for (size_t at = parity_offset; at < bytes.size(); at += 4096) bytes[at] ^= 0x5A;
    dir.Write(name, bytes);
  }

  TempDir dir;
  std::string source;
};

TEST_F(CliRecoveryTest, SplitListsTheRecoveryFilesAndASoundSetNeedsNone) {
  const int files = SplitWithRecovery();
  ASSERT_GE(files, 2);
  EXPECT_TRUE(dir.Exists("pieces/src.r01_.vrec"));
  const std::string list = dir.Read("pieces/src.crc");
  EXPECT_TRUE(Contains(list, "src.r01_.vrec  ")) << list;
  EXPECT_FALSE(Contains(dir.Read("pieces/src.log"), ".vrec"));
  EXPECT_EQ(Cli({"check", "pieces/src.000"}).status, 0);
  // The recovery files may even be damaged: a sound set is restored without them.
  Flip("pieces/src.r01_.vrec", 10);
  const CliRun restore = Cli({"restore", "pieces/src.000", "-o", "out"});
  ASSERT_EQ(restore.status, 0) << restore.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
  // Restored while deleting, the set goes with its recovery files once the output matches.
  const CliRun deleting = Cli({"restore", "pieces/src.000", "-o", "out", "--delete", "-y"});
  ASSERT_EQ(deleting.status, 0) << deleting.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
  EXPECT_EQ(FilesIn(dir.path("pieces")), (std::vector<std::string>{"src.crc", "src.log"}));
}

// Every loss within the capacity (one recovery file per lost or damaged piece): the check says it
// is repairable and the restore gives the source byte for byte.
TEST_F(CliRecoveryTest, LossesWithinCapacityAreRestoredByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> split_options;
    std::function<void(CliRecoveryTest&)> lose;
    std::vector<std::string> restore_options;
  };
  const std::vector<Case> cases = {
      {"one piece missing",
       {},
       [](CliRecoveryTest& t) { fs::remove(t.dir.path("pieces/src.003")); },
       {}},
      {"two pieces damaged",
       {},
       [](CliRecoveryTest& t) {
         t.Flip("pieces/src.002", 100);
         t.Flip("pieces/src.005", 5000);
       },
       {}},
      {"a piece missing and a recovery file damaged",
       {},
       [](CliRecoveryTest& t) {
         fs::remove(t.dir.path("pieces/src.001"));
         t.Flip("pieces/src.r01_.vrec", 20);
       },
       {}},
      // Pieces present and parity are first taken as sound: the damage found on the way sends
      // the set to the full assessment.
      {"a piece missing and another damaged",
       {},
       [](CliRecoveryTest& t) {
         fs::remove(t.dir.path("pieces/src.003"));
         t.Flip("pieces/src.006", 3000);
       },
       {}},
      {"a piece missing and all parity of the first recovery file damaged",
       {},
       [](CliRecoveryTest& t) {
         fs::remove(t.dir.path("pieces/src.002"));
         t.DamageAllParity("pieces/src.r01_.vrec");
       },
       {}},
      {"the protected first piece damaged",
       {"--question", "q?", "--answer-file", "answer.txt"},
       [](CliRecoveryTest& t) { t.Flip("pieces/src.000", 1000); },
       {"--answer-file", "answer.txt"}},
      {"the protected first piece lost",
       {"--question", "q?", "--answer-file", "answer.txt"},
       [](CliRecoveryTest& t) { fs::remove(t.dir.path("pieces/src.000")); },
       {"--answer-file", "answer.txt"}},
      {"a piece missing, restored while deleting",
       {},
       [](CliRecoveryTest& t) { fs::remove(t.dir.path("pieces/src.004")); },
       {"--delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(SplitWithRecovery(c.split_options), 2);
    c.lose(*this);
    const CliRun check = Cli({"check", "pieces/src.000"});
    EXPECT_EQ(check.status, kRepairableStatus) << check.out << check.err;
    EXPECT_TRUE(Contains(check.err, "リカバリファイルで修復できます")) << check.err;
    std::vector<std::string> args = {"restore", "pieces/src.000", "-o", "out"};
    args.insert(args.end(), c.restore_options.begin(), c.restore_options.end());
    const CliRun restore = Cli(args);
    ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_EQ(restore.out, dir.path("out/src.bin") + "\n");
    EXPECT_TRUE(dir.Read("out/src.bin") == source);
    EXPECT_EQ(FilesIn(dir.path("out")), std::vector<std::string>{"src.bin"});
    if (c.restore_options == std::vector<std::string>{"--delete"}) {
      for (const std::string& name : FilesIn(dir.path("pieces"))) {
        EXPECT_TRUE(name == "src.log" || name == "src.crc") << name << " was not deleted";
      }
    }
  }
}

// More lost than the recovery files make up for: the check says how much more is needed, the
// restore refuses with nothing written in its folder and every file of the set kept.
TEST_F(CliRecoveryTest, LossesBeyondCapacityAreRefusedWithNothingWritten) {
  const int files = SplitWithRecovery();
  ASSERT_GE(files, 2);
  for (int i = 1; i <= files + 1; ++i) fs::remove(dir.path("pieces/src.00" + std::to_string(i)));
  const std::vector<std::string> left = FilesIn(dir.path("pieces"));
  const CliRun check = Cli({"check", "pieces/src.000"});
  EXPECT_EQ(check.status, 1) << check.out << check.err;
  EXPECT_TRUE(Contains(check.out, "修復にはさらにリカバリファイル 1 個")) << check.out;
  EXPECT_TRUE(Contains(check.err, "リカバリファイルでは修復できません")) << check.err;
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--delete"}}) {
    std::vector<std::string> args = {"restore", "pieces/src.000", "-o", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun restore = Cli(args);
    EXPECT_EQ(restore.status, 1) << restore.out << restore.err;
    EXPECT_TRUE(Contains(restore.err, "修復にはさらにリカバリファイル 1 個")) << restore.err;
    EXPECT_TRUE(!dir.Exists("out") || FilesIn(dir.path("out")).empty());
    EXPECT_EQ(FilesIn(dir.path("pieces")), left);
  }
  const CliRun repair = Cli({"repair", "pieces/src.000"});
  EXPECT_EQ(repair.status, 1);
  EXPECT_TRUE(Contains(repair.err, "修復にはさらにリカバリファイル 1 個")) << repair.err;
  EXPECT_EQ(FilesIn(dir.path("pieces")), left);
}

// A set whose pieces were renamed to random names at the split, its recovery files renamed by
// hand since: check finds them by what they hold and says the lost piece can be repaired, and
// the restore started from any piece gives the source back.
TEST_F(CliRecoveryTest, ARenamedSetIsRepairedThroughRecoveryFilesFoundByContent) {
  ASSERT_GE(SplitWithRecovery({"--rename", "6"}), 2);
  std::vector<std::string> pieces;
  int renamed = 0;
  for (const std::string& name : FilesIn(dir.path("pieces"))) {
    if (name.size() > 5 && name.substr(name.size() - 5) == ".vrec") {
      fs::rename(dir.path("pieces/" + name), dir.path("pieces/parity" + std::to_string(++renamed)));
    } else if (name != "src.log" && name != "src.crc") {
      pieces.push_back(name);
    }
  }
  ASSERT_GE(pieces.size(), 8u);
  // The first piece is the one that ends in .000; another one is lost.
  const auto first = std::find_if(pieces.begin(), pieces.end(), [](const std::string& name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".000";
  });
  ASSERT_NE(first, pieces.end());
  const std::string lost = *first == pieces[0] ? pieces[1] : pieces[0];
  fs::remove(dir.path("pieces/" + lost));
  const CliRun check = Cli({"check", "pieces/" + *first});
  EXPECT_EQ(check.status, kRepairableStatus) << check.out << check.err;
  EXPECT_TRUE(Contains(check.out, "リカバリファイル: " + std::to_string(renamed) + " 個"))
      << check.out;
  const CliRun restore = Cli({"restore", "pieces/" + *first, "-o", "out"});
  ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
}

// A restore from the recovery files deletes nothing before its end, so a resume of one that was
// interrupted runs it again as a whole, as the uninterrupted run would: the source back, then
// every piece and recovery file deleted. The partial output that the killed run left under a
// hidden name, with its record, goes; a file of the user's of the same shape stays.
TEST_F(CliRecoveryTest, AResumeOfARestoreFromTheRecoveryFilesRunsItWhole) {
  ASSERT_GE(SplitWithRecovery(), 2);
  const int32_t pieces = PieceCount();
  fs::remove(dir.path("pieces/src.004"));
  fs::create_directories(dir.path("out"));
  WriteKilledOutput("out/src.bin", ".src.bin.1a-2b-3.part", source.substr(0, 100'000), pieces);
  dir.Write("out/.src.bin.1a-2b-4.part", "the user's");
  const CliRun restore = Cli({"restore", "pieces/src.002", "--resume", "--delete", "-o", "out"});
  ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(dir.Read("out/src.bin") == source);
  EXPECT_EQ(FilesIn(dir.path("out")),
            (std::vector<std::string>{".src.bin.1a-2b-4.part", "src.bin"}));
  EXPECT_EQ(FilesIn(dir.path("pieces")), (std::vector<std::string>{"src.crc", "src.log"}));
}

// repair re-makes the lost first piece, a piece with a damaged payload and one with a damaged
// header byte for byte; the damaged files are kept aside, never replaced.
TEST_F(CliRecoveryTest, RepairRemakesPlainPiecesByteForByte) {
  ASSERT_GE(SplitWithRecovery(), 2);
  std::vector<std::string> names;
  for (const std::string& name : FilesIn(dir.path("pieces"))) {
    if (name.rfind("src.0", 0) == 0) names.push_back(name);
  }
  std::vector<std::string> originals;
  for (const std::string& name : names) originals.push_back(dir.Read("pieces/" + name));
  fs::remove(dir.path("pieces/src.000"));
  Flip("pieces/src.005", 3000);
  std::string seventh = dir.Read("pieces/src.007");
  seventh[10] ^= 0x01;  // inside the header
  dir.Write("pieces/src.007", seventh);

  const CliRun run = Cli({"repair", "pieces/src.000"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "src.000\nsrc.005\nsrc.007\n")) << run.out;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(dir.Read("pieces/" + names[i]) == originals[i]) << names[i];
  }
  int kept = 0;
  for (const std::string& name : FilesIn(dir.path("pieces"))) {
    if (name.size() > 8 && name.substr(name.size() - 8) == ".damaged") ++kept;
  }
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(Cli({"check", "pieces/src.000"}).status, 0);
}

// The piece that a killed repair left under a hidden name with its record, complete, goes before
// the next repair looks at the set (it would pass for the lost piece renamed); the lost piece is
// re-made under its name, and a file of the user's of the same shape stays.
TEST_F(CliRecoveryTest, RepairRemovesTheHiddenPieceThatAKilledRepairLeft) {
  ASSERT_GE(SplitWithRecovery(), 2);
  const int32_t pieces = PieceCount();
  const std::string first = dir.Read("pieces/src.000");
  fs::remove(dir.path("pieces/src.000"));
  WriteKilledOutput("pieces/src.000", ".src.000.1a-2b-3.part", first, pieces);
  dir.Write("pieces/.src.000.1a-2b-4.part", "the user's");
  const std::vector<std::string> before = FilesIn(dir.path("pieces"));

  const CliRun run = Cli({"repair", "pieces/src.000"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "src.000\n")) << run.out;
  EXPECT_TRUE(dir.Read("pieces/src.000") == first);
  std::vector<std::string> after = before;
  after.erase(std::find(after.begin(), after.end(), ".src.000.1a-2b-3.part"));
  after.erase(std::find(after.begin(), after.end(), ".src.000.vornadel-partial"));
  after.insert(std::upper_bound(after.begin(), after.end(), "src.000"), "src.000");
  EXPECT_EQ(FilesIn(dir.path("pieces")), after);
  EXPECT_EQ(dir.Read("pieces/.src.000.1a-2b-4.part"), "the user's");
}

// A repair that cannot start fails with its refusal and writes nothing: a set without recovery
// files, or an output folder that cannot be made.
TEST_F(CliRecoveryTest, RepairThatCannotStartFails) {
  fs::create_directories(dir.path("plain"));
  dir.Write("plain/src.000", "no recovery file beside it");
  CliRun run = Cli({"repair", "plain/src.000", "-o", "made"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "リカバリファイルがありません")) << run.err;
  EXPECT_FALSE(dir.Exists("made"));

  ASSERT_GE(SplitWithRecovery(), 2);
  run = Cli({"repair", "pieces/src.000", "-o", "src.bin/out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "指定したフォルダを作ることができません")) << run.err;
}

// A disguised piece needs its image: without it the message names the image by size and
// CRC-16 and that piece is not made; with the image folder given it is made byte for byte.
TEST_F(CliRecoveryTest, RepairOfADisguisedPieceNeedsItsImage) {
  fs::create_directories(dir.path("images"));
  dir.Write("images/a.jpg", std::string("\xFF\xD8\xFF\xE0 camouflage image", 22));
  ASSERT_GE(SplitWithRecovery({"--ext", ".jpg", "--camouflage", "images"}), 2);
  const std::string original = dir.Read("pieces/src003.jpg");
  fs::remove(dir.path("pieces/src003.jpg"));
  CliRun run = Cli({"repair", "pieces/src000.jpg", "--camouflage", "elsewhere"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "src003.jpg: 偽装用の画像 (22 Bytes, CRC-16 ")) << run.err;
  EXPECT_FALSE(dir.Exists("pieces/src003.jpg"));
  run = Cli({"repair", "pieces/src000.jpg", "--camouflage", "images"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("pieces/src003.jpg") == original);
}

}  // namespace
}  // namespace vornadel
