/*
 * Tests RestoreFile, which rebuilds a source file from a set of split pieces. Each test builds a
 * set with WriteSet in temporary folders, runs a restore with recording and scripted sinks, and
 * checks the output bytes, the returned RestoreResult, the messages, prompts and progress calls,
 * and which pieces remain on disk. Each run takes RestoreParams filled from the set's parts, a
 * target folder, and the header of the set's first piece read back from disk as the reference.
 * Failures are injected through header edits in the recipe, byte damage after writing, file-system
 * changes made from progress or write hooks, and File's write-fault hook, which each test that
 * sets it clears afterwards with nullptr.
 */
#include "engines/restore/restore_engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/fs_error.h"
#include "engines/restore/restore_record.h"
#include "engines/restore_fixture.h"
#include "support/scripted_sinks.h"
#include "support/unmodifiable_folder.h"

namespace vornadel {
namespace {

using testing::BuiltSet;
using testing::ImagePrefix;
using testing::ReadFirstHeader;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

// Bundles the result with the three sinks RestoreFile reports to, so a case can script answers, a
// cancel point or a prompt reply before the run and read back what was recorded after it.
struct RunLog {
  // Assigned only when RestoreFile returns; in the tests that expect an FsError it keeps its
  // default value.
  RestoreResult result;
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
};

// Keeps the pieces and the restore target in separate folders, so an output name can only collide
// with a piece when a test points the target at the pieces folder on purpose.
class RestoreTest : public ::testing::Test {
 protected:
  // Builds the usual parameters for a set written into pieces_, so it must be called after
  // WriteSet. The reference is read back from the first piece on disk, so header edits from the
  // recipe are already in it. A 64-byte block splits pieces of a few hundred bytes into several
  // reads, which exercises the per-block paths.
  RestoreParams ParamsFor(const BuiltSet& set) {
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out_.folder();
    p.reference = ReadFirstHeader(pieces_.path(set.names[0]));
    p.block_size = 64;
    return p;
  }
  // Each run that returns must open and close the progress exactly once, refusals included. Tests
  // that expect RestoreFile to throw call it directly, because an exception would escape this
  // helper before the checks.
  void Restore(RunLog& run, const RestoreParams& p) {
    run.result = RestoreFile(p, run.progress, run.messages, run.prompt);
    EXPECT_EQ(run.progress.executes, 1);
    EXPECT_EQ(run.progress.finishes, 1);
  }
  // The default name is the source name the default recipe stores, which the tests read back as
  // data.bin.
  std::string Output(const std::string& name = "data.bin") { return out_.Read(name); }

