/*
 * Tests resuming a restore that stopped partway, after it had already deleted the pieces it used.
 * Most tests split a 12,500-byte source into five pieces and run a deleting restore that the
 * progress sink cancels after k pieces or that a write fault aborts. They may then damage the
 * output, its record or the remaining pieces, call ResumeRestore from one remaining piece, and
 * compare the result code, the last message, the output bytes and the pieces left. The fixture's
 * progress, message and prompt sinks are shared by every Resume call in a test, so looping tests
 * clear messages_.shown before each case. A last test checks how PartsOfPiece derives a set's name
 * parts from one piece's path.
 */
#include "engines/restore/restore_resume.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "common/fs_error.h"
#include "engines/restore_fixture.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

namespace fs = std::filesystem;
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

// Piece sizes of the five-piece sets built here; Prefix sums them, giving a 12,500-byte source
// with pieces starting at 0, 3000, 5000, 9000 and 10000.
const std::vector<size_t> kSizes = {3000, 2000, 4000, 1000, 2500};

class ResumeTest : public ::testing::Test {
 protected:
  // A restore while deleting, stopped by the cancel button after `pieces` pieces.
  static void RestoreAndStopAfter(const BuiltSet& set, int pieces, const TempDir& out) {
    RestoreParams params;
    params.parts = set.parts;
    params.target_folder = out.folder();
    params.delete_after_use = true;
    // The first piece still exists here, since nothing has been restored or deleted yet.
    params.reference = ReadFirstHeader(set.parts.folder + set.names[0]);
    params.block_size = 64;
    RecordingProgress progress;
    // Chosen so that exactly `pieces` pieces are used before the cancel, as the assertion below
    // requires; stopping after 2 sets it to 1.
    progress.cancel_at_call = pieces - 1;
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    const RestoreResult result = RestoreFile(params, progress, messages, prompt);
    // An ASSERT in this void helper returns only from the helper; the calling test goes on after a
    // failure.
    ASSERT_EQ(result.end, RestoreEnd::Cancelled);
    ASSERT_EQ(result.pieces_used, pieces);
  }
  // Gives only one piece's path and the target folder, unlike RestoreParams, which gets the parts
  // and reference. Uses the fixture sinks, so a progress_.cancel_at_call set by a test applies
  // here.
  ResumeResult Resume(const BuiltSet& set, size_t piece, const TempDir& out,
                      bool delete_after_use = true) {
    ResumeParams params;
    params.piece_path = set.parts.folder + set.names[piece];
    params.target_folder = out.folder();
    params.delete_after_use = delete_after_use;
    params.block_size = 64;
    return ResumeRestore(params, progress_, messages_, prompt_);
  }
  // Names of the set, in set order, whose files still exist in the set's folder.
  std::vector<std::string> Remaining(const BuiltSet& set) const {
    std::vector<std::string> names;
    for (const auto& name : set.names) {
      if (fs::exists(set.parts.folder + name)) names.push_back(name);
    }
    return names;
  }
  // Bytes before the piece with zero-based index `pieces`, e.g. Prefix(3) = 3000 + 2000 + 4000 =
  // 9000.
  static size_t Prefix(size_t pieces) {
    size_t bytes = 0;
    for (size_t i = 0; i < pieces; ++i) bytes += kSizes[i];
    return bytes;
  }

  // Used by single-set tests; the looping tests make fresh folders per case so no case sees
  // another's files.
  TempDir pieces_;
  TempDir out_;
  RecordingProgress progress_;
  ScriptedMessages messages_;
  ScriptedPrompt prompt_;
};

