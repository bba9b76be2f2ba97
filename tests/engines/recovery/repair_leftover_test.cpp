// A repair writes each piece it re-makes under a hidden name, with a record beside the piece's
// name. A repair killed part-way leaves both; the next repair of the same set into the same
// folder removes them before it looks at the set, and re-makes the pieces byte for byte. A file
// that no record proves to be such a leftover stays: a user's file of the same shape, a damaged
// piece kept aside by a repair, the leftover of another set, a file that a run still holds.
#include "engines/recovery/repair_leftovers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/birth_time.h"
#include "engines/recovery/recovery_assessment.h"
#include "engines/recovery/recovery_repair.h"
#include "engines/recovery/recovery_set_fixture.h"
#include "engines/recovery/repair_start.h"
#include "engines/restore/recorded_hidden_output.h"
#include "support/folder_names.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

// The progress box of a repair that calls `reached` once, at its first block of the piece named
// at_piece.
class HookedProgress : public RecordingProgress {
 public:
  HookedProgress(std::string at_piece, std::function<void()> reached)
      : line_("FileName : " + std::move(at_piece)), reached_(std::move(reached)) {}
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    if (title.starts_with("修復中") && l1 == line_ && reached_) {
      std::function<void()> reached = std::move(reached_);
      reached_ = nullptr;
      reached();
    }
    return RecordingProgress::Progress(position, l1, l2);
  }

 private:
  std::string line_;
  std::function<void()> reached_;
};

// The names among names that end with ending.
std::vector<std::string> Ending(const std::vector<std::string>& names, const std::string& ending) {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    if (name.ends_with(ending)) found.push_back(name);
  }
  return found;
}

// A repair as the command runs it: its start, the assessment of the set, the repair.
class RepairRunTest : public RecoverySetTest {
 protected:
  // Of the set in set/, into output ("" for the set's folder).
  RepairResult Repair(const std::string& output, ProgressSink& progress) {
    RepairRequest request;
    request.piece_path = dir.path("set/data.000");
    if (!output.empty()) request.output_folder = dir.path(output);
    const RepairStart start = StartRepair(request);
    EXPECT_TRUE(start.check.go);
    const Header* set = start.header ? &*start.header : nullptr;
    const SetRecovery recovery = AssessSetRecovery(start.parts.folder, start.parts.base,
                                                   start.recovery_files, set, progress);
    EXPECT_TRUE(recovery.repairable());
    return RepairSet(recovery, start.params, progress, messages);
  }
};

// Eight pieces of 600 KiB with recovery files in set/, data.003 lost and data.005 damaged:
// a repair re-makes data.003, then data.005.
class RepairLeftoverTest : public RepairRunTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SplitSource(RecoverySplit("data", 600 * 1024, 9), 8 * 600 * 1024 - 1000, 4).result,
              0);
    for (const std::string& name : kRemade) pieces_.push_back(dir.Read("set/" + name));
    damaged_ = pieces_[1];
    damaged_[damaged_.size() / 2] ^= 0x5A;
  }

  // The set's folder with its losses, and no output folder.
  void Lose() {
    fs::remove_all(dir.path("out"));
    for (const std::string& name : FolderNames(dir.path("set"))) {
      if (name.starts_with(".")) fs::remove(dir.path("set/" + name));
    }
    fs::remove(dir.path("set/data.003"));
    dir.Write("set/data.005", damaged_);
  }

  // What a repair leaves when the system kills it part-way: run in a child process that dies at
  // its first block of data.005, data.003 made and waiting for its name. Returns the two hidden
  // files, data.003's first.
  std::vector<std::string> KilledRun(const std::string& output) {
    const pid_t child = ::fork();
    if (child == 0) {
      HookedProgress dying("data.005", [] { ::raise(SIGKILL); });
      Repair(output, dying);
      ::_exit(3);  // never killed
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string folder = output.empty() ? "set" : output;
    const std::vector<std::string> left = FolderNames(dir.path(folder));
    EXPECT_EQ(
        Ending(left, ".vornadel-partial"),
        (std::vector<std::string>{".data.003.vornadel-partial", ".data.005.vornadel-partial"}));
    const std::vector<std::string> hidden = Ending(left, ".part");
    EXPECT_EQ(hidden.size(), 2u);
    if (hidden.size() != 2) return {};
    EXPECT_TRUE(hidden[0].starts_with(".data.003.") && hidden[1].starts_with(".data.005."));
    // data.003 complete, as large as the piece; data.005 begun.
    EXPECT_EQ(fs::file_size(dir.path(folder + "/" + hidden[0])), pieces_[0].size());
    EXPECT_GT(fs::file_size(dir.path(folder + "/" + hidden[1])), 0u);
    return hidden;
  }

  PartialRecord RecordBeside(const std::string& output_path) {
    const PartialRecordRead read = ReadPartialRecord(output_path);
    EXPECT_EQ(read.state, RecordState::Found);
    return read.record;
  }

  const std::vector<std::string> kRemade = {"data.003", "data.005"};
  std::vector<std::string> pieces_;  // their bytes as the split wrote them
  std::string damaged_;              // data.005 with a byte changed
};

