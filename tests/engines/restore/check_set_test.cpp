/*
 * These tests write whole piece sets through the restore fixture and run CheckSet over them. Each
 * check leaves the caller's detail lines followed by the error-list block and one row per faulty
 * piece, as "name  mark". The marks are ― for missing, △ for a header that does not fit, ？ for no
 * header and Ｘ for damaged content. Set-level faults appear only as result bits. Other tests cover
 * the piece-name sequence, reloading a saved error list to re-check just its rows, the failure
 * texts, and restoring a protected set while its pieces are deleted.
 */
#include "engines/restore/set_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engines/restore/error_list.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore_fixture.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

using testing::BuiltSet;
using testing::ReadFirstHeader;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::SetRecipe;
using testing::SourceBytes;
using testing::TempDir;
using testing::WriteSet;

// These five detail lines stand before the block. Checks must keep them and replace only the block
// that follows.
const std::vector<std::string> kDetails = {"参照フォルダ : /x/", "ファイル名　 : data.bin",
                                           "ファイル容量 : 1,000 Bytes", "全分割数　　 : 4 個",
                                           "ファイル番号 : 1番目(最初)のファイル"};

// Builds the expected details: the given lines, then ErrorListBlock(), then the expected rows.
std::vector<std::string> WithBlock(std::vector<std::string> lines,
                                   const std::vector<std::string>& rows = {}) {
  const auto& block = ErrorListBlock();
  lines.insert(lines.end(), block.begin(), block.end());
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

class CheckTest : public ::testing::Test {
 protected:
  // The default four pieces of 300, 300, 300 and 100 bytes add up to the 1,000-byte source.
  BuiltSet Write(const SetRecipe& recipe = {}, std::vector<size_t> sizes = {300, 300, 300, 100}) {
    return WriteSet(dir_, SourceBytes(1000), sizes, recipe);
  }
  // The reference header is read back from the first piece on disk, as a real check would do. An
  // empty names list means all of the set's names. Progress and messages are reset so that each
  // call counts exactly one execute and one finish.
  CheckResult Check(const BuiltSet& set, std::vector<std::string> names = {},
                    bool tolerate = false) {
    CheckParams p;
    p.parts = set.parts;
    p.names = names.empty() ? set.names : names;
    p.tolerate_piece_numbers = tolerate;
    p.reference = ReadFirstHeader(dir_.path(set.names[0]));
    p.block_size = 64;
    progress_ = RecordingProgress();
    messages_ = ScriptedMessages();
    CheckResult r = CheckSet(p, details_, progress_, messages_);
    EXPECT_EQ(progress_.executes, 1);
    EXPECT_EQ(progress_.finishes, 1);
    return r;
  }

  TempDir dir_;
  std::vector<std::string> details_ = kDetails;
  RecordingProgress progress_;
  ScriptedMessages messages_;
};

// A sound set adds the block with no rows; the last line of the block is empty and separates it
// from what follows.
TEST_F(CheckTest, SoundSetHasNoRowsAndEndsWithTheSeparator) {
  BuiltSet set = Write();
  CheckResult r = Check(set);
  EXPECT_TRUE(r.sound());
  EXPECT_EQ(r.rows, 0u);
  EXPECT_EQ(details_, WithBlock(kDetails));
  EXPECT_EQ(details_.back(), "");
  EXPECT_EQ(progress_.title, "チェック中");
  // The progress maximum is the piece count, 4. The position and the "n / 4" line both count from
  // 0, so the fourth call shows "3 / 4".
  EXPECT_EQ(progress_.maximum, 4);
  ASSERT_EQ(progress_.calls.size(), 4u);
  EXPECT_EQ(progress_.calls[0].position, 0);
  EXPECT_EQ(progress_.calls[0].line1, "FileName : data.000");
  EXPECT_EQ(progress_.calls[3].line2, "Process  : 3 / 4");
}

TEST_F(CheckTest, EachMarkOnce) {
  SetRecipe other_set;
  // The second piece claims a source 5 bytes larger and the number 3 instead of 1, so its header
  // does not fit the set.
  other_set.edit_header = [](size_t i, Header& h) {
    if (i == 1) {
      h.source_size += 5;
      h.piece_number = 3;
    }
  };
  BuiltSet set = Write(other_set);
  std::remove(dir_.path(set.names[0]).c_str());  // missing (the reference was read first)
  dir_.Write(set.names[2], "no header here");    // unknown
  std::string last = dir_.Read(set.names[3]);    // truncated inside its payload
  // Cutting the last 10 bytes leaves the header whole but damages the payload, so this piece gets
  // Ｘ and not ？.
  dir_.Write(set.names[3], last.substr(0, last.size() - 10));
  CheckParams p;
  p.parts = set.parts;
  p.names = set.names;
  // The first piece is deleted, so the reference comes from the header the set was built with.
  p.reference = set.first_header;
  p.block_size = 64;
  CheckResult r = CheckSet(p, details_, progress_, messages_);
  // Four faulty pieces still set only the bad-pieces bit. Each gets exactly one row, in piece
  // order, and every piece gets a progress call.
  EXPECT_EQ(r.bits, kCheckBadPieces);
  EXPECT_FALSE(r.stopped());
  EXPECT_EQ(details_,
            WithBlock(kDetails, {"data.000  ―", "data.001  △", "data.002  ？", "data.003  Ｘ"}));
  EXPECT_EQ(progress_.calls.size(), 4u);
}

TEST_F(CheckTest, PayloadCrcErrorAndPieceNumberTolerance) {
  BuiltSet set = Write();
  std::string bytes = dir_.Read(set.names[1]);
  // Flipping one bit 100 bytes before the end of the second piece changes its content but leaves
  // its header intact.
  bytes[bytes.size() - 100] ^= 0x10;
  dir_.Write(set.names[1], bytes);
  EXPECT_EQ(Check(set).bits, kCheckBadPieces);
  EXPECT_EQ(details_.back(), "data.001  Ｘ");

  // A re-check of later pieces only: their numbers differ from the sequence.
  BuiltSet sound = Write();
  std::vector<std::string> later = {sound.names[2], sound.names[3]};
  // Listed alone, "data.002" and "data.003" fall in positions 0 and 1. A strict check therefore
  // gives both a row, while a tolerant one gives neither.
  CheckResult strict = Check(sound, later, false);
  EXPECT_EQ(strict.rows, 2u);
  EXPECT_EQ(details_.back(), "data.003  △");
  CheckResult tolerant = Check(sound, later, true);
  EXPECT_EQ(tolerant.rows, 0u);
}

TEST_F(CheckTest, MissingPieceKeepsTheNumbersOfTheFollowingPieces) {
  BuiltSet set = Write();
  // The third piece is missing, but the fourth is still checked as number 3, so the only row is
  // the missing one.
  std::remove(dir_.path(set.names[2]).c_str());
  CheckResult r = Check(set);
  EXPECT_EQ(r.rows, 1u);
  EXPECT_EQ(details_.back(), "data.002  ―");
}

TEST_F(CheckTest, WholeFileCrcMismatchSetsBitOneOnlyWithoutRows) {
  SetRecipe recipe;
  recipe.edit_header = [](size_t i, Header& h) {
    // Only the last piece's header carries the changed whole-file CRC. The result is the CRC bit
    // alone, with no row for any piece.
    if (i == 3) h.file_crc ^= 1;
  };
  BuiltSet set = Write(recipe);
  CheckResult r = Check(set);
  EXPECT_EQ(r.bits, kCheckFileCrc);
  EXPECT_FALSE(r.sound());
  EXPECT_EQ(r.rows, 0u);
}

// Sets whose pieces do not end where their headers say are never sound: the piece whose
// last-piece flag is out of place gets the header mark, and a set whose pieces are sound one by
// one but do not add up to the header's source size sets the size bit.
TEST_F(CheckTest, ASetThatCannotEndSoundlyIsNeverSound) {
  struct Case {
    const char* label;
    std::vector<size_t> sizes;
    std::function<void(size_t, Header&)> edit;
    uint8_t bits;
    std::vector<std::string> rows;
  };
  // The second case gives four 250-byte pieces a count of 3. The third piece should then end the
  // set but has no last flag, so it is the one marked.
  const std::vector<Case> cases = {
      {"last flag before the count",
       {300, 300, 300, 100},
       [](size_t i, Header& h) {
         if (i == 1) h.flags |= kFlagLast;
       },
       kCheckBadPieces,
       {"data.001  △"}},
      {"last piece without the flag",
       {250, 250, 250, 250},
       [](size_t, Header& h) { h.piece_count = 3; },
       kCheckBadPieces,
       {"data.002  △"}},
      {"source size 2^62, 19 bytes in the pieces",
       {10, 9},
       [](size_t, Header& h) { h.source_size = int64_t{1} << 62; },
       kCheckFileSize,
       {}},
      {"more bytes than the source size",
       {300, 300, 300, 100},
       [](size_t, Header& h) { h.source_size = 500; },
       kCheckFileSize,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The source is built from the sum of the piece sizes so that each case's pieces hold exactly
    // their own bytes.
    size_t total = 0;
    for (size_t n : c.sizes) total += n;
    TempDir dir;
    SetRecipe recipe;
    recipe.edit_header = c.edit;
    BuiltSet set = WriteSet(dir, SourceBytes(total), c.sizes, recipe);
    CheckParams p;
    p.parts = set.parts;
    p.reference = ReadFirstHeader(dir.path(set.names[0]));
    // Names come from the header's count, not from the files written. The count-3 case therefore
    // lists only three of the four pieces.
    p.names = PieceNamesOfSet(set.parts, p.reference.piece_count);
    p.block_size = 64;
    std::vector<std::string> details;
    CheckResult r = CheckSet(p, details, progress_, messages_);
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_FALSE(r.sound());
    EXPECT_EQ(details, WithBlock({}, c.rows));
  }
}

// A second check on the same details replaces the earlier block instead of adding another one. The
// same holds when a sixth detail line, a question line, sits before the block.
TEST_F(CheckTest, CheckingTwiceLeavesOneBlock) {
  BuiltSet set = Write();
  std::remove(dir_.path(set.names[1]).c_str());
  Check(set);
  Check(set);
  EXPECT_EQ(details_, WithBlock(kDetails, {"data.001  ―"}));
  // With a question line among the details too.
  std::vector<std::string> six = kDetails;
  six.push_back("問題    　　 : なに");
  details_ = six;
  Check(set);
  Check(set);
  EXPECT_EQ(details_, WithBlock(six, {"data.001  ―"}));
}

TEST_F(CheckTest, DetailsWithoutABannerAreKept) {
  BuiltSet set = Write();
  // Nine lines with no banner are left as they are, and the block is appended after them.
  std::vector<std::string> loaded = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  details_ = loaded;
  Check(set);
  EXPECT_EQ(details_, WithBlock(loaded));
}

TEST_F(CheckTest, ListedNamesNeverLeaveThePieceFolder) {
  BuiltSet set = Write();
  // Only the final component is looked up in the piece folder.
  std::vector<std::string> names = {"../" + set.names[0], "sub/" + set.names[1], set.names[2],
                                    ".."};
  // "../data.000" and "sub/data.001" resolve to pieces in the set's folder. Only "..", which names
  // no piece, is reported missing, under its listed name.
  CheckResult r = Check(set, names);
  EXPECT_EQ(r.rows, 1u);
  EXPECT_EQ(details_.back(), "..  ―");
}

TEST_F(CheckTest, ProtectedSetChecksAsSoundAndRestoresWhileDeleting) {
  SetRecipe recipe;
  recipe.question = "色";
  recipe.answer = "みどり";
  BuiltSet set = Write(recipe);
  // The check passes even though no answer is supplied to it.
  CheckResult r = Check(set);
  EXPECT_TRUE(r.sound());

  TempDir out;
  RestoreParams p;
  p.parts = set.parts;
  p.target_folder = out.folder();
  // With delete_after_use set, a restore that returns 0 must rebuild the 1,000-byte source and
  // leave none of the pieces behind.
  p.delete_after_use = true;
  p.reference = ReadFirstHeader(dir_.path(set.names[0]));
  p.block_size = 64;
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  prompt.answer = Cp932String::FromUtf8OrThrow("みどり");
  EXPECT_EQ(RestoreFile(p, progress, messages, prompt).result(), 0);
  EXPECT_EQ(out.Read("data.bin"), SourceBytes(1000));
  for (const auto& name : set.names) EXPECT_FALSE(dir_.Exists(name));
}

TEST_F(CheckTest, ProtectedSetWithADamagedThirdPieceGetsItsRow) {
  SetRecipe recipe;
  recipe.question = "q";
  recipe.answer = "a";
  BuiltSet set = Write(recipe);
  std::string bytes = dir_.Read(set.names[2]);
  // The changed last byte is still caught as Ｘ in a protected set.
  bytes[bytes.size() - 1] ^= 0x01;
  dir_.Write(set.names[2], bytes);
  CheckResult r = Check(set);
  EXPECT_EQ(r.bits, kCheckBadPieces);
  EXPECT_EQ(details_.back(), "data.002  Ｘ");
}

TEST_F(CheckTest, WrappedSetChecksAsSound) {
  SetRecipe recipe;
  recipe.wrap = true;
  EXPECT_TRUE(Check(Write(recipe)).sound());
  recipe.question = "q";
  recipe.answer = "a";
  TempDir other;
  // The second set is wrapped and protected, and is split into two 500-byte pieces.
  BuiltSet set = WriteSet(other, SourceBytes(1000), {500, 500}, recipe);
  CheckParams p;
  p.parts = set.parts;
  p.names = set.names;
  p.reference = ReadFirstHeader(other.path(set.names[0]));
  p.block_size = 64;
  std::vector<std::string> details;
  EXPECT_TRUE(CheckSet(p, details, progress_, messages_).sound());
}

TEST_F(CheckTest, CancelledCheckReportsTheStopAndNothingIsDeleted) {
  BuiltSet set = Write();
  CheckParams p;
  p.parts = set.parts;
  p.names = set.names;
  p.reference = ReadFirstHeader(dir_.path(set.names[0]));
  // The cancel comes at the second progress call. The check then stops with no bits and is not
  // sound, but still calls finish once. The pieces stay on disk.
  progress_.cancel_at_call = 1;
  CheckResult r = CheckSet(p, details_, progress_, messages_);
  EXPECT_EQ(r.stop, CheckStop::Cancelled);
  EXPECT_EQ(r.bits, 0);
  EXPECT_FALSE(r.sound());
  EXPECT_EQ(progress_.calls.size(), 2u);
  EXPECT_EQ(progress_.finishes, 1);
  for (const auto& name : set.names) EXPECT_TRUE(dir_.Exists(name));
}

TEST_F(CheckTest, PiecesThisProgramCannotReadStopTheCheck) {
  struct Case {
    const char* label;
    std::function<void(size_t, Header&)> edit;
  };
  // Only the third piece carries the header change. The second piece is removed beforehand, so its
  // ― row is written before the check stops at the third piece.
  const std::vector<Case> cases = {
      {"version 1",
       [](size_t i, Header& h) {
         if (i == 2) h.version = 1;
       }},
      {"format word 0x0100",
       [](size_t i, Header& h) {
         if (i == 2) h.format_word = 0x0100;
       }},
      {"wrapping code 0x200",
       [](size_t i, Header& h) {
         if (i == 2) h.flags |= 0x0200;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    SetRecipe recipe;
    recipe.edit_header = c.edit;
    BuiltSet set = WriteSet(dir, SourceBytes(1000), {300, 300, 300, 100}, recipe);
    std::remove(dir.path(set.names[1]).c_str());
    CheckParams p;
    p.parts = set.parts;
    p.names = set.names;
    p.reference = ReadFirstHeader(dir.path(set.names[0]));
    std::vector<std::string> details;
    RecordingProgress progress;
    ScriptedMessages messages;
    CheckResult r = CheckSet(p, details, progress, messages);
    EXPECT_EQ(r.stop, CheckStop::NewerFormat);
    // The stop shows exactly this one message.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"最新版をお使いください"});
    EXPECT_EQ(details, WithBlock({}, {"data.001  ―"}));  // rows so far stay
    EXPECT_EQ(progress.calls.size(), 2u);
    EXPECT_EQ(progress.finishes, 1);
  }
}

TEST(PieceNamesOfSetTest, FollowsTheSuffixSequence) {
  FileNameParts plain{"/p/", "movie", "998", ""};
  // Suffixes run from "999" to "a00", and disguised ones from "aaz" to "aba".
  EXPECT_EQ(PieceNamesOfSet(plain, 3),
            (std::vector<std::string>{"movie.998", "movie.999", "movie.a00"}));
  FileNameParts disguised{"/p/", "movie", "aaz", ".jpg"};
  EXPECT_EQ(PieceNamesOfSet(disguised, 2),
            (std::vector<std::string>{"movieaaz.jpg", "movieaba.jpg"}));
  EXPECT_TRUE(PieceNamesOfSet(plain, 0).empty());
  FileNameParts end{"/p/", "m", "z98", ""};
  // "z99" is the last suffix, so a count of 5 starting at "z98" yields only two names.
  EXPECT_EQ(PieceNamesOfSet(end, 5), (std::vector<std::string>{"m.z98", "m.z99"}));
}

}  // namespace
}  // namespace vornadel

namespace vornadel {
namespace {

TEST(RecheckTest, ARepairedSetRechecksWithAnEmptyBlock) {
  TempDir dir;
  SetRecipe recipe;
  recipe.base = "my movie";
  recipe.source_name = "my movie.avi";
  BuiltSet set = WriteSet(dir, SourceBytes(1000), {300, 300, 300, 100}, recipe);
  std::string saved_second = dir.Read(set.names[1]);
  // The second piece is removed and the third loses its last byte, which gives two rows in the
  // saved list.
  std::remove(dir.path(set.names[1]).c_str());
  std::string third = dir.Read(set.names[2]);
  dir.Write(set.names[2], third.substr(0, third.size() - 1));

  CheckParams p;
  p.parts = set.parts;
  p.names = set.names;
  p.reference = ReadFirstHeader(dir.path(set.names[0]));
  std::vector<std::string> details = kDetails;
  RecordingProgress progress;
  ScriptedMessages messages;
  EXPECT_EQ(CheckSet(p, details, progress, messages).rows, 2u);
  SaveErrorList(dir.path("list.err"), details);

  // Repaired since: the re-check of the listed names finds nothing.
  dir.Write(set.names[1], saved_second);
  dir.Write(set.names[2], third);
  std::vector<std::string> loaded = LoadErrorList(dir.path("list.err"));
  EXPECT_EQ(loaded, details);
  // The re-check lists only the row names, which start at piece 1. That needs piece-number
  // tolerance. The repaired pieces then replace the old block with an empty one.
  p.names = ErrorListRowNames(loaded);
  EXPECT_EQ(p.names, (std::vector<std::string>{"my movie.001", "my movie.002"}));
  p.tolerate_piece_numbers = true;
  CheckResult r = CheckSet(p, loaded, progress, messages);
  EXPECT_EQ(r.bits & kCheckBadPieces, 0);
  EXPECT_EQ(loaded, WithBlock(kDetails));
  EXPECT_FALSE(HasErrorListRows(loaded));
}

TEST(CheckFailureTextsTest, SayWhyAFullCheckFoundTheSetUnsound) {
  struct Row {
    uint8_t bits;
    CheckStop stop;
    std::vector<std::string> texts;
  };
  // Bad pieces hide the CRC text. The size and CRC texts both appear, size first. A stopped check
  // adds no text.
  const Row rows[] = {
      {0, CheckStop::None, {}},
      {kCheckBadPieces, CheckStop::None, {"壊れたor足りないファイルがあります"}},
      {kCheckBadPieces | kCheckFileCrc, CheckStop::None, {"壊れたor足りないファイルがあります"}},
      {kCheckFileCrc, CheckStop::None, {"復元後のCRCが合いません"}},
      {kCheckFileSize, CheckStop::None, {"復元後のファイルサイズが合いません"}},
      {kCheckFileSize | kCheckFileCrc,
       CheckStop::None,
       {"復元後のファイルサイズが合いません", "復元後のCRCが合いません"}},
      // A stopped check said why already (newer format) or was cancelled.
      {0, CheckStop::NewerFormat, {}},
      {kCheckBadPieces, CheckStop::Cancelled, {}},
  };
  for (const Row& row : rows) {
    CheckResult result;
    result.bits = row.bits;
    result.stop = row.stop;
    EXPECT_EQ(CheckFailureTexts(result), row.texts) << int{row.bits};
  }
}

// A set is sound only when a piece flagged last ends it at its count. When the names run out
// before the count (3,600 pieces "000" … "z99" of a count of 3,601; here "z98" and "z99" of a
// count of 3), the piece after the last name is missing; a count of 0 that still carries a
// payload is a header error of the first piece.
TEST_F(CheckTest, ASetThatNoPieceEndsIsNotSound) {
  SetRecipe near_the_end;
  near_the_end.first_suffix = "z98";
  near_the_end.mark_last = false;
  near_the_end.edit_header = [](size_t, Header& h) { h.piece_count = 3; };
  // The source is made to have a CRC of 0; the expected result is then kCheckUnended alone, with
  // no piece rows.
  const std::string source = testing::WithZeroCrc(SourceBytes(298));
  ASSERT_EQ(testing::CrcOf(source), 0);
  BuiltSet set = WriteSet(dir_, source, {150, 150}, near_the_end);
  const std::vector<std::string> names = PieceNamesOfSet(set.parts, 3);
  ASSERT_EQ(names, (std::vector<std::string>{"data.z98", "data.z99"}));
  CheckResult r = Check(set, names);
  EXPECT_FALSE(r.sound());
  EXPECT_EQ(r.rows, 0u);
  EXPECT_EQ(r.bits, kCheckUnended);
  // The text names the piece that should follow the last name, data.z99.
  EXPECT_EQ(CheckFailureTexts(r),
            std::vector<std::string>{"data.z99 の次のファイル が見つかりません"});

  TempDir zero_dir;
  SetRecipe count_zero;
  // A count of 0 with a source size of 0 and the initial CRC value still carries a 100,000-byte
  // payload.
  count_zero.edit_header = [](size_t, Header& h) {
    h.piece_count = 0;
    h.source_size = 0;
    h.file_crc = kCrc16Init;
  };
  BuiltSet zero = WriteSet(zero_dir, SourceBytes(100'000), {100'000}, count_zero);
  CheckParams p;
  p.parts = zero.parts;
  // A count of 0 gives no names at all. The row for "data.000" must therefore come from the first
  // piece's header, not from the list.
  p.names = PieceNamesOfSet(zero.parts, 0);
  p.reference = ReadFirstHeader(zero_dir.path(zero.names[0]));
  std::vector<std::string> details;
  r = CheckSet(p, details, progress_, messages_);
  EXPECT_FALSE(r.sound());
  EXPECT_EQ(ErrorListRows(details), std::vector<std::string>{"data.000  △"});
}

}  // namespace
}  // namespace vornadel