  TempDir pieces_;
  TempDir out_;
};

// One round trip: the piece payload lengths in order, with their sum equal to source_size in every
// row, plus the recipe and the read block size.
struct RoundTripCase {
  const char* label;
  size_t source_size;
  std::vector<size_t> sizes;
  SetRecipe recipe;
  size_t block_size;
};

// Each recipe changes one thing about how the set is written: letter suffixes, an image prefix,
// wrapped payloads, a question and answer, or a source name in code page 932.
TEST_F(RestoreTest, RoundTripsRestoreTheSourceExactly) {
  SetRecipe plain;
  SetRecipe letters;
  letters.first_suffix = "aaa";
  SetRecipe small_image;
  small_image.extension = ".jpg";
  // The two image recipes differ in their first prefix size, 1024 against 5000, which matches the
  // case labels "<= 1024" and "> 1024".
  small_image.prefixes = {ImagePrefix(1024), ImagePrefix(300, 4)};
  SetRecipe large_image;
  large_image.extension = ".bmp";
  large_image.prefixes = {ImagePrefix(5000), ImagePrefix(1025, 5)};
  SetRecipe wrapped;
  wrapped.wrap = true;
  // The question and answer are stored in code page 932; the prompt's answer below is converted
  // the same way so that it can match.
  SetRecipe protected_set;
  protected_set.question = "好きな色は？";
  protected_set.answer = "あお";
  SetRecipe protected_wrapped = protected_set;
  protected_wrapped.wrap = true;
  SetRecipe japanese;
  japanese.source_name = "表示.dat";  // 0x5C as the second byte of a double-byte character

  // The edge rows cover a single piece, an empty source written as one zero-length piece, a
  // zero-length piece in the middle, and a 1 MiB block that is larger than every piece, so each
  // piece is read in one block.
  const std::vector<RoundTripCase> cases = {
      {"plain", 2500, {1000, 1000, 500}, plain, 64},
      {"letters", 700, {300, 300, 100}, letters, 64},
      {"image <= 1024", 900, {400, 400, 100}, small_image, 64},
      {"image > 1024", 900, {400, 400, 100}, large_image, 64},
      {"wrapped", 1500, {600, 600, 300}, wrapped, 64},
      {"password", 1500, {700, 800}, protected_set, 64},
      {"password wrapped", 1500, {700, 800}, protected_wrapped, 100},
      {"one piece", 333, {333}, plain, 64},
      {"empty source", 0, {0}, plain, 64},
      {"zero-length middle piece", 200, {100, 0, 100}, plain, 64},
      {"block larger than pieces", 2500, {1000, 1000, 500}, plain, 1 << 20},
      {"code page 932 name", 100, {50, 50}, japanese, 64},
  };
  // Each case gets its own folders, so files left by an earlier case can never satisfy a read in a
  // later one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    const std::string source = SourceBytes(c.source_size);
    BuiltSet set = WriteSet(pieces, source, c.sizes, c.recipe);
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.block_size = c.block_size;
    RunLog run;
    // Set for every case; for recipes without a question, the expected question count of zero
    // shows that the prompt is never consulted.
    run.prompt.answer = Cp932String::FromUtf8OrThrow(c.recipe.answer);
    Restore(run, p);
    EXPECT_EQ(run.result.result(), 0);
    EXPECT_EQ(run.result.end, RestoreEnd::Done);
    EXPECT_TRUE(run.messages.shown.empty());
    // The output file is named after the recipe's source name, so the code page 932 row checks
    // that the stored name comes back as the expected file name.
    EXPECT_EQ(out.Read(c.recipe.source_name), source);
    EXPECT_EQ(run.result.output_path, out.path(c.recipe.source_name));
    // Zero-length pieces still count: the "zero-length middle piece" row expects 3.
    EXPECT_EQ(run.result.pieces_used, static_cast<int64_t>(c.sizes.size()));
    EXPECT_EQ(run.prompt.questions.size(), c.recipe.question.empty() ? 0u : 1u);
    // Without delete_after_use, a successful restore leaves every piece in place.
    for (const auto& name : set.names) EXPECT_TRUE(pieces.Exists(name)) << name;
  }
}

// The progress bar counts KiB while the text lines count bytes. For 5000 bytes the maximum is 5000
// / 1024 = 4.88, truncated to 4. After the first 2048-byte piece the position is 2, and after all
// 5000 bytes it is again 4, so the bar ends exactly at its maximum.
TEST_F(RestoreTest, ReportsProgressPerPieceInKibAndGroupedBytes) {
  const std::string source = SourceBytes(5000);
  BuiltSet set = WriteSet(pieces_, source, {2048, 2048, 904}, {});
  RunLog run;
  Restore(run, ParamsFor(set));
  ASSERT_EQ(run.result.result(), 0);
  // The title is a fixed label followed by the source name.
  EXPECT_EQ(run.progress.title, "復元中   data.bin");
  EXPECT_EQ(run.progress.maximum, 4);
  // Progress is reported once per piece, not once per block: three pieces give three calls.
  ASSERT_EQ(run.progress.calls.size(), 3u);
  EXPECT_EQ(run.progress.calls[0].position, 2);
  EXPECT_EQ(run.progress.calls[0].line1, "FileName : data.000");
  EXPECT_EQ(run.progress.calls[0].line2, "Process  : 2,048 / 5,000");
  EXPECT_EQ(run.progress.calls[2].position, 4);
  EXPECT_EQ(run.progress.calls[2].line2, "Process  : 5,000 / 5,000");
}

// Only the header's size is raised; the 3000 payload bytes stay as written.
TEST_F(RestoreTest, SourceSizesAbove4GiBKeepAll64BitsInProgress) {
  // Every header claims a 5,000,000,000-byte source; the walk and the progress arithmetic do
  // not depend on the payloads adding up to it.
  SetRecipe recipe;
  // The piece index is ignored, so every header carries the same edited size and the set stays
  // consistent with its reference.
  recipe.edit_header = [](size_t, Header& h) { h.source_size = 5000000000; };
  BuiltSet set = WriteSet(pieces_, SourceBytes(3000), {1000, 2000}, recipe);
  RunLog run;
  Restore(run, ParamsFor(set));
  // 5,000,000,000 / 1024 = 4,882,812.5, truncated to 4882812. The size itself does not fit in 32
  // bits, so this only holds if the division is done on 64-bit values.
  EXPECT_EQ(run.progress.maximum, 4882812);
  ASSERT_EQ(run.progress.calls.size(), 2u);
  // The running count after both pieces is 1000 + 2000 = 3000 against the header's size, and
  // bytes_written counts what the payloads actually held.
  EXPECT_EQ(run.progress.calls[1].line2, "Process  : 3,000 / 5,000,000,000");
  EXPECT_EQ(run.result.bytes_written, 3000);
}

// One damaged set per refusal: the message, the end, and what the output holds.
struct Refusal {
  const char* label;
  // Null when the recipe's header edit alone is the damage; the loop calls it only when it is set.
  std::function<void(TempDir&, BuiltSet&)> damage;
  SetRecipe recipe;
  std::string message;  // "" when none is shown
  RestoreEnd end;
  size_t output_length;  // bytes of the source the output holds
};

// Each case damages one piece of a 1000-byte source split as 300/300/300/100. It expects a single
// warning, the given end, and an output holding exactly the bytes of the pieces before the damaged
// one. Damage in the third piece leaves 300 + 300 = 600 bytes, which shows that the partial output
// is kept rather than removed.
TEST_F(RestoreTest, EachRefusalShowsItsMessageAndKeepsThePartialOutput) {
  const std::vector<size_t> sizes = {300, 300, 300, 100};
  // Toggles the lowest bit of the byte at_from_end positions before the end of the file. The CRC
  // cases use this on bytes near the end, where the payload lies.
  auto flip = [](TempDir& d, const std::string& name, size_t at_from_end) {
    std::string bytes = d.Read(name);
    bytes[bytes.size() - at_from_end] ^= 0x01;
    d.Write(name, bytes);
  };
  SetRecipe version1;
  // Only the third piece (index 2) is edited, so the first two pieces restore normally before the
  // refusal.
  version1.edit_header = [](size_t i, Header& h) {
    if (i == 2) h.version = 1;
  };
  SetRecipe format_word;
  format_word.edit_header = [](size_t i, Header& h) {
    if (i == 2) h.format_word = 0x0100;
  };
  SetRecipe wrap200;
  wrap200.edit_header = [](size_t i, Header& h) {
    // Sets a wrapping code bit in the flags of the third piece, which the table expects to be
    // refused as a newer format.
    if (i == 2) h.flags |= 0x0200;
  };
  SetRecipe other_size;
  other_size.edit_header = [](size_t i, Header& h) {
    // A size one byte larger than the reference's, so the third piece's header no longer matches
    // the set it claims to belong to.
    if (i == 2) h.source_size += 1;
  };
  SetRecipe other_name;
  other_name.edit_header = [](size_t i, Header& h) {
    if (i == 2) h.source_name = Cp932String("other.bin");
  };
  SetRecipe whole_crc;
  whole_crc.edit_header = [](size_t i, Header& h) {
    // The last piece carries the whole-file CRC. Each piece passes its own check, so all 1000
    // bytes reach the output and the failure names the source file rather than a piece.
    if (i == 3) h.file_crc ^= 0x0101;
  };

  // The "last piece missing" row keeps 900 bytes, because the first three pieces are complete
  // before the fourth name is looked up.
  const std::vector<Refusal> cases = {
      {"missing piece",
       [](TempDir& d, BuiltSet& s) { std::remove(d.path(s.names[2]).c_str()); },
       {},
       "data.002 が見つかりません",
       RestoreEnd::PieceMissing,
       600},
      {"last piece missing",
       [](TempDir& d, BuiltSet& s) { std::remove(d.path(s.names[3]).c_str()); },
       {},
       "data.003 が見つかりません",
       RestoreEnd::PieceMissing,
       900},
      {"foreign file",
       [](TempDir& d, BuiltSet& s) { d.Write(s.names[2], "just some text"); },
       {},
       "Vornadelの分割ファイルではありません",
       RestoreEnd::NotAPiece,
       600},
      {"reserved word",
       [](TempDir& d, BuiltSet& s) {
         // The reserved word is the last field of the header.
         std::string bytes = d.Read(s.names[2]);
         // The header size comes from the damaged piece's own header, so the index lands inside
         // that piece's header whatever its stored name length makes the size.
         bytes[HeaderSize(ReadFirstHeader(d.path(s.names[2]))) - 2] = 1;
         d.Write(s.names[2], bytes);
       },
       {},
       "Vornadelの分割ファイルではありません",
       RestoreEnd::NotAPiece,
       600},
      {"newer version", nullptr, version1, "最新版をお使いください", RestoreEnd::NewerFormat, 600},
      {"format word 0x0100", nullptr, format_word, "最新版をお使いください",
       RestoreEnd::NewerFormat, 600},
      {"wrapping code 0x200", nullptr, wrap200, "最新版をお使いください", RestoreEnd::NewerFormat,
       600},
      {"other source size", nullptr, other_size, "復元ファイル情報が異なります",
       RestoreEnd::SetDiffers, 600},
      {"other source name", nullptr, other_name, "復元ファイル情報が異なります",
       RestoreEnd::SetDiffers, 600},
      {"swapped pieces",
       [](TempDir& d, BuiltSet& s) {
         // Exchanging two whole files keeps each piece valid on its own but out of order. The
         // expected 300 bytes show the numbering check fires when the second position is opened,
         // before any of its bytes are kept.
         std::string a = d.Read(s.names[1]);
         d.Write(s.names[1], d.Read(s.names[2]));
         d.Write(s.names[2], a);
       },
       {},
       "分割ファイルのID情報があいません",
       RestoreEnd::NumberDiffers,
       300},
      {"payload past the end",
       [](TempDir& d, BuiltSet& s) {
         // Cutting one byte leaves the header claiming a longer payload than the file holds; this
         // is reported as a CRC failure of that piece, not as a separate read error.
         std::string bytes = d.Read(s.names[2]);
         d.Write(s.names[2], bytes.substr(0, bytes.size() - 1));
       },
       {},
       "data.002 のＣＲＣが違います",
       RestoreEnd::PieceCrc,
       600},
      {"payload CRC",
       [&](TempDir& d, BuiltSet& s) { flip(d, s.names[2], 7); },
       {},
       "data.002 のＣＲＣが違います",
       RestoreEnd::PieceCrc,
       600},
      {"payload CRC in a later block",
       [&](TempDir& d, BuiltSet& s) { flip(d, s.names[1], 10); },
       {},
       "data.001 のＣＲＣが違います",
       RestoreEnd::PieceCrc,
       300},
      {"whole-file CRC", nullptr, whole_crc, "data.bin のＣＲＣが違います", RestoreEnd::FileCrc,
       1000},
  };
  // The source bytes are the same for every case, so output_length alone says how much of it the
  // output must hold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    const std::string source = SourceBytes(1000);
    BuiltSet set = WriteSet(pieces, source, sizes, c.recipe);
    if (c.damage) c.damage(pieces, set);
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.block_size = 64;
    RunLog run;
    Restore(run, p);
    // Every refusal returns result 1 and shows its message with the error caption and a warning
    // icon.
    EXPECT_EQ(run.result.result(), 1);
    EXPECT_EQ(run.result.end, c.end);
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text, c.message);
    EXPECT_EQ(run.messages.shown[0].caption, "エラー");
    EXPECT_EQ(run.messages.shown[0].icon, MessageIcon::Warning);
    // Worked example for the "payload CRC in a later block" row: a 300-byte piece read in 64-byte
    // blocks has its last block at 256–299, and the flip lands at 290. The output still holds only
    // 300 bytes, so the bytes of piece 1's earlier, sound blocks were not kept once the piece
    // failed.
    EXPECT_EQ(out.Read("data.bin"), source.substr(0, c.output_length));
    // bytes_written must agree with what the file holds, not with what was read.
    EXPECT_EQ(run.result.bytes_written, static_cast<int64_t>(c.output_length));
  }
}

