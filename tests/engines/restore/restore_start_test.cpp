// The starts of a check, a restore, a restore while deleting and a continuation as both front
// ends run them: the fields and the file, the target folder, the free space, the check of the
// whole set before deleting, and the choice of the recovery files for a set that is not sound.
#include "engines/restore/restore_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/input_refusals.h"
#include "engines/pieces/engine_texts.h"
#include "engines/recovery/recovery_lookup.h"
#include "engines/restore/first_piece.h"
#include "engines/restore_fixture.h"
#include "engines/split/split_engine.h"
#include "format/recovery_name.h"
#include "support/scripted_sinks.h"
#include "support/temp_dir.h"

namespace vornadel::testing {
namespace {

namespace fs = std::filesystem;

// A set of three pieces of 1,000 bytes, data.000 to data.002, with its first piece inspected.
BuiltSet ThreePieces(const TempDir& dir) {
  return WriteSet(dir, SourceBytes(3000), {1000, 1000, 1000}, SetRecipe{});
}

// A request that passes every first check: the inspected set, a target folder "out" not yet
// made (without its separator).
RestoreRequest ValidRequest(const TempDir& dir, const BuiltSet& set) {
  RestoreRequest request;
  request.piece_path = dir.path(set.names[0]);
  request.target_folder = dir.path("out");
  request.parts = set.parts;
  request.reference = set.first_header;
  return request;
}

// A file under the name of the set's first recovery file: the starts look at names only.
void PutRecoveryFileName(const TempDir& dir, const std::string& base) {
  dir.Write(RecoveryFileName(base, 1), "not read by a start");
}

enum class Kind { kCheck, kRestore, kDeleting, kResume };

// The first checks of a start of kind; the check of the whole set, where a start runs one, is
// not what these rows look at.
StartCheck FirstChecksOf(Kind kind, RestoreRequest& request) {
  std::vector<std::string> details;
  RecordingProgress progress;
  ScriptedMessages messages;
  switch (kind) {
    case Kind::kCheck:
      return StartSetCheck(request, details, progress, messages).check;
    case Kind::kRestore:
      return StartRestore(request).check;
    case Kind::kDeleting:
      return StartRestoreWhileDeleting(request, details, progress, messages).check;
    case Kind::kResume:
      return StartResume(request).check;
  }
  return {};
}

std::vector<std::string> Fields(const FileNameParts& parts) {
  return {parts.folder, parts.base, parts.suffix, parts.extension};
}

FreeSpaceSource FreeBytes(int64_t bytes) {
  return [bytes](const std::string&) { return bytes; };
}

TEST(RestoreStart, FirstChecksInTheirOrderAndWhetherTheFolderWasMade) {
  struct Row {
    const char* label;
    Kind kind;
    std::function<void(const TempDir&, RestoreRequest&)> change;
    std::string refusal;  // empty: the start goes on
    bool folder_made;
  };
  const auto free_space = [](int64_t bytes, bool setting) {
    return [bytes, setting](const TempDir&, RestoreRequest& r) {
      r.check_free_space = setting;
      r.free_space = FreeBytes(bytes);
    };
  };
  const auto deleting_with_free = [](int64_t bytes) {
    return [bytes](const TempDir&, RestoreRequest& r) {
      r.delete_after_use = true;
      r.free_space = FreeBytes(bytes);
    };
  };
  const auto nothing = [](const TempDir&, RestoreRequest&) {};
  const auto no_piece = [](const TempDir&, RestoreRequest& r) { r.piece_path.clear(); };
  const auto no_target = [](const TempDir&, RestoreRequest& r) { r.target_folder.clear(); };
  const auto piece_gone = [](const TempDir& d, RestoreRequest& r) {
    r.piece_path = d.path("gone.000");
  };
  const auto folder_blocked = [](const TempDir& d, RestoreRequest& r) {
    d.Write("blocker", "x");
    r.target_folder = d.path("blocker/sub");
  };
  const Row rows[] = {
      {"restore", Kind::kRestore, nothing, "", true},
      {"restore while deleting", Kind::kDeleting, deleting_with_free(3000), "", true},
      {"check: the folder is left absent", Kind::kCheck, nothing, "", false},
      {"resume: the folder is left absent", Kind::kResume, nothing, "", false},
      {"restore without a piece", Kind::kRestore, no_piece, kMissingInputText, false},
      {"check without a piece", Kind::kCheck, no_piece, kMissingInputText, false},
      {"resume without a piece", Kind::kResume, no_piece, kMissingInputText, false},
      {"restore without a target", Kind::kRestore, no_target, kMissingInputText, false},
      {"deleting without a target", Kind::kDeleting, no_target, kMissingInputText, false},
      {"resume without a target", Kind::kResume, no_target, kMissingInputText, false},
      {"check without a target", Kind::kCheck, no_target, "", false},
      {"restore of no file", Kind::kRestore, piece_gone, kFileNotFoundText, false},
      {"check of no file", Kind::kCheck, piece_gone, kFileNotFoundText, false},
      {"resume of no file", Kind::kResume, piece_gone, kFileNotFoundText, false},
      {"restore: folder cannot be made", Kind::kRestore, folder_blocked, kFolderNotMadeText, false},
      {"deleting: folder cannot be made", Kind::kDeleting, folder_blocked, kFolderNotMadeText,
       false},
      // The free space: the source's 3,000 bytes against the free bytes, only where asked.
      {"restore, setting on, too little", Kind::kRestore, free_space(2999, true),
       kNotEnoughSpaceText, true},
      {"restore, setting on, unmeasurable", Kind::kRestore, free_space(-1, true),
       kNotEnoughSpaceText, true},
      {"restore, setting on, just enough", Kind::kRestore, free_space(3000, true), "", true},
      {"restore, setting off", Kind::kRestore, free_space(0, false), "", true},
      {"deleting compares without the setting", Kind::kDeleting, deleting_with_free(2999),
       kNotEnoughSpaceText, true},
      {"a check alone needs no space", Kind::kCheck, free_space(0, true), "", false},
      {"a check with deleting ticked compares", Kind::kCheck, deleting_with_free(2999),
       kNotEnoughSpaceText, false},
      {"a resume compares nothing", Kind::kResume, deleting_with_free(0), "", false},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const BuiltSet set = ThreePieces(dir);
    RestoreRequest request = ValidRequest(dir, set);
    row.change(dir, request);
    const StartCheck start = FirstChecksOf(row.kind, request);
    EXPECT_EQ(start.go, row.refusal.empty()) << row.label;
    EXPECT_EQ(start.refusal, row.refusal) << row.label;
    EXPECT_EQ(fs::is_directory(dir.path("out")), row.folder_made) << row.label;
    if (start.go && !request.target_folder.empty()) {
      EXPECT_EQ(request.target_folder, dir.path("out/")) << row.label;
    }
  }
}

TEST(RestoreStart, TheFreeSpaceIsAskedOfTheTargetOrOfTheFolderThatWouldHoldIt) {
  TempDir dir;
  const BuiltSet set = ThreePieces(dir);
  // The check first: the restore then makes the folder.
  for (const bool check_only : {true, false}) {
    RestoreRequest request = ValidRequest(dir, set);
    request.target_folder = dir.path("deep/er");
    request.delete_after_use = true;
    std::vector<std::string> asked;
    request.free_space = [&asked](const std::string& folder) {
      asked.push_back(folder);
      return int64_t{1} << 40;
    };
    std::vector<std::string> details;
    RecordingProgress progress;
    ScriptedMessages messages;
    const StartCheck start =
        check_only ? StartSetCheck(request, details, progress, messages).check
                   : StartRestoreWhileDeleting(request, details, progress, messages).check;
    EXPECT_TRUE(start.go);
    // A check makes no folder: the volume is that of the deepest folder there is.
    EXPECT_EQ(asked, std::vector<std::string>{check_only ? dir.folder() : dir.path("deep/er/")})
        << check_only;
  }
}

TEST(RestoreStart, TheStartsGiveTheEnginesTheirInputs) {
  TempDir dir;
  const BuiltSet set = ThreePieces(dir);
  RestoreRequest request = ValidRequest(dir, set);
  request.ask_before_overwrite = true;
  const RestoreStart restore = StartRestore(request);
  ASSERT_EQ(restore.route, RestoreRoute::kPieces);
  EXPECT_EQ(Fields(restore.params.parts), Fields(set.parts));
  EXPECT_EQ(restore.params.target_folder, dir.path("out/"));
  EXPECT_EQ(restore.params.reference.source_size, 3000);
  EXPECT_TRUE(restore.params.ask_before_overwrite);
  EXPECT_FALSE(restore.params.delete_after_use);
  EXPECT_FALSE(restore.set_check);

  request = ValidRequest(dir, set);
  request.piece_path = dir.path(set.names[1]);
  request.delete_after_use = true;
  const ResumeStart resume = StartResume(request);
  ASSERT_TRUE(resume.check.go);
  EXPECT_EQ(resume.params.piece_path, dir.path(set.names[1]));
  EXPECT_EQ(resume.params.target_folder, dir.path("out/"));
  EXPECT_TRUE(resume.params.delete_after_use);
}

// A resume with nothing to continue but recovery files beside the set runs the restore from them
// again whole: its target folder is made as a restore's is, or the start refuses.
TEST(RestoreStart, ARestartFromTheRecoveryFilesMakesItsTargetFolder) {
  struct Row {
    const char* label;
    const char* target;
    const char* refusal;
  };
  const Row rows[] = {
      {"made with its parents", "out/deeper", ""},
      {"under a file", "data.002/out", kFolderNotMadeText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    const BuiltSet set = ThreePieces(dir);
    PutRecoveryFileName(dir, "data");
    RestoreRequest request = ValidRequest(dir, set);
    request.piece_path = dir.path(set.names[1]);
    request.target_folder = dir.path(row.target);
    request.delete_after_use = true;
    const ResumeStart start = StartResume(request);
    EXPECT_EQ(start.check.refusal, row.refusal);
    const bool goes = std::string(row.refusal).empty();
    EXPECT_EQ(start.check.go, goes);
    EXPECT_EQ(start.restart.has_value(), goes);
    if (start.restart) {
      EXPECT_EQ(start.restart->target_folder, dir.path(row.target) + "/");
      EXPECT_TRUE(fs::is_directory(dir.path(row.target)));
    }
  }
}

TEST(RestoreStart, ARestoreGoesToTheRecoveryFilesOnlyWhenAPieceIsMissingAndTheyAreThere) {
  struct Row {
    const char* label;
    bool piece_missing;
    bool recovery_files;
    RestoreRoute route;
    // The pieces' route: the restore, stopped by a damaged or missing piece, removes its output
    // so that the recovery files restore the set instead.
    bool falls_back;
  };
  const Row rows[] = {
      {"sound set alone", false, false, RestoreRoute::kPieces, false},
      // A damaged piece is seen only by the restore, which then leaves nothing behind.
      {"sound-looking set with recovery files", false, true, RestoreRoute::kPieces, true},
      {"piece missing, no recovery files", true, false, RestoreRoute::kPieces, false},
      {"piece missing, recovery files", true, true, RestoreRoute::kRecovery, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir dir;
    const BuiltSet set = ThreePieces(dir);
    if (row.piece_missing) fs::remove(dir.path(set.names[2]));
    if (row.recovery_files) PutRecoveryFileName(dir, "data");
    RestoreRequest request = ValidRequest(dir, set);
    const RestoreStart start = StartRestore(request);
    EXPECT_TRUE(start.check.go);
    EXPECT_EQ(start.route, row.route);
    // The start looks for the recovery files only where a piece file is missing.
    const std::vector<std::string> found = {dir.path(RecoveryFileName("data", 1))};
    EXPECT_EQ(request.recovery_files,
              row.route == RestoreRoute::kRecovery ? found : std::vector<std::string>{});
    if (start.route != RestoreRoute::kPieces) continue;

    // The restore meets the damaged or missing piece; it looks for the recovery files then.
    if (!row.piece_missing) {
      std::string bytes = dir.Read(set.names[1]);
      bytes.back() ^= 0x5A;
      dir.Write(set.names[1], bytes);
    }
    RecordingProgress progress;
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    const RestoreResult result = RestoreFile(start.params, progress, messages, prompt);
    EXPECT_NE(result.end, RestoreEnd::Done);
    EXPECT_EQ(FallsBackToRecovery(start, result), row.falls_back);
    EXPECT_EQ(fs::exists(result.output_path), !row.falls_back);
    const std::optional<RestoreRequest> fallback = RecoveryFallback(request, start, result);
    ASSERT_EQ(fallback.has_value(), row.falls_back);
    if (fallback) {
      EXPECT_EQ(fallback->recovery_files, found);
    }
  }
}

TEST(RestoreStart, DeletingNeedsASoundCheckOrRecoveryFilesForBadOrMissingPieces) {
  struct Row {
    const char* label;
    std::function<void(const TempDir&, const BuiltSet&)> damage;
    bool recovery_files;
    int64_t cancel_at_call;  // -1: the check runs to its end
    RestoreRoute route;
    bool sound;
  };
  const auto nothing = [](const TempDir&, const BuiltSet&) {};
  const auto lose_one = [](const TempDir& d, const BuiltSet& s) { fs::remove(d.path(s.names[1])); };
  // The last piece's header claims another whole-file CRC-16: every piece is sound, the file not.
  const auto wrong_file_crc = [](const TempDir& d, const BuiltSet&) {
    SetRecipe recipe;
    recipe.edit_header = [](size_t, Header& h) { h.file_crc ^= 0x1111; };
    WriteSet(d, SourceBytes(3000), {1000, 1000, 1000}, recipe);
  };
  const Row rows[] = {
      {"sound", nothing, false, -1, RestoreRoute::kPieces, true},
      {"sound, recovery files", nothing, true, -1, RestoreRoute::kPieces, true},
      {"piece missing", lose_one, false, -1, RestoreRoute::kNone, false},
      {"piece missing, recovery files", lose_one, true, -1, RestoreRoute::kRecovery, false},
      {"whole file differs, recovery files", wrong_file_crc, true, -1, RestoreRoute::kNone, false},
      {"check cancelled, recovery files", lose_one, true, 0, RestoreRoute::kNone, false},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const BuiltSet set = ThreePieces(dir);
    row.damage(dir, set);
    if (row.recovery_files) PutRecoveryFileName(dir, "data");
    RestoreRequest request = ValidRequest(dir, set);
    std::vector<std::string> details = {"a details line"};
    RecordingProgress progress;
    progress.cancel_at_call = row.cancel_at_call;
    ScriptedMessages messages;
    const RestoreStart start = StartRestoreWhileDeleting(request, details, progress, messages);
    EXPECT_TRUE(start.check.go) << row.label;
    ASSERT_TRUE(start.set_check) << row.label;
    EXPECT_EQ(start.set_check->sound(), row.sound) << row.label;
    EXPECT_EQ(start.set_check->stop == CheckStop::Cancelled, row.cancel_at_call >= 0) << row.label;
    EXPECT_EQ(start.route, row.route) << row.label;
    EXPECT_EQ(details.front(), "a details line") << row.label;
    EXPECT_GT(details.size(), 1u) << row.label;  // the check's block follows
    if (row.route == RestoreRoute::kPieces) {
      EXPECT_TRUE(start.params.delete_after_use) << row.label;
      EXPECT_FALSE(start.params.remove_output_on_piece_fault) << row.label;
    }
    for (const std::string& name : set.names) {
      if (name != set.names[1]) {
        EXPECT_TRUE(dir.Exists(name)) << row.label << name;
      }
    }
  }
}

TEST(RestoreStart, RefusedFirstChecksRunNoCheck) {
  TempDir dir;
  const BuiltSet set = ThreePieces(dir);
  RestoreRequest request = ValidRequest(dir, set);
  request.free_space = FreeBytes(0);
  std::vector<std::string> details = {"kept"};
  RecordingProgress progress;
  ScriptedMessages messages;
  for (const bool deleting : {false, true}) {
    request.delete_after_use = true;  // a check with deleting ticked compares the free space
    const bool ran =
        deleting
            ? StartRestoreWhileDeleting(request, details, progress, messages).set_check.has_value()
            : StartSetCheck(request, details, progress, messages).result.has_value();
    EXPECT_FALSE(ran) << deleting;
  }
  EXPECT_EQ(details, std::vector<std::string>{"kept"});
  EXPECT_EQ(progress.executes, 0);
}

TEST(RestoreStart, ALostFirstPieceIsRestoredFromTheRecoveryFilesBesideItsName) {
  TempDir dir;
  const BuiltSet set = ThreePieces(dir);
  fs::remove(dir.path(set.names[0]));
  EXPECT_FALSE(LostFirstPiece(dir.path(set.names[0])));  // no recovery file
  PutRecoveryFileName(dir, "data");
  const std::optional<FileNameParts> lost = LostFirstPiece(dir.path(set.names[0]));
  ASSERT_TRUE(lost);
  EXPECT_EQ(Fields(*lost), Fields(NamingPartsFromPath(dir.path(set.names[0]))));
  EXPECT_FALSE(LostFirstPiece(dir.path(set.names[1])));  // a file is there

  // Told by the front end, or found by the start itself whatever set an earlier inspection left
  // in the request.
  for (const bool told : {false, true}) {
    for (const bool deleting : {false, true}) {
      SCOPED_TRACE(std::to_string(told) + std::to_string(deleting));
      RestoreRequest request;
      request.piece_path = dir.path(set.names[0]);
      request.target_folder = dir.path("out");
      if (told) {
        request.parts = *lost;
        request.first_piece_lost = true;
      } else {
        request.parts = NamingPartsFromPath(dir.path("other.000"));
        request.reference = set.first_header;
      }
      request.delete_after_use = deleting;
      request.free_space = FreeBytes(0);  // the size is not known before the files are read
      std::vector<std::string> details;
      RecordingProgress progress;
      ScriptedMessages messages;
      const RestoreStart start =
          deleting ? StartRestoreWhileDeleting(request, details, progress, messages)
                   : StartRestore(request);
      EXPECT_TRUE(start.check.go);
      EXPECT_EQ(start.route, RestoreRoute::kRecovery);
      EXPECT_FALSE(start.set_check);
      EXPECT_TRUE(fs::is_directory(dir.path("out")));
      EXPECT_TRUE(request.first_piece_lost);
      EXPECT_EQ(Fields(request.parts), Fields(*lost));
      EXPECT_EQ(request.reference.piece_count, 0);
      fs::remove_all(dir.path("out"));
    }
  }
  // A check of a lost first piece checks no piece; a continuation needs a piece that is there.
  RestoreRequest request;
  request.piece_path = dir.path(set.names[0]);
  std::vector<std::string> details = {"kept"};
  RecordingProgress progress;
  ScriptedMessages messages;
  const SetCheckStart check = StartSetCheck(request, details, progress, messages);
  EXPECT_TRUE(check.check.go);
  EXPECT_FALSE(check.result);
  EXPECT_TRUE(request.first_piece_lost);
  EXPECT_EQ(details, std::vector<std::string>{"kept"});
  EXPECT_EQ(progress.executes, 0);
  RestoreRequest resume;
  resume.piece_path = dir.path(set.names[0]);
  resume.target_folder = dir.path("out");
  EXPECT_EQ(StartResume(resume).check.refusal, kFileNotFoundText);
}

TEST(RestoreStart, RecoveryFilesMayRepairOnlyBadOrMissingPiecesOfACheckThatRanThrough) {
  struct Row {
    uint8_t bits;
    CheckStop stop;
    bool may;
  };
  const Row rows[] = {
      {0, CheckStop::None, false},
      {kCheckBadPieces, CheckStop::None, true},
      {kCheckUnended, CheckStop::None, true},
      {kCheckFileCrc, CheckStop::None, false},
      {kCheckFileSize, CheckStop::None, false},
      {kCheckBadPieces | kCheckFileCrc, CheckStop::None, true},
      {kCheckBadPieces, CheckStop::Cancelled, false},
      {kCheckBadPieces, CheckStop::NewerFormat, false},
  };
  for (const Row& row : rows) {
    CheckResult result;
    result.bits = row.bits;
    result.stop = row.stop;
    EXPECT_EQ(RecoveryMayRepair(result), row.may) << int{row.bits} << static_cast<int>(row.stop);
  }
}

TEST(RestoreStart, ARecheckExaminesTheRowsNamesWithoutTheirPieceNumbers) {
  TempDir dir;
  const BuiltSet set = ThreePieces(dir);
  std::string damaged = dir.Read(set.names[2]);
  damaged.back() = static_cast<char>(damaged.back() ^ 0x5A);
  dir.Write(set.names[2], damaged);
  // A full check lists the damaged piece; the re-check examines that row alone.
  RestoreRequest request = ValidRequest(dir, set);
  std::vector<std::string> details;
  RecordingProgress progress;
  ScriptedMessages messages;
  const SetCheckStart check = StartSetCheck(request, details, progress, messages);
  ASSERT_TRUE(check.result);
  EXPECT_EQ(check.result->rows, 1u);
  const size_t calls = progress.calls.size();
  const SetCheckStart recheck = StartRecheck(request, details, progress, messages);
  ASSERT_TRUE(recheck.result);
  EXPECT_EQ(recheck.result->rows, 1u);
  EXPECT_EQ(progress.calls.size() - calls, 1u);
  EXPECT_TRUE(recheck.result->bits & kCheckBadPieces);

  request.piece_path = dir.path("gone.err");
  EXPECT_EQ(StartRecheck(request, details, progress, messages).check.refusal, kFileNotFoundText);
  request.piece_path.clear();
  EXPECT_EQ(StartRecheck(request, details, progress, messages).check.refusal, kMissingInputText);
}

// A set split with recovery files whose pieces are then lost or damaged.
class RecoveryStartTest : public ::testing::Test {
 protected:
  void SetUp() override { SplitSet(40, Cp932String(), Cp932String(), 11); }
  // The set in set/, made anew from a source of pattern seed: five pieces of 8000 bytes with
  // percent % recovery, protected when question is not empty.
  void SplitSet(int percent, const Cp932String& question, const Cp932String& answer,
                uint64_t seed) {
    fs::remove_all(dir_.path("set"));
    source_ = SourceBytes(40'000, seed);
    dir_.Write("src.bin", source_);
    SplitParams p;
    p.source_path = dir_.path("src.bin");
    p.target_folder = dir_.path("set") + "/";
    p.base = "src";
    p.size_bound_a = p.size_bound_b = 8000;
    p.log_folder = p.target_folder;
    p.crc32_list_mode = Crc32ListMode::kNever;
    p.recovery_percent = percent;
    p.question = question;
    p.answer = answer;
    p.random = MakeSeededRandom(3);
    RecordingProgress progress;
    ScriptedMessages messages;
    ASSERT_EQ(SplitFile(p, progress, messages).result, 0);
    const PieceInspection inspection =
        InspectFirstPiece(dir_.path("set/src.000"), Header{}, false, std::string());
    request_.piece_path = dir_.path("set/src.000");
    request_.target_folder = dir_.path("out");
    request_.parts = inspection.parts;
    request_.reference = inspection.header;
  }
  void Flip(const std::string& name) {
    std::string bytes = dir_.Read(name);
    bytes[bytes.size() - 100] ^= 0x5A;
    dir_.Write(name, bytes);
  }

  TempDir dir_;
  std::string source_;
  RestoreRequest request_;
  RecordingProgress progress_;
  ScriptedMessages messages_;
  ScriptedPrompt prompt_;
};

TEST_F(RecoveryStartTest, ADamagedPieceFallsBackToTheRecoveryFilesAfterTheRestoreRemovedItsOutput) {
  Flip("set/src.002");
  const RestoreStart start = StartRestore(request_);
  ASSERT_EQ(start.route, RestoreRoute::kPieces);
  const RestoreResult pieces = RestoreFile(start.params, progress_, messages_, prompt_);
  EXPECT_TRUE(FallsBackToRecovery(start, pieces));
  EXPECT_FALSE(dir_.Exists("out/src.bin"));
  // The recovery files the restore found at the fault are those restored from.
  const std::optional<RestoreRequest> fallback = RecoveryFallback(request_, start, pieces);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->recovery_files, FindRecoveryFiles(dir_.path("set"), "src"));
  ASSERT_FALSE(fallback->recovery_files.empty());
  const RecoveryRun run = RestoreFromRecoveryFiles(*fallback, progress_, messages_, prompt_);
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(dir_.Read("out/src.bin") == source_);

  // A sound restore, or one that is not allowed to remove its output, never falls back.
  RestoreResult done;
  done.end = RestoreEnd::Done;
  EXPECT_FALSE(FallsBackToRecovery(start, done));
  RestoreStart kept = start;
  kept.params.remove_output_on_piece_fault = false;
  EXPECT_FALSE(FallsBackToRecovery(kept, pieces));
}

// The pieces present are first taken as sound; a damaged one found on the way sends the set to
// the full assessment, and the user is not asked for the answer a second time.
TEST_F(RecoveryStartTest, APieceDamagedBesideAMissingOneIsRestoredWithTheAnswerAskedOnce) {
  SplitSet(80, Cp932String("q?"), Cp932String("secret"), 12);  // two recovery files
  fs::remove(dir_.path("set/src.001"));
  Flip("set/src.003");
  fs::create_directories(dir_.path("out"));
  prompt_.answer = Cp932String("secret");
  const RecoveryRun run = RestoreFromRecoveryFiles(request_, progress_, messages_, prompt_);
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(dir_.Read("out/src.bin") == source_);
  EXPECT_EQ(prompt_.questions.size(), 1u);
}

TEST_F(RecoveryStartTest, AMissingPieceIsRestoredWhileDeletingFromTheRecoveryFiles) {
  fs::remove(dir_.path("set/src.001"));
  request_.delete_after_use = true;
  std::vector<std::string> details;
  const RestoreStart start = StartRestoreWhileDeleting(request_, details, progress_, messages_);
  ASSERT_EQ(start.route, RestoreRoute::kRecovery);
  const RecoveryRun run = RestoreFromRecoveryFiles(request_, progress_, messages_, prompt_);
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(dir_.Read("out/src.bin") == source_);
  EXPECT_FALSE(dir_.Exists("set/src.000"));
}

// What the recovery files say after a check start: about a lost first piece, or a check that
// found pieces missing, never about a sound set.
TEST_F(RecoveryStartTest, TheRecoveryFilesAreAskedAfterACheckOnlyWhereTheyHaveSomethingToSay) {
  const struct {
    const char* removed;  // a piece removed before the check, or none
    bool checked;         // a check of the pieces ran
    bool asked;           // the recovery files were assessed
  } rows[] = {{nullptr, true, false}, {"set/src.002", true, true}, {"set/src.000", false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.removed ? row.removed : "none");
    const std::string kept = row.removed ? dir_.Read(row.removed) : std::string();
    if (row.removed) fs::remove(dir_.path(row.removed));
    RestoreRequest request = request_;
    std::vector<std::string> details;
    const SetCheckStart start = StartSetCheck(request, details, progress_, messages_);
    ASSERT_TRUE(start.check.go);
    EXPECT_EQ(start.result.has_value(), row.checked);
    const std::optional<SetRecovery> recovery = RecoveryAfterCheck(request, start, progress_);
    ASSERT_EQ(recovery.has_value(), row.asked);
    if (recovery) {
      EXPECT_TRUE(recovery->repairable());
    }
    if (row.removed) dir_.Write(row.removed, kept);
  }
}

// The first piece lost: the restore takes the set from the recovery files, whatever the request
// held of the set, and writes the source byte for byte.
TEST_F(RecoveryStartTest, ALostFirstPieceIsRestoredByteForByte) {
  fs::remove(dir_.path("set/src.000"));
  const RestoreStart start = StartRestore(request_);
  ASSERT_EQ(start.route, RestoreRoute::kRecovery);
  const RecoveryRun run = RestoreFromRecoveryFiles(request_, progress_, messages_, prompt_);
  ASSERT_TRUE(run.result.ok());
  EXPECT_TRUE(dir_.Read("out/src.bin") == source_);
}

TEST_F(RecoveryStartTest, AFileUnderTheOutputsNameIsReplacedOnlyWhereAllowed) {
  fs::remove(dir_.path("set/src.003"));
  struct Row {
    bool ask;
    bool answer;
    bool replaced;
    size_t questions;
  };
  const Row rows[] = {{true, false, false, 1}, {true, true, true, 1}, {false, false, true, 0}};
  for (const Row& row : rows) {
    fs::create_directories(dir_.path("out"));
    dir_.Write("out/src.bin", "someone else's");
    request_.ask_before_overwrite = row.ask;
    ScriptedMessages messages;
    messages.answers = {row.answer};
    const RecoveryRun run = RestoreFromRecoveryFiles(request_, progress_, messages, prompt_);
    EXPECT_EQ(run.declined, !row.replaced) << row.ask << row.answer;
    EXPECT_EQ(dir_.Read("out/src.bin") == source_, row.replaced) << row.ask << row.answer;
    size_t questions = 0;
    for (const Message& m : messages.shown) questions += m.text == kOverwriteQuestionText;
    EXPECT_EQ(questions, row.questions) << row.ask << row.answer;
  }
}

}  // namespace
}  // namespace vornadel::testing
