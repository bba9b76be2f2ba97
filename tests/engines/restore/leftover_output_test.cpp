// A restore from the recovery files writes its output under a hidden name, with a record beside
// it. A run that is killed leaves both; the next restore of the same set into the same folder
// (from the recovery files again, from the pieces, or a resume) removes that file and nothing
// else: a user's file with a name of the same shape, one put under the hidden name since, a
// symbolic link, a file of another set and a file that a run still writes stay.
#include "engines/restore/recorded_hidden_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/birth_time.h"
#include "common/path_text.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/restore_start.h"
#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"
#include "support/folder_names.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
using testing::FolderNames;
using testing::PatternBytes;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::TempDir;

constexpr const char* kRecordName = ".data.bin.vornadel-partial";

// The progress box of a run that the system kills at its kill_at-th block of restoring.
class KillingProgress : public RecordingProgress {
 public:
  explicit KillingProgress(int kill_at) : kill_at_(kill_at) {}
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    if (title.starts_with("復元中") && ++restoring_ == kill_at_) ::raise(SIGKILL);
    return RecordingProgress::Progress(position, l1, l2);
  }

 private:
  int kill_at_;
  int restoring_ = 0;
};

// Ten pieces of 300 KiB with recovery files, data.004 lost.
class LeftoverOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = PatternBytes(3'000'000, 21);
    dir_.Write("data.bin", source_);
    SplitParams p;
    p.source_path = dir_.path("data.bin");
    p.target_folder = dir_.path("set") + "/";
    p.base = "data";
    p.size_bound_a = p.size_bound_b = 300 * 1024;
    p.recovery_percent = 30;
    p.random = MakeSeededRandom(5);
    RecordingProgress progress;
    ScriptedMessages messages;
    ASSERT_EQ(SplitFile(p, progress, messages).result, 0);
    lost_piece_ = dir_.Read("set/data.004");
    fs::remove(dir_.path("set/data.004"));
    const PieceInspection inspection =
        InspectFirstPiece(dir_.path("set/data.000"), Header{}, false, std::string());
    request_.piece_path = dir_.path("set/data.000");
    request_.target_folder = dir_.path("out") + "/";
    request_.parts = inspection.parts;
    request_.reference = inspection.header;
    fs::create_directories(dir_.path("out"));
  }

  // What a restore from the recovery files leaves when the system kills it part-way: run in a
  // child process that dies at its fourth block. Returns the hidden file's name.
  std::string KilledRun() {
    const pid_t child = ::fork();
    if (child == 0) {
      KillingProgress progress(4);
      ScriptedMessages messages;
      ScriptedPrompt prompt;
      RestoreFromRecoveryFiles(request_, progress, messages, prompt);
      ::_exit(3);  // never killed
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> left = FolderNames(dir_.path("out"));
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(std::find(left.begin(), left.end(), kRecordName) != left.end());
    for (const std::string& name : left) {
      if (name == kRecordName) continue;
      EXPECT_TRUE(name.starts_with(".data.bin.") && name.ends_with(".part")) << name;
      EXPECT_GT(fs::file_size(dir_.path("out/" + name)), 0u);
      return name;
    }
    return {};
  }

  // The next restore from the recovery files, which must succeed.
  void RestoreAgain() {
    const RecoveryRun run = RestoreFromRecoveryFiles(request_, progress_, messages_, prompt_);
    EXPECT_TRUE(run.result.ok());
    EXPECT_TRUE(dir_.Read("out/data.bin") == source_);
  }

  PartialRecord Record() {
    const PartialRecordRead read = ReadPartialRecord(dir_.path("out/data.bin"));
    EXPECT_EQ(read.state, RecordState::Found);
    return read.record;
  }
  void Rewrite(const PartialRecord& record) {
    dir_.Write(std::string("out/") + kRecordName, *FormatPartialRecord(record));
  }

  TempDir dir_;
  std::string source_;
  std::string lost_piece_;
  RestoreRequest request_;
  RecordingProgress progress_;
  ScriptedMessages messages_;
  ScriptedPrompt prompt_;
};