// The answer check is case-sensitive: "Secret" is refused against "secret". The output is left in
// place but empty, so nothing from a protected set reaches it before the answer is accepted.
TEST_F(RestoreTest, WrongAnswerCutsTheOutputBackAndAsksOnlyOnce) {
  SetRecipe recipe;
  recipe.question = "問題";
  recipe.answer = "secret";
  const std::string source = SourceBytes(900);
  BuiltSet set = WriteSet(pieces_, source, {400, 500}, recipe);
  RunLog run;
  run.prompt.answer = Cp932String("Secret");
  Restore(run, ParamsFor(set));
  EXPECT_EQ(run.result.end, RestoreEnd::WrongAnswer);
  // The set has two protected pieces, yet one wrong answer ends the run after a single question.
  EXPECT_EQ(run.messages.texts(), std::vector<std::string>{"パスワードが違います"});
  EXPECT_EQ(run.prompt.questions, std::vector<Cp932String>{Cp932String::FromUtf8OrThrow("問題")});
  EXPECT_TRUE(out_.Exists("data.bin"));
  EXPECT_EQ(Output(), "");

  // A second run with an empty answer is refused the same way and leaves the output empty again.
  RunLog empty;
  empty.prompt.answer = Cp932String();
  Restore(empty, ParamsFor(set));
  EXPECT_EQ(empty.result.end, RestoreEnd::WrongAnswer);
  EXPECT_EQ(Output(), "");
}

TEST_F(RestoreTest, CancelledPromptEndsSilentlyWithAnEmptyOutput) {
  SetRecipe recipe;
  recipe.question = "q";
  recipe.answer = "a";
  BuiltSet set = WriteSet(pieces_, SourceBytes(300), {100, 200}, recipe);
  // A default prompt has no answer, which the prompt sink treats as cancel; the run then ends with
  // no message at all.
  RunLog run;  // prompt answer nullopt: cancel
  Restore(run, ParamsFor(set));
  EXPECT_EQ(run.result.result(), 1);
  EXPECT_EQ(run.result.end, RestoreEnd::AnswerCancelled);
  EXPECT_TRUE(run.messages.shown.empty());
  EXPECT_EQ(Output(), "");
}