TEST_F(RepairLeftoverTest, TheNextRepairRemovesWhatAKilledRepairLeft) {
  struct Row {
    const char* label;
    std::string output;  // "" for the set's folder
  };
  const Row rows[] = {
      // A complete piece left under a hidden name in the set's folder would pass for data.003
      // renamed, were it not removed before the set is looked at.
      {"into the set's folder", ""},
      {"into another folder", "out"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Lose();
    ASSERT_EQ(KilledRun(row.output).size(), 2u);
    const RepairResult result = Repair(row.output, progress);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.made, kRemade);
    const std::string folder = row.output.empty() ? "set" : row.output;
    for (size_t i = 0; i < kRemade.size(); ++i) {
      EXPECT_TRUE(dir.Read(folder + "/" + kRemade[i]) == pieces_[i]) << kRemade[i];
    }
    const std::vector<std::string> names = FolderNames(dir.path(folder));
    EXPECT_TRUE(Ending(names, ".part").empty());
    EXPECT_TRUE(Ending(names, ".vornadel-partial").empty());
    if (row.output.empty()) {
      // The damaged piece is kept aside, never removed.
      const std::vector<std::string> aside = Ending(names, ".damaged");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(aside[0].starts_with(".data.005."));
      EXPECT_TRUE(dir.Read("set/" + aside[0]) == damaged_);
    } else {
      EXPECT_EQ(names, kRemade);
      EXPECT_TRUE(dir.Read("set/data.005") == damaged_);
    }
  }
}