// Stopped after k pieces, with the output as a killed run can leave it: exactly the restored
// pieces, or followed by the whole next piece whose deletion did not happen, or by part of it
// (even bytes that are not the source's). The resume gives the source byte for byte and deletes
// every piece, whichever remaining piece it is started from.
TEST_F(ResumeTest, ContinuesFromWhereTheRestoreStopped) {
  // How the output is extended past the restored bytes before the resume: not at all, by the next
  // piece whole or half, or by 100 zero bytes.
  enum class Tail { None, WholeNextPiece, PartOfNextPiece, Zeros };
  SetRecipe disguised;
  disguised.extension = ".jpg";
  // Pieces named with .jpg, each given an ImagePrefix(2000) prefix, with wrap set.
  disguised.prefixes = {ImagePrefix(2000)};
  disguised.wrap = true;
  SetRecipe letters;
  // Suffixes start at "aaa" rather than "000".
  letters.first_suffix = "aaa";
  struct Case {
    const char* label;
    SetRecipe recipe;
    int stop_after;
    Tail tail;
    size_t start_from;
  };
  // Trace for "boundary": two pieces restored gives 5000 bytes, the whole 4000-byte data.002 is
  // appended for 9000, and the resume starts from data.004 yet must report first_remaining 3,
  // expected 5000 and found 9000.
  const Case cases[] = {
      {"exact", SetRecipe{}, 2, Tail::None, 2},
      {"boundary", SetRecipe{}, 2, Tail::WholeNextPiece, 4},
      {"inside", SetRecipe{}, 1, Tail::PartOfNextPiece, 3},
      {"zeros", letters, 3, Tail::Zeros, 3},
      {"disguised wrapped", disguised, 1, Tail::PartOfNextPiece, 4},
      {"last piece only", SetRecipe{}, 4, Tail::WholeNextPiece, 4},
  };
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    const BuiltSet set = WriteSet(pieces, source, kSizes, c.recipe);
    RestoreAndStopAfter(set, c.stop_after, out);
    const size_t restored = Prefix(c.stop_after);
    ASSERT_TRUE(out.Read("data.bin") == source.substr(0, restored));
    std::string output = out.Read("data.bin");
    const std::string next = source.substr(restored, kSizes[c.stop_after]);
    if (c.tail == Tail::WholeNextPiece) output += next;
    if (c.tail == Tail::PartOfNextPiece) output += next.substr(0, next.size() / 2);
    // Bytes that are not the source's, which must not survive in the final output.
    if (c.tail == Tail::Zeros) output += std::string(100, '\0');
    out.Write("data.bin", output);

    const ResumeResult result = Resume(set, c.start_from, out);
    EXPECT_EQ(result.end, ResumeEnd::Restored);
    EXPECT_TRUE(result.done()) << (messages_.texts().empty() ? "" : messages_.texts().back());
    // first_remaining is one-based: with two pieces restored it is 3, naming data.002.
    EXPECT_EQ(result.first_remaining, c.stop_after + 1);
    EXPECT_EQ(result.expected, static_cast<int64_t>(restored));
    // found counts the output as left, tail included; expected counts only the restored pieces.
    EXPECT_EQ(result.found, static_cast<int64_t>(output.size()));
    EXPECT_TRUE(out.Read("data.bin") == source);
    EXPECT_EQ(Remaining(set), std::vector<std::string>{});
  }
}

// A restore that failed inside a piece (its disk full at a write) after k pieces were deleted:
// the output ends in the middle of that piece, and the resume finishes it.
TEST_F(ResumeTest, ContinuesAfterAFailedWriteInsideAPiece) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  const BuiltSet set = WriteSet(pieces_, source, kSizes, SetRecipe{});
  // cut = 6000, which is 1000 bytes into data.002, the piece spanning 5000 to 9000.
  const uint64_t cut = Prefix(2) + 1000;  // inside the third piece
  // Any write whose end would pass cut fails with ENOSPC; writes ending at or before it succeed.
  File::SetWriteFaultForTesting(
      [&](const std::string&, uint64_t offset, size_t n) { return offset + n > cut ? ENOSPC : 0; });
  RestoreParams params;
  params.parts = set.parts;
  params.target_folder = out_.folder();
  params.delete_after_use = true;
  params.sync_policy = testing::SyncEveryPiece();
  params.reference = set.first_header;
  params.block_size = 64;
  RecordingProgress progress;
  ScriptedMessages messages;
  ScriptedPrompt prompt;
  EXPECT_THROW(RestoreFile(params, progress, messages, prompt), FsError);
  // Cleared before the resume, which has to write past cut.
  File::SetWriteFaultForTesting(nullptr);
  const std::string partial = out_.Read("data.bin");
  // The failure left between 5001 and 6000 bytes: all of two pieces and part of the third.
  ASSERT_GT(partial.size(), Prefix(2));
  ASSERT_LE(partial.size(), cut);
  // Only the two fully restored pieces were deleted; data.002, being written when the fault hit,
  // stays.
  ASSERT_EQ(Remaining(set), (std::vector<std::string>{"data.002", "data.003", "data.004"}));

  const ResumeResult result = Resume(set, 4, out_);
  EXPECT_TRUE(result.done());
  EXPECT_TRUE(out_.Read("data.bin") == source);
  EXPECT_EQ(Remaining(set), std::vector<std::string>{});
}

