// The one verdict on a piece: every status of the header reader, headers this program cannot
// read, the place of the last-piece flag, a payload past the end of the file, and its CRC-16.
#include "engines/pieces/piece_verdict.h"

#include <gtest/gtest.h>

#include <string>

namespace vornadel {
namespace {

// Piece 2 of 3 of a set, its payload of 100 bytes behind a header that ends at byte 60.
Header MiddlePiece() {
  Header header;
  header.piece_count = 3;
  header.piece_number = 2;
  // A payload of 100 bytes after the header ending at 60 ends exactly at 160, the file size most
  // rows use; a size of 159 leaves it one byte short.
  header.payload_length = 100;
  // JudgePayload compares a computed CRC against this value: 0x1234 is Sound and 0x1235 is
  // PayloadDamaged.
  header.payload_crc = 0x1234;
  return header;
}

TEST(PieceVerdictTest, EachRuleInItsOrder) {
  struct Row {
    const char* label;
    uint8_t status;
    uint64_t payload_offset;
    // Captureless lambdas convert to this function pointer, which lets each row edit its own copy
    // of MiddlePiece.
    void (*change)(Header&);
    uint64_t file_size;
    PieceNumbers numbers;
    PieceVerdict verdict;
  };
  auto same = [](Header&) {};
  // The rows fix the order of the rules. A high format byte yields NewerFormat even when the set
  // also differs. A different set outranks a different number, even when numbers are tolerated. A
  // last flag before the count yields NumberDiffers even with tolerance. A number mismatch is
  // reported before a payload that runs past a 10-byte file. A payload_length of -1 is taken as
  // 4294967295 without sign, so 60 plus it exceeds 160 and gives PayloadDamaged.
  const Row rows[] = {
      {"sound", kHeaderOk, 60, same, 160, PieceNumbers::kMustMatch, PieceVerdict::Sound},
      {"newer version", kHeaderNewerVersion, 0, same, 160, PieceNumbers::kMustMatch,
       PieceVerdict::NewerFormat},
      {"no header", kHeaderNotFound, 0, same, 160, PieceNumbers::kMustMatch,
       PieceVerdict::NotAPiece},
      {"format word with a high byte", kHeaderOk, 60, [](Header& h) { h.format_word = 0x0100; },
       160, PieceNumbers::kMustMatch, PieceVerdict::NewerFormat},
      {"reader stopped at the format word", kHeaderOk, 0, same, 160, PieceNumbers::kMustMatch,
       PieceVerdict::NewerFormat},
      {"unknown wrapping code", kHeaderOk, 60, [](Header& h) { h.flags = 0x0200; }, 160,
       PieceNumbers::kMustMatch, PieceVerdict::NewerFormat},
      {"wrapped in blocks", kHeaderOk, 60, [](Header& h) { h.flags = kWrapBlocks; }, 160,
       PieceNumbers::kMustMatch, PieceVerdict::Sound},
      {"unreadable header of another set", kHeaderSetDiffers, 60,
       [](Header& h) { h.format_word = 0x0100; }, 160, PieceNumbers::kMustMatch,
       PieceVerdict::NewerFormat},
      {"another set", kHeaderSetDiffers, 60, same, 160, PieceNumbers::kMustMatch,
       PieceVerdict::SetDiffers},
      {"another set and number", kHeaderSetDiffers | kHeaderNumberDiffers, 60, same, 160,
       PieceNumbers::kTolerated, PieceVerdict::SetDiffers},
      {"another number", kHeaderNumberDiffers, 60, same, 160, PieceNumbers::kMustMatch,
       PieceVerdict::NumberDiffers},
      {"another number, tolerated", kHeaderNumberDiffers, 60, same, 160, PieceNumbers::kTolerated,
       PieceVerdict::Sound},
      {"last flag before the count", kHeaderOk, 60, [](Header& h) { h.flags = kFlagLast; }, 160,
       PieceNumbers::kMustMatch, PieceVerdict::NumberDiffers},
      {"last flag before the count, numbers tolerated", kHeaderNumberDiffers, 60,
       [](Header& h) { h.flags = kFlagLast; }, 160, PieceNumbers::kTolerated,
       PieceVerdict::NumberDiffers},
      {"no last flag at the count", kHeaderOk, 60, [](Header& h) { h.piece_number = 3; }, 160,
       PieceNumbers::kMustMatch, PieceVerdict::NumberDiffers},
      {"last flag at the count", kHeaderOk, 60,
       [](Header& h) {
         h.piece_number = 3;
         h.flags = kFlagLast;
       },
       160, PieceNumbers::kMustMatch, PieceVerdict::Sound},
      {"number past the count", kHeaderOk, 60,
       [](Header& h) {
         h.piece_number = 4;
         h.flags = kFlagLast;
       },
       160, PieceNumbers::kMustMatch, PieceVerdict::NumberDiffers},
      {"payload one byte past the end", kHeaderOk, 60, same, 159, PieceNumbers::kMustMatch,
       PieceVerdict::PayloadDamaged},
      {"payload length of 4 GiB - 1 read without sign", kHeaderOk, 60,
       [](Header& h) { h.payload_length = -1; }, 160, PieceNumbers::kMustMatch,
       PieceVerdict::PayloadDamaged},
      {"header out of place before a payload past the end", kHeaderNumberDiffers, 60, same, 10,
       PieceNumbers::kMustMatch, PieceVerdict::NumberDiffers},
  };
  for (const Row& row : rows) {
    Header header = MiddlePiece();
    row.change(header);
    // The aggregate order is payload offset, then reader status; an offset of 0 with kHeaderOk
    // stands for a reader that stopped at the format word.
    const HeaderRead read{row.payload_offset, row.status};
    EXPECT_EQ(JudgePiece(header, read, row.file_size, row.numbers), row.verdict) << row.label;
  }
}

TEST(PieceVerdictTest, PayloadCrcAndTexts) {
  const Header header = MiddlePiece();
  EXPECT_EQ(JudgePayload(header, 0x1234), PieceVerdict::Sound);
  EXPECT_EQ(JudgePayload(header, 0x1235), PieceVerdict::PayloadDamaged);

  const struct {
    PieceVerdict verdict;
    std::string text;
  } texts[] = {
      {PieceVerdict::Sound, "a.001"},
      {PieceVerdict::Missing, "a.001 が見つかりません"},
      {PieceVerdict::NotAPiece, "a.001 : Vornadelの分割ファイルではありません"},
      {PieceVerdict::NewerFormat, "a.001 : 最新版をお使いください"},
      {PieceVerdict::SetDiffers, "a.001 : 復元ファイル情報が異なります"},
      {PieceVerdict::NumberDiffers, "a.001 : 分割ファイルのID情報があいません"},
      {PieceVerdict::PayloadDamaged, "a.001 のＣＲＣが違います"},
  };
  // Sound gives only the name; every other verdict joins the name with its fixed Japanese text.
  for (const auto& row : texts) EXPECT_EQ(PieceVerdictText(row.verdict, "a.001"), row.text);
}

}  // namespace
}  // namespace vornadel