// Files that only look like the leftovers, or that cannot be proven to be them, stay; the repair
// runs all the same and removes the other piece's leftover.
TEST_F(RepairLeftoverTest, OnlyTheRecordedFilesOfThisSetGo) {
  // What a row leaves beside one piece: the file that must stay with its bytes, the record beside
  // that piece and whether it stays, and the other piece's leftover, which goes.
  struct Case {
    std::string kept;
    std::string record;
    bool record_stays;
    std::string gone;
  };
  struct Row {
    const char* label;
    // Turns what the killed run left (data.003's hidden file, then data.005's) into the case.
    std::function<Case(const std::vector<std::string>& hidden)> make;
  };
  const Row rows[] = {
      {"a user's file of the same shape beside a piece, no record",
       [&](const std::vector<std::string>& hidden) {
         fs::remove(dir.path("set/" + hidden[0]));
         fs::remove(dir.path("set/.data.003.vornadel-partial"));
         dir.Write("set/.data.003.1f2e-3d4c5b-0.part", "the user's");
         return Case{".data.003.1f2e-3d4c5b-0.part", ".data.003.vornadel-partial", false,
                     hidden[1]};
       }},
      {"a damaged piece kept aside by a repair, named by the record",
       [&](const std::vector<std::string>& hidden) {
         fs::remove(dir.path("set/" + hidden[1]));
         const std::string aside = ".data.005.1f-2e-0.damaged";
         dir.Write("set/" + aside, damaged_);
         PartialRecord record = RecordBeside(dir.path("set/data.005"));
         record.hidden_name = aside;
         record.identity = *IdentityOf(dir.path("set/" + aside));
         record.created = EntryBirthTime(dir.path("set/" + aside));
         dir.Write("set/.data.005.vornadel-partial", *FormatPartialRecord(record));
         return Case{aside, ".data.005.vornadel-partial", false, hidden[0]};
       }},
      {"the leftover of another set of the same piece names",
       [&](const std::vector<std::string>& hidden) {
         dir.Write("set/" + hidden[0], "another set's piece");  // the same file, rewritten
         PartialRecord record = RecordBeside(dir.path("set/data.003"));
         record.set.source_size += 1;
         dir.Write("set/.data.003.vornadel-partial", *FormatPartialRecord(record));
         return Case{hidden[0], ".data.003.vornadel-partial", true, hidden[1]};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Lose();
    const std::vector<std::string> hidden = KilledRun("");
    ASSERT_EQ(hidden.size(), 2u);
    const Case c = row.make(hidden);
    const std::string kept_bytes = dir.Read("set/" + c.kept);
    const std::string record_bytes = dir.Read("set/" + c.record);
    const RepairResult result = Repair("", progress);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.made, kRemade);
    EXPECT_TRUE(dir.Read("set/data.003") == pieces_[0]);
    EXPECT_TRUE(dir.Read("set/data.005") == pieces_[1]);
    EXPECT_TRUE(dir.Exists("set/" + c.kept));
    EXPECT_TRUE(dir.Read("set/" + c.kept) == kept_bytes);
    EXPECT_FALSE(dir.Exists("set/" + c.gone));
    EXPECT_EQ(dir.Exists("set/" + c.record), c.record_stays);
    if (c.record_stays) {
      EXPECT_EQ(dir.Read("set/" + c.record), record_bytes);
    }
    const std::vector<std::string> records =
        Ending(FolderNames(dir.path("set")), ".vornadel-partial");
    EXPECT_EQ(records.size(), c.record_stays ? 1u : 0u);
  }
}

// A piece made and waiting for its name, while the next is rebuilt, is held by its run: a run of
// the set that looks for leftovers then leaves it and its record, and it takes its name.
TEST_F(RepairLeftoverTest, APieceWaitingForItsNameIsKeptFromAnotherRun) {
  Lose();
  bool removed = true;
  std::vector<std::string> names_then;
  HookedProgress looking("data.005", [&] {
    names_then = FolderNames(dir.path("set"));
    removed =
        RemoveLeftoverOutput(dir.path("set/data.003"), RecordBeside(dir.path("set/data.003")).set);
  });
  const RepairResult result = Repair("", looking);
  EXPECT_EQ(Ending(names_then, ".vornadel-partial").size(), 2u);
  EXPECT_FALSE(removed);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.made, kRemade);
  EXPECT_TRUE(dir.Read("set/data.003") == pieces_[0]);
  EXPECT_TRUE(dir.Read("set/data.005") == pieces_[1]);
  EXPECT_TRUE(Ending(FolderNames(dir.path("set")), ".vornadel-partial").empty());
}

// Every piece made stays open until all take their names: a repair of more pieces than the
// process may hold open when it starts makes room for them.
class RepairOpenFilesTest : public RepairRunTest {};

TEST_F(RepairOpenFilesTest, ARepairOfManyPiecesGoesBeyondTheOpenFileLimitItStartsWith) {
  constexpr rlim_t kLimitAtStart = 48;
  constexpr size_t kPieces = 64;
  rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kPieces + 128) {
    GTEST_SKIP() << "hard limit of open files too low here";
  }
  SplitParams split = RecoverySplit("data", 16 * 1024, 3);
  split.recovery_percent = 100;
  ASSERT_EQ(SplitSource(split, kPieces * 16 * 1024, 8).result, 0);
  // One byte changed in each piece but the first, at four different places in turn.
  std::vector<std::string> names;
  std::vector<std::string> pieces;
  for (const std::string& name : FolderNames(dir.path("set"))) {
    if (!name.starts_with("data.") || name.size() != 8 || !std::isdigit(name.back()) ||
        name == "data.000") {
      continue;
    }
    names.push_back(name);
    pieces.push_back(dir.Read("set/" + name));
    std::string damaged = pieces.back();
    const size_t back = (names.size() % 4) * 4096;  // none in the short last piece
    damaged[damaged.size() - 1 - (back < damaged.size() / 2 ? back : 0)] ^= 0x01;
    dir.Write("set/" + name, damaged);
  }
  ASSERT_GT(names.size(), kLimitAtStart);

  const pid_t child = ::fork();
  if (child == 0) {
    rlimit low = limit;
    low.rlim_cur = kLimitAtStart;
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) ::_exit(4);
    try {
      const RepairResult result = Repair("", progress);
      ::_exit(result.ok() && result.made == names ? 0 : 6);
    } catch (...) {
      ::_exit(7);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(dir.Read("set/" + names[i]) == pieces[i]) << names[i];
  }
}

}  // namespace
}  // namespace vornadel::testing