TEST_F(LeftoverOutputTest, TheNextRestoreOfTheSetRemovesWhatAKilledRunLeft) {
  struct Row {
    const char* label;
    std::function<void()> run;
  };
  const Row rows[] = {
      {"from the recovery files again", [&] { RestoreAgain(); }},
      {"from the pieces, the lost one found",
       [&] {
         dir_.Write("set/data.004", lost_piece_);
         RestoreRequest request = request_;
         const RestoreStart start = StartRestore(request);
         ASSERT_EQ(start.route, RestoreRoute::kPieces);
         EXPECT_EQ(RestoreFile(start.params, progress_, messages_, prompt_).end, RestoreEnd::Done);
         EXPECT_TRUE(dir_.Read("out/data.bin") == source_);
         fs::remove(dir_.path("set/data.004"));
       }},
      {"while deleting, from the recovery files",
       [&] {
         RestoreRequest request = request_;
         request.delete_after_use = true;
         std::vector<std::string> details;
         const RestoreStart start =
             StartRestoreWhileDeleting(request, details, progress_, messages_);
         ASSERT_EQ(start.route, RestoreRoute::kRecovery);
         RestoreAgain();
       }},
      {"a resume from a remaining piece",
       [&] {
         RestoreRequest request = request_;
         request.piece_path = dir_.path("set/data.006");
         const ResumeStart start = StartResume(request);
         ASSERT_TRUE(start.restart.has_value());
         const RecoveryRun run =
             RestoreFromRecoveryFiles(*start.restart, progress_, messages_, prompt_);
         EXPECT_TRUE(run.result.ok());
         EXPECT_TRUE(dir_.Read("out/data.bin") == source_);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fs::remove_all(dir_.path("out"));
    fs::create_directories(dir_.path("out"));
    ASSERT_FALSE(KilledRun().empty());
    row.run();
    EXPECT_EQ(FolderNames(dir_.path("out")), std::vector<std::string>{"data.bin"});
  }
}

// Files that only look like the leftover, or that it cannot be proven to be, stay; the restore
// runs all the same.
TEST_F(LeftoverOutputTest, OnlyTheRecordedFileOfThisSetGoes) {
  struct Row {
    const char* label;
    // Turns what the killed run left into the case; returns the name of the file that must stay
    // with its bytes.
    std::function<std::string(const std::string& hidden)> make;
    bool record_stays;
  };
  const Row rows[] = {
      {"a user's file of the same shape, no record",
       [&](const std::string& hidden) {
         fs::remove(dir_.path("out/" + hidden));
         fs::remove(dir_.path(std::string("out/") + kRecordName));
         dir_.Write("out/.data.bin.1f2e-3d4c5b-0.part", "the user's");
         return std::string(".data.bin.1f2e-3d4c5b-0.part");
       },
       false},
      {"another file put under the hidden name since",
       [&](const std::string& hidden) {
         dir_.Write("mine.bin", "the user's");
         fs::rename(dir_.path("mine.bin"), dir_.path("out/" + hidden));
         return hidden;
       },
       false},
      {"a symbolic link under the hidden name",
       [&](const std::string& hidden) {
         fs::remove(dir_.path("out/" + hidden));
         dir_.Write("mine.bin", "the user's");
         fs::create_symlink(dir_.path("mine.bin"), dir_.path("out/" + hidden));
         PartialRecord record = Record();
         record.identity = *IdentityOf(dir_.path("mine.bin"));
         record.created = EntryBirthTime(dir_.path("mine.bin"));
         Rewrite(record);
         return std::string("../mine.bin");
       },
       false},
      {"a record that names a file of another shape",
       [&](const std::string&) {
         dir_.Write("out/data.bin.txt", "the user's");
         PartialRecord record = Record();
         record.hidden_name = "data.bin.txt";
         record.identity = *IdentityOf(dir_.path("out/data.bin.txt"));
         record.created = EntryBirthTime(dir_.path("out/data.bin.txt"));
         Rewrite(record);
         return std::string("data.bin.txt");
       },
       false},
      {"the partial output of another set of the same name",
       [&](const std::string& hidden) {
         PartialRecord record = Record();
         record.set.source_size += 1;
         Rewrite(record);
         return hidden;
       },
       true},
      {"a file that is no record under the record's name",
       [&](const std::string& hidden) {
         dir_.Write(std::string("out/") + kRecordName, "the user's");
         return hidden;
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    fs::remove_all(dir_.path("out"));
    fs::create_directories(dir_.path("out"));
    const std::string kept = row.make(KilledRun());
    const std::string kept_bytes = dir_.Read("out/" + kept);
    const std::string record_bytes = dir_.Read(std::string("out/") + kRecordName);
    RestoreAgain();
    EXPECT_TRUE(dir_.Exists("out/" + kept));
    EXPECT_TRUE(dir_.Read("out/" + kept) == kept_bytes);
    EXPECT_EQ(dir_.Exists(std::string("out/") + kRecordName), row.record_stays);
    if (row.record_stays) {
      EXPECT_EQ(dir_.Read(std::string("out/") + kRecordName), record_bytes);
    }
  }
}

// A file made anew under the hidden name may get the number of the removed leftover, and so its
// identity: where the file system keeps birth times, it is told apart by its own.
TEST_F(LeftoverOutputTest, AFileMadeAnewUnderTheHiddenNameIsKeptWhereBirthTimesAreKept) {
  const std::string hidden = KilledRun();
  if (!EntryBirthTime(dir_.path("out/" + hidden))) GTEST_SKIP() << "no birth times here";
  fs::remove(dir_.path("out/" + hidden));
  dir_.Write("out/" + hidden, "the user's");
  RestoreAgain();
  EXPECT_EQ(dir_.Read("out/" + hidden), "the user's");
  EXPECT_FALSE(dir_.Exists(std::string("out/") + kRecordName));
}

// A run that still writes its output holds it: another run of the same set leaves it and its
// record, and writes no record of its own over it.
TEST_F(LeftoverOutputTest, AnOutputThatARunStillWritesIsKept) {
  const std::string output = dir_.path("out/data.bin");
  const RestoredSet set = SetOfHeader(request_.reference);
  RecordedHiddenOutput writing(dir_.path("out") + "/", "data.bin", set);
  writing.file().Write("partial");
  const PartialRecord record = Record();
  EXPECT_EQ(record.hidden_name, NameOf(writing.path()));
  EXPECT_FALSE(RemoveLeftoverOutput(output, set));
  {
    RecordedHiddenOutput second(dir_.path("out") + "/", "data.bin", set);
    EXPECT_EQ(Record(), record);
  }
  EXPECT_TRUE(fs::exists(writing.path()));
  EXPECT_EQ(Record(), record);
  EXPECT_TRUE(writing.Name(output, false, HiddenOutput::Durability::Unsynced));
  EXPECT_EQ(FolderNames(dir_.path("out")), std::vector<std::string>{"data.bin"});
}

TEST(PartialRecordTest, ReadsBackWhatItWritesAndNothingElse) {
  PartialRecord record;
  record.set = {Cp932String::FromUtf8OrThrow("動画.avi"), 1'234'567'890'123, 4000};
  record.hidden_name = ".動画.avi.1a-2b-3.part";
  record.identity = {0xfd01, 0x123456789a};
  for (const std::optional<int64_t> created :
       {std::optional<int64_t>(), std::optional<int64_t>(1'797'415'653'123)}) {
    record.created = created;
    EXPECT_EQ(ParsePartialRecord(*FormatPartialRecord(record)), record);
  }
  const std::string text = *FormatPartialRecord(record);
  EXPECT_FALSE(ParsePartialRecord(text.substr(0, text.size() - 1)).has_value());
  EXPECT_FALSE(ParsePartialRecord("[VornadelPartial]\r\n").has_value());
  EXPECT_EQ(PartialRecordPath("/out/動画.avi"), "/out/.動画.avi.vornadel-partial");
}

}  // namespace
}  // namespace vornadel