// The flipped bit is in the last byte of the first piece, which is payload. The piece CRC check
// therefore runs before the question, so a damaged protected set never asks for an answer.
TEST_F(RestoreTest, DamagedProtectedFirstPieceIsCaughtBeforeTheQuestion) {
  SetRecipe recipe;
  recipe.question = "q";
  recipe.answer = "a";
  BuiltSet set = WriteSet(pieces_, SourceBytes(300), {100, 200}, recipe);
  std::string bytes = pieces_.Read(set.names[0]);
  bytes.back() ^= 0x40;
  pieces_.Write(set.names[0], bytes);
  RunLog run;
  run.prompt.answer = Cp932String("a");
  Restore(run, ParamsFor(set));
  EXPECT_EQ(run.result.end, RestoreEnd::PieceCrc);
  EXPECT_TRUE(run.prompt.questions.empty());
}

// messages.answers scripts the replies to yes/no questions in order. With false, the run ends as
// OverwriteRefused and the existing bytes stay as they were.
TEST_F(RestoreTest, OverwriteQuestionNoLeavesTheExistingFileUntouched) {
  BuiltSet set = WriteSet(pieces_, SourceBytes(300), {100, 200}, {});
  out_.Write("data.bin", "keep me");
  RestoreParams p = ParamsFor(set);
  p.ask_before_overwrite = true;
  RunLog run;
  run.messages.answers = {false};
  Restore(run, p);
  EXPECT_EQ(run.result.end, RestoreEnd::OverwriteRefused);
  ASSERT_EQ(run.messages.shown.size(), 1u);
  EXPECT_EQ(run.messages.shown[0].text, "同名ファイルがあります。上書きしますか？");
  EXPECT_EQ(run.messages.shown[0].caption, "質問");
  EXPECT_EQ(run.messages.shown[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(Output(), "keep me");

  // The same parameters with a yes reply replace the file with the restored source.
  RunLog yes;
  yes.messages.answers = {true};
  Restore(yes, p);
  EXPECT_EQ(yes.result.result(), 0);
  EXPECT_EQ(Output(), SourceBytes(300));

  // Without the setting an existing file is replaced without a question.
  p.ask_before_overwrite = false;
  out_.Write("data.bin", "old");
  RunLog quiet;
  Restore(quiet, p);
  EXPECT_EQ(quiet.result.result(), 0);
  EXPECT_TRUE(quiet.messages.shown.empty());
}

// When every piece checks out, delete_after_use removes each piece of the set after the restore.
TEST_F(RestoreTest, DeleteAfterUseRemovesEveryPieceOfASoundSet) {
  const std::string source = SourceBytes(1000);
  BuiltSet set = WriteSet(pieces_, source, {300, 300, 400}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  RunLog run;
  Restore(run, p);
  EXPECT_EQ(run.result.result(), 0);
  EXPECT_EQ(Output(), source);
  for (const auto& name : set.names) EXPECT_FALSE(pieces_.Exists(name)) << name;
}

// Five 200-byte pieces with the cancel at the third progress call, which follows the third piece.
// The output keeps 3 × 200 = 600 bytes, and the three pieces whose bytes it holds are gone.
TEST_F(RestoreTest, CancelAfterTheThirdPieceWithDeleteKeepsTheRest) {
  const std::string source = SourceBytes(1000);
  BuiltSet set = WriteSet(pieces_, source, {200, 200, 200, 200, 200}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  RunLog run;
  run.progress.cancel_at_call = 2;  // the third Progress call returns false
  Restore(run, p);
  EXPECT_EQ(run.result.result(), 1);
  EXPECT_EQ(run.result.end, RestoreEnd::Cancelled);
  EXPECT_TRUE(run.messages.shown.empty());
  EXPECT_EQ(Output(), source.substr(0, 600));
  for (size_t i = 0; i < set.names.size(); ++i) {
    // Pieces 0–2 are deleted and pieces 3–4 remain, so the restore can be finished from them.
    EXPECT_EQ(pieces_.Exists(set.names[i]), i >= 3) << set.names[i];
  }
  // The end notice says where the bytes of the deleted pieces are.
  EXPECT_EQ(RestoreEndNotice(run.result),
            "復元に失敗しました\n削除した分割ファイル 3 個の内容は復元先 " + out_.path("data.bin") +
                " にあります。残りの分割ファイルから続きを復元できます");
}

// Writes to the output fail with ENOSPC from offset 100, which lies inside the first 300-byte
// piece. The failure is thrown as an FsError whose text includes the disk-full wording, rather
// than returned as an end. Since no piece ever reached the output in full, none may be deleted.
TEST_F(RestoreTest, DiskFullEndsWithTheFileErrorAndDeletesNoPiece) {
  const std::string source = SourceBytes(1000);
  BuiltSet set = WriteSet(pieces_, source, {300, 300, 400}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  const std::string output = out_.path("data.bin");
  // The hook stays installed until it is cleared with nullptr after the call.
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t) {
    return path == output && offset >= 100 ? ENOSPC : 0;
  });
  RunLog run;
  try {
    run.result = RestoreFile(p, run.progress, run.messages, run.prompt);
    ADD_FAILURE() << "no error raised";
  } catch (const FsError& e) {
    EXPECT_EQ(e.error_number(), ENOSPC);
    EXPECT_NE(std::string(e.what()).find("ディスクがいっぱいです"), std::string::npos);
  }
  File::SetWriteFaultForTesting(nullptr);
  // Checked here because the Restore helper is not used: the exception would have skipped its
  // checks.
  EXPECT_EQ(run.progress.finishes, 1);
  for (const auto& name : set.names) EXPECT_TRUE(pieces_.Exists(name)) << name;
}

// Separators in the stored name, including backslashes and "..", are dropped along with everything
// before the last one, so the file lands directly in the target folder under its final component.
TEST_F(RestoreTest, OutputNameUsesOnlyTheFinalComponentOfTheStoredName) {
  SetRecipe recipe;
  recipe.source_name = "..\\..\\evil.bin";
  BuiltSet set = WriteSet(pieces_, SourceBytes(100), {100}, recipe);
  RunLog run;
  Restore(run, ParamsFor(set));
  EXPECT_EQ(run.result.result(), 0);
  EXPECT_EQ(run.result.output_path, out_.path("evil.bin"));
  EXPECT_EQ(out_.Read("evil.bin"), SourceBytes(100));

  // Names whose final component is "..", ".", or empty leave no usable file name. Each is refused
  // as BadOutputName with one message, and nothing is created in the target folder.
  for (const char* bad : {"..", ".", "", "dir/.."}) {
    SCOPED_TRACE(bad);
    TempDir pieces;
    TempDir out;
    SetRecipe s;
    s.source_name = bad;
    BuiltSet b = WriteSet(pieces, SourceBytes(10), {10}, s);
    RestoreParams p;
    p.parts = b.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(b.names[0]));
    RecordingProgress progress;
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    // Separate sinks are used because the Restore helper's progress checks are not what this loop
    // tests; block_size is left at its default.
    RestoreResult r = RestoreFile(p, progress, messages, prompt);
    EXPECT_EQ(r.end, RestoreEnd::BadOutputName);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(out.folder()));
  }
}

TEST_F(RestoreTest, RefusesAnOutputThatIsOneOfThePieces) {
  // A source called "data.001" split under the base "data": its second piece has its name.
  SetRecipe recipe;
  recipe.source_name = "data.001";
  BuiltSet set = WriteSet(pieces_, SourceBytes(300), {100, 200}, recipe);
  const std::string second = pieces_.Read("data.001");
  RestoreParams p = ParamsFor(set);
  // With the target set to the pieces folder, the output path equals the second piece's path. The
  // run is refused as OutputIsPiece, and that piece's bytes must be unchanged.
  p.target_folder = pieces_.folder();
  RunLog run;
  Restore(run, p);
  EXPECT_EQ(run.result.end, RestoreEnd::OutputIsPiece);
  EXPECT_EQ(pieces_.Read("data.001"), second);
}

// Runs an action at one Progress call (counted from 0), as another process could between two
// pieces.
class HookedProgress : public RecordingProgress {
 public:
  // calls.size() is the number of calls already recorded, so the action runs at the requested call
  // before that call is recorded, and only once, because the count then moves past at_call.
  bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
    if (static_cast<int64_t>(calls.size()) == at_call && action) action();
    return RecordingProgress::Progress(position, l1, l2);
  }
  int64_t at_call = 0;
  std::function<void()> action;
};

