// Sets written by SplitFile are checked as sound and restored byte for byte.
#include <gtest/gtest.h>

#include "common/cp932.h"
#include "engines/restore/first_piece.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore/set_check.h"
#include "engines/restore_fixture.h"
#include "engines/split/split_engine.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

using testing::ImagePrefix;
using testing::RecordingProgress;
using testing::ScriptedMessages;
using testing::ScriptedPrompt;
using testing::SourceBytes;
using testing::TempDir;

// One row of the round-trip table: the source's size, the two size bounds given to the split, the
// naming of the pieces, the sizes of the camouflage images to write and the question and answer
// that protect the set.
struct SplitCase {
  const char* label;
  size_t source_size;
  int64_t bound_a, bound_b;
  std::string first_suffix;
  std::string extension;
  std::vector<size_t> image_sizes;
  std::string question, answer;  // UTF-8
};

TEST(RestoreSplitRoundTripTest, SplitThenCheckThenRestore) {
  // The cases vary the first suffix ("000" or "aaa"), images at 1024 bytes and below or above it,
  // a question and answer, and a source smaller than both size bounds.
  const std::vector<SplitCase> cases = {
      {"plain", 20000, 3000, 5000, "000", "", {}, "", ""},
      {"letters", 20000, 3000, 5000, "aaa", "", {}, "", ""},
      {"images up to 1024 bytes", 12000, 2000, 4000, "000", ".jpg", {1024, 700}, "", ""},
      {"images above 1024 bytes", 12000, 2000, 4000, "000", ".bmp", {3000, 1025}, "", ""},
      {"password", 12000, 2000, 4000, "000", "", {}, "合言葉は？", "山と川"},
      {"password and images", 12000, 2000, 4000, "aaa", ".png", {2048}, "q", "a"},
      {"one piece", 1500, 2000, 4000, "000", "", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir work;
    TempDir pieces;
    TempDir out;
    const std::string source = SourceBytes(c.source_size, 11);
    work.Write("source file.bin", source);
    SplitParams sp;
    sp.source_path = work.path("source file.bin");
    sp.target_folder = pieces.folder();
    sp.base = "source file";
    sp.extension = c.extension;
    sp.first_suffix = c.first_suffix;
    sp.size_bound_a = c.bound_a;
    sp.size_bound_b = c.bound_b;
    // Each image size gives its own file, img<i> with the case's extension, whose pattern seed is
    // i + 1 so no two images match.
    for (size_t i = 0; i < c.image_sizes.size(); ++i) {
      const std::string name = "img" + std::to_string(i) + c.extension;
      work.Write(name, ImagePrefix(c.image_sizes[i], static_cast<uint32_t>(i + 1)));
      sp.camouflage_images.push_back(work.path(name));
    }
    sp.question = Cp932String::FromUtf8OrThrow(c.question);
    sp.answer = Cp932String::FromUtf8OrThrow(c.answer);
    sp.log_folder = work.folder();
    sp.crc32_list_mode = Crc32ListMode::kNever;
    // A seeded source of randomness keeps each run of the split the same.
    sp.random = MakeSeededRandom(5);
    // The split, the check and the restore read with block sizes of 1000, 777 and 1500, so the
    // round trip passes only if no stage needs the others' block size.
    sp.block_size = 1000;
    RecordingProgress split_progress;
    ScriptedMessages split_messages;
    SplitResult split = SplitFile(sp, split_progress, split_messages);
    ASSERT_EQ(split.result, 0);

    const std::string first = pieces.path(ComposePieceName(sp.base, c.first_suffix, c.extension));
    PieceInspection inspection = InspectFirstPiece(first, Header{}, false, "");
    ASSERT_FALSE(inspection.error.has_value());
    ASSERT_TRUE(inspection.first_piece);
    EXPECT_EQ(inspection.parts.base, sp.base);
    EXPECT_EQ(inspection.parts.suffix, c.first_suffix);
    EXPECT_EQ(inspection.parts.extension, c.extension);

    CheckParams cp;
    cp.parts = inspection.parts;
    cp.names = PieceNamesOfSet(inspection.parts, inspection.header.piece_count);
    cp.reference = inspection.header;
    cp.block_size = 777;
    std::vector<std::string> details = inspection.details;
    RecordingProgress check_progress;
    ScriptedMessages check_messages;
    CheckResult check = CheckSet(cp, details, check_progress, check_messages);
    EXPECT_TRUE(check.sound()) << int(check.bits);
    // A sound check lists no row for a faulty piece.
    EXPECT_EQ(check.rows, 0u);

    RestoreParams rp;
    rp.parts = inspection.parts;
    rp.target_folder = out.folder();
    rp.delete_after_use = true;
    rp.reference = inspection.header;
    rp.block_size = 1500;
    RecordingProgress progress;
    ScriptedMessages messages;
    ScriptedPrompt prompt;
    // The prompt gives the answer the set was split with, the empty one for the unprotected cases.
    prompt.answer = sp.answer;
    RestoreResult r = RestoreFile(rp, progress, messages, prompt);
    EXPECT_EQ(r.result(), 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(out.Read("source file.bin"), source);
    // With delete_after_use set the restore must have read every piece the header counts, and none
    // of their files remains.
    EXPECT_EQ(r.pieces_used, inspection.header.piece_count);
    for (const auto& name : cp.names) EXPECT_FALSE(pieces.Exists(name)) << name;
  }
}

}  // namespace
}  // namespace vornadel