// Refusals change nothing: the output keeps its bytes and every remaining piece stays.
TEST_F(ResumeTest, RefusalsChangeNothing) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  struct Case {
    const char* label;
    std::function<void(const BuiltSet&, const TempDir& pieces, const TempDir& out)> damage;
    ResumeEnd end;
    std::string text;
  };
  const Case cases[] = {
      {"prefix too short",
       [](const BuiltSet&, const TempDir&, const TempDir& out) {
         // Ten bytes short of the 5000 that the two deleted pieces held.
         out.Write("data.bin", out.Read("data.bin").substr(0, Prefix(2) - 10));
       },
       ResumeEnd::PrefixTooShort,
       "残りの分割ファイル（data.002 から）の前に 5,000 バイト必要です。元のファイルの 4,990 "
       "バイト目から 4,999 バイト目まで"},
      {"damaged remaining piece",
       [](const BuiltSet& set, const TempDir& pieces, const TempDir&) {
         std::string bytes = pieces.Read(set.names[3]);
         // Flips one bit in data.003's last byte so its CRC no longer matches.
         bytes.back() ^= 1;
         pieces.Write(set.names[3], bytes);
       },
       ResumeEnd::PiecesUnusable, "data.003 のＣＲＣが違います"},
      {"missing remaining piece",
       [](const BuiltSet& set, const TempDir& pieces, const TempDir&) {
         fs::remove(pieces.path(set.names[4]));
       },
       ResumeEnd::PiecesUnusable, "data.004 が見つかりません"},
      {"no output",
       [](const BuiltSet&, const TempDir&, const TempDir& out) {
         fs::remove(out.path("data.bin"));
       },
       ResumeEnd::OutputMissing, "がありません"},
      {"no record",
       [](const BuiltSet&, const TempDir&, const TempDir& out) {
         // The record the stopped restore left next to its output, under the output's name plus
         // .vornadel-resume.
         fs::remove(out.path("data.bin.vornadel-resume"));
       },
       ResumeEnd::NoRecord, "示す記録"},
      {"output replaced by a copy of itself",
       [](const BuiltSet&, const TempDir&, const TempDir& out) {
         out.Write("copy.bin", out.Read("data.bin"));
         // Same bytes, but a new file moved over the old name; the resume must tell it apart from
         // the file the record names.
         fs::rename(out.path("copy.bin"), out.path("data.bin"));
       },
       ResumeEnd::RecordDiffers, "中断した復元が書き込んでいたファイルではありません"},
      {"synced bytes changed",
       [](const BuiltSet&, const TempDir&, const TempDir& out) {
         std::fstream f(out.path("data.bin"), std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(10);
         // Changes one byte in place at offset 10, inside the part the stopped restore had
         // written.
         f.put('\x5A');
       },
       ResumeEnd::Unproven, "中断した復元が書き込んだ時から変わっています"},
      {"a piece missing that the restore did not delete",
       [](const BuiltSet& set, const TempDir& pieces, const TempDir&) {
         // data.002 is the first piece the stopped restore never reached, so deletion cannot
         // account for its absence.
         fs::remove(pieces.path(set.names[2]));
       },
       ResumeEnd::Unproven, "data.002 がありませんが、中断した復元はそれを削除していません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    const BuiltSet set = WriteSet(pieces, source, kSizes, SetRecipe{});
    RestoreAndStopAfter(set, 2, out);
    c.damage(set, pieces, out);
    // Snapshots taken after the damage, so each case is compared with its own damaged state.
    const std::vector<std::string> before = Remaining(set);
    const bool had_output = out.Exists("data.bin");
    const std::string output = out.Read("data.bin");
    // messages_ is shared across cases; clearing it makes texts().back() this case's last message.
    messages_.shown.clear();

    // Started from data.003, a piece still present in every case.
    const ResumeResult result = Resume(set, 3, out);
    EXPECT_EQ(result.end, c.end);
    ASSERT_FALSE(messages_.texts().empty());
    EXPECT_NE(messages_.texts().back().find(c.text), std::string::npos) << messages_.texts().back();
    EXPECT_EQ(Remaining(set), before);
    EXPECT_EQ(out.Exists("data.bin"), had_output);
    EXPECT_TRUE(out.Read("data.bin") == output);
  }
}

// Nothing proves that these outputs are the output of an interrupted restore of the set: a
// file of the user's under the source's name next to a set whose first pieces are gone, and a
// crafted remnant ("piece 2 of 2") whose source name is a file of the user's. Neither is cut.
TEST_F(ResumeTest, RefusesAnOutputThatNoInterruptedRestoreWrote) {
  struct Case {
    const char* label;
    std::vector<size_t> sizes;
    std::string source_name;
    size_t removed;  // first pieces removed by hand
    std::string users_file;
  };
  // Case one: a 20,000-byte user file named data.bin beside the five-piece set with its first two
  // pieces removed. Case two: a set of 14 and 28 bytes whose first piece is removed, leaving piece
  // 2 of 2 with notes.txt as its source name.
  const Case cases[] = {
      {"another file under the source's name",
       {3000, 2000, 4000, 1000, 2500},
       "data.bin",
       2,
       SourceBytes(20'000, 8)},
      {"a crafted remnant", {14, 28}, "notes.txt", 1, SourceBytes(1'000, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir pieces;
    TempDir out;
    SetRecipe recipe;
    recipe.source_name = c.source_name;
    size_t total = 0;
    for (size_t n : c.sizes) total += n;
    const BuiltSet set = WriteSet(pieces, SourceBytes(total), c.sizes, recipe);
    // Pieces removed by hand, so no restore ever ran and no record was written.
    for (size_t i = 0; i < c.removed; ++i) fs::remove(pieces.path(set.names[i]));
    out.Write(c.source_name, c.users_file);
    messages_.shown.clear();

    // Started from the set's last piece.
    const ResumeResult result = Resume(set, c.sizes.size() - 1, out);
    EXPECT_EQ(result.end, ResumeEnd::NoRecord);
    ASSERT_FALSE(messages_.texts().empty());
    EXPECT_NE(messages_.texts().back().find("何も変更していません"), std::string::npos);
    EXPECT_TRUE(out.Read(c.source_name) == c.users_file);
    // Every piece left after the manual removal is still there.
    EXPECT_EQ(Remaining(set).size(), c.sizes.size() - c.removed);
  }
}

// Killed after the sync that covered pieces 1 to 3 and before piece 3 was deleted: the output
// holds piece 3 on disk, and piece 3 is still there. The resume compares those bytes with the
// piece before it cuts them; bytes that differ (another piece remade in its place) stop it.
TEST_F(ResumeTest, CutsSyncedBytesOnlyWhenThePieceStillHoldsThem) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  for (const bool same_piece : {true, false}) {
    SCOPED_TRACE(same_piece ? "the piece read" : "another piece of the same size");
    TempDir pieces;
    TempDir out;
    const BuiltSet set = WriteSet(pieces, source, kSizes, SetRecipe{});
    // Kept so the piece can be put back after the restore deletes it.
    const std::string third = pieces.Read(set.names[2]);
    RestoreAndStopAfter(set, 3, out);
    if (same_piece) {
      // Puts data.002 back as it was, as if the kill came before its deletion.
      pieces.Write(set.names[2], third);
    } else {
      TempDir other;
      std::string changed = source;
      // Offset 5005 lies in the third piece, so the remade data.002 has the same size but one
      // differing byte.
      changed[Prefix(2) + 5] ^= 1;
      const BuiltSet remade = WriteSet(other, changed, kSizes, SetRecipe{});
      pieces.Write(set.names[2], other.Read(remade.names[2]));
    }
    const std::string output = out.Read("data.bin");
    messages_.shown.clear();

    const ResumeResult result = Resume(set, 4, out);
    if (same_piece) {
      EXPECT_TRUE(result.done());
      EXPECT_EQ(result.first_remaining, 3);
      // found is 9000, the whole output with data.002 in it, while first_remaining 3 shows that
      // data.002 is restored again.
      EXPECT_EQ(result.found, static_cast<int64_t>(Prefix(3)));
      EXPECT_TRUE(out.Read("data.bin") == source);
      EXPECT_EQ(Remaining(set), std::vector<std::string>{});
    } else {
      EXPECT_EQ(result.end, ResumeEnd::Unproven);
      ASSERT_FALSE(messages_.texts().empty());
      EXPECT_NE(messages_.texts().back().find("data.002 の内容と一致しません"), std::string::npos)
          << messages_.texts().back();
      // On refusal the output keeps all 9000 bytes.
      EXPECT_TRUE(out.Read("data.bin") == output);
      // data.002, data.003 and data.004 all stay.
      EXPECT_EQ(Remaining(set).size(), 3u);
    }
  }
}

// A resume that is itself stopped leaves its record, and the next resume goes on from there.
TEST_F(ResumeTest, AResumeCanBeResumed) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  const BuiltSet set = WriteSet(pieces_, source, kSizes, SetRecipe{});
  RestoreAndStopAfter(set, 1, out_);
  progress_.cancel_at_call = 5;  // the check of the four remaining pieces, then two restored
  ResumeResult first = Resume(set, 4, out_);
  ASSERT_EQ(first.end, ResumeEnd::Restored);
  ASSERT_EQ(first.restore.end, RestoreEnd::Cancelled);
  // The resumed restore used data.001 and data.002 before the cancel and deleted both.
  ASSERT_EQ(Remaining(set), (std::vector<std::string>{"data.003", "data.004"}));
  // -1 turns the cancel off for the second resume.
  progress_.cancel_at_call = -1;
  const ResumeResult second = Resume(set, 4, out_);
  EXPECT_TRUE(second.done());
  EXPECT_TRUE(out_.Read("data.bin") == source);
  EXPECT_EQ(Remaining(set), std::vector<std::string>{});
}

TEST_F(ResumeTest, WithoutDeleteThePiecesAreKept) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  const BuiltSet set = WriteSet(pieces_, source, kSizes, SetRecipe{});
  RestoreAndStopAfter(set, 3, out_);
  // With delete_after_use false the resume keeps data.003 and data.004; data.000 to data.002 were
  // deleted by the stopped restore.
  const ResumeResult result = Resume(set, 3, out_, false);
  EXPECT_TRUE(result.done());
  EXPECT_TRUE(out_.Read("data.bin") == source);
  EXPECT_EQ(Remaining(set), (std::vector<std::string>{"data.003", "data.004"}));
}

TEST_F(ResumeTest, NothingToResumeWhileTheFirstPieceIsThere) {
  const std::string source = SourceBytes(Prefix(kSizes.size()));
  const BuiltSet set = WriteSet(pieces_, source, kSizes, SetRecipe{});
  // No restore has run, so all five pieces exist and there is nothing to resume.
  const ResumeResult result = Resume(set, 2, out_);
  EXPECT_EQ(result.end, ResumeEnd::NothingDeleted);
  EXPECT_EQ(Remaining(set).size(), kSizes.size());
}

// Each case pairs a piece path with a number; the resulting parts name the set's first piece, e.g.
// suffix "000" for movie.avi.003 with 4. Two pairings give std::nullopt.
TEST(PartsOfPieceTest, FindsTheSetFromAnyPiece) {
  struct Case {
    const char* path;
    int32_t number;
    std::optional<FileNameParts> parts;
  };
  const Case cases[] = {
      {"/p/movie.avi.003", 4, FileNameParts{"/p/", "movie.avi", "000", ""}},
      {"/p/movie.avi003.bmp", 4, FileNameParts{"/p/", "movie.avi", "000", ".bmp"}},
      {"/p/movie.aad", 4, FileNameParts{"/p/", "movie", "aaa", ""}},
      {"/p/movieaad.jpg", 4, FileNameParts{"/p/", "movie", "aaa", ".jpg"}},
      {"/p/x.a00", 1001, FileNameParts{"/p/", "x", "000", ""}},
      {"/p/movie.003", 5, std::nullopt},
      {"/p/random.bin", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto parts = PartsOfPiece(c.path, c.number);
    // Checked first so parts is dereferenced only when both sides hold a value.
    ASSERT_EQ(parts.has_value(), c.parts.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->folder, c.parts->folder);
    EXPECT_EQ(parts->base, c.parts->base);
    EXPECT_EQ(parts->suffix, c.parts->suffix);
    EXPECT_EQ(parts->extension, c.parts->extension);
  }
}

}  // namespace
}  // namespace vornadel