// Returns, in set order, whether each piece still exists.
std::vector<bool> PiecesLeft(const TempDir& dir, const BuiltSet& set) {
  std::vector<bool> left;
  for (const auto& name : set.names) left.push_back(dir.Exists(name));
  return left;
}

// An existing symbolic link at the output name is refused in each case: a dangling link, and a
// link to an existing file with or without the overwrite question. The link itself stays, and
// nothing is created or changed at its target. The only message is the link refusal, so no
// overwrite question is asked first.
TEST_F(RestoreTest, AnOutputNameThatIsASymbolicLinkIsRefusedAndNeverFollowed) {
  TempDir elsewhere;
  elsewhere.Write("precious.bin", "not yours");
  struct Case {
    const char* label;
    std::string target;
    bool ask_before_overwrite;
  };
  const std::vector<Case> cases = {
      {"dangling link", elsewhere.path("created-through-the-link.bin"), true},
      {"link to an existing file, no question", elsewhere.path("precious.bin"), false},
      {"link to an existing file, question", elsewhere.path("precious.bin"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    BuiltSet set = WriteSet(pieces, SourceBytes(300), {100, 200}, {});
    std::filesystem::create_symlink(c.target, out.path("data.bin"));
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.ask_before_overwrite = c.ask_before_overwrite;
    p.delete_after_use = true;
    RunLog run;
    Restore(run, p);
    EXPECT_EQ(run.result.end, RestoreEnd::OutputIsLink);
    EXPECT_EQ(run.messages.texts(),
              std::vector<std::string>{"復元先 " + out.path("data.bin") +
                                       " はシンボリックリンクのため使えません"});
    EXPECT_TRUE(std::filesystem::is_symlink(out.path("data.bin")));
    EXPECT_FALSE(elsewhere.Exists("created-through-the-link.bin"));
    EXPECT_EQ(elsewhere.Read("precious.bin"), "not yours");
    // delete_after_use is set, yet both pieces remain, because the refusal comes before any piece
    // is written.
    EXPECT_EQ(PiecesLeft(pieces, set), (std::vector<bool>{true, true}));
  }
}

TEST_F(RestoreTest, AFileThatAppearsAfterTheCheckIsNeverReplaced) {
  BuiltSet set = WriteSet(pieces_, SourceBytes(300), {100, 200}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  // Runs after the checks on the output name and before the output is created, creating a file
  // under that name in between.
  p.before_output_created = [&] { out_.Write("data.bin", "another program's file"); };
  RunLog run;
  try {
    run.result = RestoreFile(p, run.progress, run.messages, run.prompt);
    ADD_FAILURE() << "no error raised";
  } catch (const FsError& e) {
    // Creation fails with EEXIST rather than opening the file that appeared, so its contents
    // survive and no piece is deleted.
    EXPECT_EQ(e.error_number(), EEXIST);
    EXPECT_EQ(std::string(e.what()), "ファイル " + out_.path("data.bin") + " を作成できません");
  }
  EXPECT_EQ(run.progress.finishes, 1);
  EXPECT_EQ(Output(), "another program's file");
  EXPECT_EQ(PiecesLeft(pieces_, set), (std::vector<bool>{true, true}));
}

TEST_F(RestoreTest, ASecondRunIsRefusedBeforeItTouchesTheFirstRunsOutput) {
  const std::string source = SourceBytes(1000);
  // The file handle stays open through the loop until Close below.
  BuiltSet set = WriteSet(pieces_, source, {300, 300, 400}, {});
  // The first run holds its output, as a restore in another process does while it writes.
  File first = File::Create(out_.path("data.bin"));
  first.Write("written by the first run");
  // Both plain and deleting runs must throw the in-use error, leave the first run's bytes as they
  // are, and delete no piece.
  for (const bool delete_after_use : {false, true}) {
    SCOPED_TRACE(delete_after_use ? "while deleting" : "plain");
    RestoreParams p = ParamsFor(set);
    p.delete_after_use = delete_after_use;
    RunLog second;
    try {
      second.result = RestoreFile(p, second.progress, second.messages, second.prompt);
      ADD_FAILURE() << "no error raised";
    } catch (const FsError& e) {
      EXPECT_EQ(std::string(e.what()),
                "ファイル " + out_.path("data.bin") + " は他の処理で使用中です");
    }
    EXPECT_EQ(Output(), "written by the first run");
    EXPECT_EQ(PiecesLeft(pieces_, set), (std::vector<bool>{true, true, true}));
  }
  // Once the first handle is closed, an ordinary run succeeds and replaces the file.
  first.Close();
  RunLog after;
  Restore(after, ParamsFor(set));
  EXPECT_EQ(after.result.result(), 0);
  EXPECT_EQ(Output(), source);
}

// Each change happens at the first progress call, after the first piece. Renaming another file of
// the same 300 bytes over the name counts as a change, as do removal, a move, shortening and
// growing. With SyncEveryPiece and deletion, the first piece is synced and deleted before the
// change. The run then stops when it handles the second piece, and the message names data.001 as
// the first piece not deleted.
TEST_F(RestoreTest, StopsWhenTheOutputIsNoLongerTheFileBeingWritten) {
  struct Case {
    const char* label;
    bool delete_after_use;
    std::function<void(TempDir&)> change;  // done at the first Progress call
  };
  const std::vector<Case> cases = {
      {"removed", true, [](TempDir& out) { std::remove(out.path("data.bin").c_str()); }},
      {"moved away", true,
       [](TempDir& out) { std::filesystem::rename(out.path("data.bin"), out.path("moved.bin")); }},
      {"replaced by another file", true,
       [](TempDir& out) {
         out.Write("other.bin", std::string(300, 'x'));
         std::filesystem::rename(out.path("other.bin"), out.path("data.bin"));
       }},
      {"cut short", true,
       [](TempDir& out) { std::filesystem::resize_file(out.path("data.bin"), 100); }},
      {"grown", true,
       [](TempDir& out) { std::filesystem::resize_file(out.path("data.bin"), 5000); }},
      {"removed, plain restore", false,
       [](TempDir& out) { std::remove(out.path("data.bin").c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    BuiltSet set = WriteSet(pieces, SourceBytes(1000), {300, 300, 400}, {});
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.delete_after_use = c.delete_after_use;
    p.sync_policy = testing::SyncEveryPiece();
    p.block_size = 64;
    HookedProgress progress;
    progress.at_call = 0;
    progress.action = [&] { c.change(out); };
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    RestoreResult r = RestoreFile(p, progress, messages, prompt);
    EXPECT_EQ(r.result(), 1);
    EXPECT_EQ(r.end, RestoreEnd::OutputChanged);
    const std::string stopped = "復元先のファイル " + out.path("data.bin") +
                                " が移動・削除または変更されたため中止しました";
    if (c.delete_after_use) {
      // The first piece went before the change; the second is the one that stops.
      EXPECT_EQ(messages.texts(),
                std::vector<std::string>{stopped +
                                         "（data.001 から後の分割ファイルは削除していません）"});
      EXPECT_EQ(PiecesLeft(pieces, set), (std::vector<bool>{false, true, true}));
    } else {
      // Without deletion the message has no suffix about pieces, and all three pieces remain.
      EXPECT_EQ(messages.texts(), std::vector<std::string>{stopped});
      EXPECT_EQ(PiecesLeft(pieces, set), (std::vector<bool>{true, true, true}));
    }
  }
}

// The write hook is used only as a callback. At the first write to the output it changes the first
// payload byte in the piece file, after that block has already been read and checked.
TEST_F(RestoreTest, WritesExactlyTheBytesWhoseCrcWasChecked) {
  // The piece changes on disk after a block was read and checked, before that block reaches the
  // output: the output must hold the checked bytes, not the changed file.
  const std::string source = SourceBytes(1000);
  BuiltSet set = WriteSet(pieces_, source, {300, 300, 400}, {});
  const std::string piece = pieces_.path(set.names[0]);
  // The payload starts right after the header, so the header size is the file offset of the
  // payload's first byte.
  const size_t payload_offset = HeaderSize(ReadFirstHeader(piece));
  const std::string output = out_.path("data.bin");
  bool changed = false;
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t, size_t) {
    if (path == output && !changed) {
      changed = true;
      std::fstream f(piece, std::ios::in | std::ios::out | std::ios::binary);
      // The payload's first byte is in the first block read, however the blocks fall.
      f.seekp(static_cast<std::streamoff>(payload_offset));
      // XOR with a nonzero value guarantees the byte on disk differs from the source byte.
      f.put(static_cast<char>(source[0] ^ 0x5A));
    }
    return 0;
  });
  RunLog run;
  Restore(run, ParamsFor(set));
  File::SetWriteFaultForTesting(nullptr);
  // Asserts the hook really fired, so a pass cannot come from the change never happening.
  ASSERT_TRUE(changed);
  EXPECT_EQ(run.result.result(), 0);
  EXPECT_TRUE(Output() == source);
}

// Sets whose pieces do not end where their headers say: nothing may report success, and while
// deleting no piece goes once the set is known not to end soundly.
TEST_F(RestoreTest, ASetThatCannotEndSoundlyIsRefusedBeforeItsPiecesGo) {
  struct Case {
    const char* label;
    std::vector<size_t> sizes;
    SetRecipe recipe;
    std::string message;
    RestoreEnd end;
    size_t output_length;
    std::vector<bool> pieces_left;
  };
  // Piece index 1 of a four-piece set carries the last flag. The numbering check refuses it,
  // leaving 300 bytes and deleting only piece 0.
  SetRecipe early_last;  // piece 2 of 4 carries the last-piece flag
  early_last.edit_header = [](size_t i, Header& h) {
    if (i == 1) h.flags |= kFlagLast;
  };
  SetRecipe unflagged_last;  // count 3: piece 3 lacks the flag, piece 4 carries it
  // Every header says 3 pieces while four are written. The third piece, which the count says is
  // last, lacks the flag, so the run stops there with 250 + 250 = 500 bytes and the first two
  // pieces deleted.
  unflagged_last.edit_header = [](size_t, Header& h) { h.piece_count = 3; };
  SetRecipe huge_size;  // the header claims 2^62 bytes
  // A 2^62-byte claim against a 19-byte set: the first 10-byte piece is kept and deleted. The
  // 9-byte last piece is written but not deleted, because the size check at the end fails.
  huge_size.edit_header = [](size_t, Header& h) { h.source_size = int64_t{1} << 62; };
  SetRecipe small_size;  // the header claims 500 bytes, the pieces hold 1000
  // Only 500 bytes are claimed: after the first piece's 300 bytes, the second would bring the
  // total to 600, above 500. It is refused before its bytes are kept, so only piece 0 goes.
  small_size.edit_header = [](size_t, Header& h) { h.source_size = 500; };
  SetRecipe small_size_wrapped = small_size;
  small_size_wrapped.wrap = true;

  const std::vector<Case> cases = {
      {"last flag before the count",
       {300, 300, 300, 100},
       early_last,
       "分割ファイルのID情報があいません",
       RestoreEnd::NumberDiffers,
       300,
       {false, true, true, true}},
      {"last piece without the flag",
       {250, 250, 250, 250},
       unflagged_last,
       "分割ファイルのID情報があいません",
       RestoreEnd::NumberDiffers,
       500,
       {false, false, true, true}},
      {"source size 2^62, 19 bytes restored",
       {10, 9},
       huge_size,
       "data.bin のファイルサイズが違います",
       RestoreEnd::SizeDiffers,
       19,
       {false, true}},
      {"more bytes than the source size",
       {300, 300, 300, 100},
       small_size,
       "data.bin のファイルサイズが違います",
       RestoreEnd::SizeDiffers,
       300,
       {false, true, true, true}},
      {"more bytes than the source size, wrapped",
       {300, 300, 300, 100},
       small_size_wrapped,
       "data.bin のファイルサイズが違います",
       RestoreEnd::SizeDiffers,
       300,
       {false, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The source is built from the piece sizes, so the pieces are sound and only the header edits
    // make the set disagree with itself.
    size_t total = 0;
    for (size_t n : c.sizes) total += n;
    const std::string source = SourceBytes(total);
    TempDir pieces;
    TempDir out;
    BuiltSet set = WriteSet(pieces, source, c.sizes, c.recipe);
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.delete_after_use = true;
    p.sync_policy = testing::SyncEveryPiece();
    p.block_size = 64;
    RunLog run;
    Restore(run, p);
    EXPECT_EQ(run.result.result(), 1);
    EXPECT_EQ(run.result.end, c.end);
    EXPECT_EQ(run.messages.texts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(out.Read("data.bin") == source.substr(0, c.output_length));
    EXPECT_EQ(PiecesLeft(pieces, set), c.pieces_left);
  }
}

// A file-system failure names the file being written and tells what became of the partial
// output: gone when this run created it and no piece was deleted, kept otherwise.
TEST_F(RestoreTest, AWriteFailureTellsWhatBecameOfThePartialOutput) {
  struct Case {
    const char* label;
    // The file was there before the run and the overwrite went ahead without a question.
    bool existed;  // a file of that name was there and replacing it was allowed
    bool delete_after_use;
    // With 300-byte pieces, 100 falls inside the first piece and 400 inside the second, after the
    // first has been synced and deleted.
    uint64_t full_at;  // the first output offset that finds the disk full
    std::string note;
    bool output_left;
    std::vector<bool> pieces_left;
  };
  const std::vector<Case> cases = {
      {"new output",
       false,
       false,
       100,
       "書きかけのファイルは削除しました",
       false,
       {true, true, true}},
      {"new output, full in the first piece while deleting",
       false,
       true,
       100,
       "書きかけのファイルは削除しました",
       false,
       {true, true, true}},
      {"replaced output",
       true,
       false,
       100,
       "書きかけのファイルが残っています",
       true,
       {true, true, true}},
      {"pieces already deleted",
       false,
       true,
       400,
       "分割ファイルを削除済みのため、書きかけのファイルを残しました",
       true,
       {false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    BuiltSet set = WriteSet(pieces, SourceBytes(1000), {300, 300, 400}, {});
    if (c.existed) out.Write("data.bin", "old contents");
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.delete_after_use = c.delete_after_use;
    p.sync_policy = testing::SyncEveryPiece();
    p.block_size = 64;
    const std::string output = out.path("data.bin");
    // Captures the case by reference; the hook is cleared after each run, before the loop moves to
    // the next case.
    File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t) {
      return path == output && offset >= c.full_at ? ENOSPC : 0;
    });
    RunLog run;
    try {
      run.result = RestoreFile(p, run.progress, run.messages, run.prompt);
      ADD_FAILURE() << "no error raised";
    } catch (const FsError& e) {
      EXPECT_EQ(e.error_number(), ENOSPC);
      // The message names the output and the disk-full reason, then adds a note on the partial
      // file. Per the table, a new output with no piece deleted is removed, and a replaced output
      // or one with pieces already deleted is kept.
      EXPECT_EQ(std::string(e.what()),
                "ファイル " + output + " に書き込めません : ディスクがいっぱいです。" + c.note);
    }
    File::SetWriteFaultForTesting(nullptr);
    EXPECT_EQ(run.progress.finishes, 1);
    EXPECT_EQ(out.Exists("data.bin"), c.output_left);
    EXPECT_EQ(PiecesLeft(pieces, set), c.pieces_left);
  }
}

// One sync lets every piece it covered go: no piece is deleted before the output holds it on
// disk, and the record beside the output says so before the pieces go.
TEST_F(RestoreTest, PiecesGoTogetherAfterTheSyncThatCoversThem) {
  const std::string source = SourceBytes(600);
  BuiltSet set = WriteSet(pieces_, source, {100, 100, 100, 100, 100, 100}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  // 250 bytes with 100-byte pieces means the first sync covers the first three pieces (300 ≥ 250).
  // The hour-long period keeps time from triggering a sync during the test.
  p.sync_policy.bytes = 250;
  p.sync_policy.period = std::chrono::hours(1);
  const std::string output = out_.path("data.bin");
  std::vector<std::vector<bool>> left;
  std::vector<int64_t> synced;
  struct WatchingProgress : RecordingProgress {
    std::function<void()> watch;
    bool Progress(int64_t position, const std::string& l1, const std::string& l2) override {
      watch();
      return RecordingProgress::Progress(position, l1, l2);
    }
  } progress;
  // At each progress call, records which pieces remain and what the restore record beside the
  // output says, with -1 when there is no record.
  progress.watch = [&] {
    left.push_back(PiecesLeft(pieces_, set));
    const RecordRead read = ReadRestoreRecord(output);
    synced.push_back(read.state == RecordState::Found ? read.record.synced : -1);
    if (read.state == RecordState::Found) {
      // While a record exists, next_piece stays 4 and synced_crc covers exactly the first 300
      // synced bytes.
      EXPECT_EQ(read.record.next_piece, 4);
      EXPECT_EQ(read.record.output, IdentityOf(output));
      EXPECT_EQ(read.record.synced_crc, testing::CrcOf(source.substr(0, 300)));
    }
  };
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  const RestoreResult result = RestoreFile(p, progress, messages, prompt);
  EXPECT_EQ(result.result(), 0);
  EXPECT_EQ(Output(), source);
  const std::vector<bool> all(6, true);
  const std::vector<bool> first_three_gone = {false, false, false, true, true, true};
  // The first two calls come before any sync. At the third, the sync at 300 bytes has happened and
  // its three pieces are gone together. The last three pieces are deleted only after the final
  // progress call, at the end of the run.
  EXPECT_EQ(left, (std::vector<std::vector<bool>>{all, all, first_three_gone, first_three_gone,
                                                  first_three_gone, first_three_gone}));
  EXPECT_EQ(synced, (std::vector<int64_t>{-1, -1, 300, 300, 300, 300}));
  EXPECT_EQ(PiecesLeft(pieces_, set), std::vector<bool>(6, false));
  EXPECT_EQ(result.pieces_deleted, 6);
  // After success the record beside the output is removed.
  EXPECT_FALSE(EntryExists(RestoreRecordPath(output)));  // done: the record goes
}

// A file that takes a piece's name after the piece was read is never deleted: only the file
// that was read goes (a sync tool dropping tonight's file into the folder meanwhile).
TEST_F(RestoreTest, OnlyTheFileThatWasReadIsDeleted) {
  const std::string source = SourceBytes(400);
  BuiltSet set = WriteSet(pieces_, source, {100, 100, 100, 100}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  p.sync_policy = testing::SyncEveryPiece();
  const std::string output = out_.path("data.bin");
  bool renamed = false;
  // While the second piece is read (its first bytes reach the output), another file is renamed
  // over its name.
  File::SetWriteFaultForTesting([&](const std::string& path, uint64_t offset, size_t) {
    // Offset 100 is the first byte of the second piece reaching the output, so the rename happens
    // once while that piece is being restored.
    if (path == output && offset >= 100 && !renamed) {
      renamed = true;
      pieces_.Write("tonight.001", "tonight's database");
      std::filesystem::rename(pieces_.path("tonight.001"), pieces_.path("data.001"));
    }
    return 0;
  });
  RunLog run;
  Restore(run, p);
  File::SetWriteFaultForTesting(nullptr);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(run.result.result(), 0);
  // The output matches the source, so the rest of the second piece still came from the file that
  // was read, not from the file now under its name.
  EXPECT_TRUE(Output() == source);
  // Only the second piece's name is kept, holding the new file, which counts as one kept piece in
  // the end notice.
  EXPECT_EQ(PiecesLeft(pieces_, set), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(pieces_.Read("data.001"), "tonight's database");
  EXPECT_EQ(run.result.pieces_kept, 1);
  EXPECT_EQ(RestoreEndNotice(run.result),
            "復元が終了しました\n削除できなかった分割ファイルが 1 個あります（data.001）");
}

// Pieces in a folder where nothing can be deleted stay, and the end says how many.
TEST_F(RestoreTest, PiecesThatCannotBeDeletedAreCounted) {
  const std::string source = SourceBytes(900);
  BuiltSet set = WriteSet(pieces_, source, {300, 300, 300}, {});
  RestoreParams p = ParamsFor(set);
  p.delete_after_use = true;
  testing::UnmodifiableFolder locked(pieces_.path(""));
  // Skips where the folder cannot be locked, since the test would then only repeat the deletion
  // case.
  if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made unchangeable here";
  RunLog run;
  Restore(run, p);
  EXPECT_EQ(run.result.result(), 0);
  // The restore still succeeds; pieces that cannot be deleted do not turn it into a failure.
  EXPECT_TRUE(Output() == source);
  EXPECT_EQ(PiecesLeft(pieces_, set), std::vector<bool>(3, true));
  EXPECT_EQ(run.result.pieces_kept, 3);
  // The text gives the count and names only the first kept piece.
  EXPECT_EQ(KeptPiecesText(run.result),
            "削除できなかった分割ファイルが 3 個あります（data.000 ほか）");
}

// A piece count that needs more names than the suffixes have can never end: refused before the
// output is created, whether the pieces would be deleted or not.
TEST_F(RestoreTest, ASetWhoseNamesRunOutIsRefusedBeforeAnythingIsWritten) {
  SetRecipe near_the_end;
  // No header carries the last flag and each claims three pieces, so the third piece would need a
  // name after "z99".
  near_the_end.first_suffix = "z98";  // "z98", "z99", and no name for a third piece
  near_the_end.mark_last = false;
  near_the_end.edit_header = [](size_t, Header& h) { h.piece_count = 3; };
  for (const bool delete_after_use : {false, true}) {
    SCOPED_TRACE(delete_after_use ? "while deleting" : "plain");
    TempDir pieces;
    TempDir out;
    const std::string source = SourceBytes(300);
    BuiltSet set = WriteSet(pieces, source, {150, 150}, near_the_end);
    RestoreParams p;
    p.parts = set.parts;
    p.target_folder = out.folder();
    p.reference = ReadFirstHeader(pieces.path(set.names[0]));
    p.delete_after_use = delete_after_use;
    RunLog run;
    Restore(run, p);
    // Refused as a missing piece before the output exists, and both pieces stay, with or without
    // deletion.
    EXPECT_EQ(run.result.end, RestoreEnd::PieceMissing);
    EXPECT_EQ(run.messages.texts(),
              std::vector<std::string>{"data.z99 の次のファイル が見つかりません"});
    EXPECT_FALSE(out.Exists("data.bin"));
    EXPECT_TRUE(pieces.Exists("data.z98") && pieces.Exists("data.z99"));
  }
}

// The path is the target folder joined with the stored name's final component, without doubling a
// trailing slash. Both slash and backslash separate components, while a name of ".." or one that
// ends inside a double-byte character gives no path.
TEST_F(RestoreTest, OutputPathRule) {
  EXPECT_EQ(RestoreOutputPath("/t", Cp932String("a.bin")), "/t/a.bin");
  EXPECT_EQ(RestoreOutputPath("/t/", Cp932String("C:\\x\\a.bin")), "/t/a.bin");
  EXPECT_EQ(RestoreOutputPath("/t/", Cp932String("x/../a.bin")), "/t/a.bin");
  EXPECT_EQ(RestoreOutputPath("/t/", Cp932String("..")), std::nullopt);
  EXPECT_EQ(RestoreOutputPath("/t/", Cp932String("\x81")), std::nullopt);  // a lead byte alone
  // 0x5C as the trail byte of a double-byte character is not a separator.
  EXPECT_EQ(RestoreOutputPath("/t/", Cp932String::FromUtf8OrThrow("表.txt")), "/t/表.txt");
}

}  // namespace
}  // namespace vornadel
