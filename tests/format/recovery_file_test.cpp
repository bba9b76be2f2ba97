// The recovery file's metadata: a round trip, the exact status for one flipped byte in each of
// its parts, truncation, a newer version, and fields that do not add up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "format/crc32.h"
#include "format/recovery_file.h"

namespace vornadel {
namespace {

// A set of three pieces (k = 2 shards of 8 units of 512 bytes, P = 3), the file holding parity
// shards 1 and 2.
RecoveryFileInfo SampleInfo() {
  RecoveryFileInfo info;
  RecoveryDescription& d = info.description;
  d.source_name = Cp932String("\x93\xfa\x96\x7b.bin");  // "日本.bin"
  d.source_size = 5000;
  d.piece_count = 3;
  d.file_crc = 0xBEEF;
  d.question = Cp932String("why?");
  d.answer_check = 0x1234;
  // Two data shards, three parity shards, 512-byte units and 4096-byte shards (8 units each); the
  // last value, 5000, equals source_size and the sum of the payload lengths below.
  d.coding = {2, 3, 512, 4096, 5000};
  const uint32_t lengths[3] = {2000, 2000, 1000};
  uint64_t offset = 0;
  // Offsets accumulate 0, 2000 and 4000, so the payloads lie end to end with no gap.
  for (int i = 0; i < 3; ++i) {
    RecoveryPiece p;
    p.number = i + 1;
    // Piece 1 gets flag 1 and piece 3 flag 2, which PieceHeaderOf reports as kFlagFirst and
    // kFlagLast.
    p.flags = static_cast<uint16_t>((i == 0 ? 1 : 0) | (i == 2 ? 2 : 0));
    p.stream_offset = offset;
    p.payload_length = lengths[i];
    p.payload_crc = static_cast<uint16_t>(0x1000 + i);
    // Only piece 2 has an image, which is what pushes its payload offset back.
    p.image_size = i == 1 ? 3000 : 0;
    p.image_crc = i == 1 ? 0x4242 : 0;
    p.header_name = Cp932String("set.00" + std::to_string(i));
    // Piece 3's file name differs from its header name, so a search for it lands on the piece
    // table's file-name field.
    p.file_name = Cp932String(i == 2 ? "renamed.000" : "set.00" + std::to_string(i));
    offset += lengths[i];
    d.pieces.push_back(p);
  }
  // The CRC values are distinct, so a flipped byte in the table alters a real entry.
  for (uint32_t u = 0; u < d.coding.stream_units(); ++u) d.unit_crcs.push_back(0xA0000000u + u);
  info.first_parity = 1;
  info.parity_count = 2;
  // Two parity shards of 8 units give 16 parity CRCs.
  for (uint32_t u = 0; u < 2 * d.coding.units_per_shard(); ++u) {
    info.parity_crcs.push_back(0xC0000000u + u);
  }
  // Derives parity_offset and file_length from the finished record, which RoundTrip checks:
  // aligned, and the offset plus 2 × 4096.
  PlaceRecoveryParity(info);
  return info;
}

// The whole file: metadata, zeros up to the parity, parity bytes.
std::string FileBytes(const RecoveryFileInfo& info) {
  std::string bytes = SerializeRecoveryMetadata(info);
  bytes.resize(info.parity_offset, '\0');
  for (uint64_t i = info.parity_offset; i < info.file_length; ++i) {
    // A non-constant pattern (i × 7, cut to a byte), so flipping the last byte really changes it.
    bytes.push_back(static_cast<char>(i * 7));
  }
  return bytes;
}

RecoveryFileRead Parse(const std::string& bytes) {
  // The string's size is both the buffer length and the file length, so a shortened string stands
  // for a shortened file.
  return ParseRecoveryMetadata(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               bytes.size());
}

// The metadata length of the preamble (bytes 12 to 15, little-endian).
uint32_t MetadataSize(const std::string& bytes) {
  uint32_t size = 0;
  // Walks from byte 15 down to 12, so byte 12 ends lowest: bytes 34 12 00 00 give 0x1234.
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<uint8_t>(bytes[12 + i]);
  return size;
}

// Rewrites the preamble's CRC-32 after an edit of its fields.
void FixPreambleCrc(std::string& bytes) {
  // The CRC covers bytes 0 to 31 and lies little-endian at 32 to 35, so description fields start
  // at byte 36.
  const uint32_t crc = Crc32(kCrc32Init, bytes.data(), 32);
  for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<char>(crc >> (8 * i));
}

TEST(RecoveryFile, RoundTrip) {
  const RecoveryFileInfo info = SampleInfo();
  EXPECT_EQ(info.parity_offset % kRecoveryParityAlignment, 0u);
  EXPECT_EQ(info.file_length, info.parity_offset + 2 * 4096);
  const std::string bytes = FileBytes(info);
  const RecoveryFileRead read = Parse(bytes);
  ASSERT_EQ(read.status, RecoveryFileStatus::Ok);
  EXPECT_EQ(read.info.description, info.description);
  EXPECT_EQ(read.info.first_parity, 1);
  EXPECT_EQ(read.info.parity_count, 2);
  EXPECT_EQ(read.info.parity_crcs, info.parity_crcs);
  EXPECT_EQ(read.info.parity_offset, info.parity_offset);
  EXPECT_EQ(read.info.file_length, info.file_length);
  // With first_parity 1, shard 2 is the file's second parity shard, one shard length (4096) past
  // parity_offset.
  EXPECT_EQ(read.info.ParityOffsetOf(2, 10), info.parity_offset + 4096 + 10);
}

struct Flip {
  const char* part;
  std::function<size_t(const std::string& bytes)> at;
  RecoveryFileStatus status;
};

// Where the two CRC tables start, counted back from the metadata's end.
size_t UnitTableAt(const std::string& bytes) {
  const RecoveryCoding c = SampleInfo().description.coding;
  // The metadata ends with its 4-byte CRC, the 16-entry parity CRC table and, before them, the
  // unit table, so this is the unit table's first byte.
  return MetadataSize(bytes) - 4 - 4 * 2 * c.units_per_shard() - 4 * c.stream_units();
}

TEST(RecoveryFile, OneFlippedByteGivesTheExactStatus) {
  const std::string good = FileBytes(SampleInfo());
  const auto find = [](const std::string& text) {
    return [text](const std::string& bytes) { return bytes.find(text); };
  };
  // Version and length flips give Damaged, not NewerVersion or Truncated, because the preamble CRC
  // no longer matches; MetadataSize − 5 is the last parity CRC byte, MetadataSize the first
  // padding byte.
  const Flip flips[] = {
      {"magic", [](const std::string&) { return size_t{0}; }, RecoveryFileStatus::NotARecoveryFile},
      {"version", [](const std::string&) { return size_t{8}; }, RecoveryFileStatus::Damaged},
      {"metadata length", [](const std::string&) { return size_t{12}; },
       RecoveryFileStatus::Damaged},
      {"parity offset", [](const std::string&) { return size_t{17}; }, RecoveryFileStatus::Damaged},
      {"preamble CRC", [](const std::string&) { return size_t{33}; }, RecoveryFileStatus::Damaged},
      {"source size", [](const std::string&) { return size_t{36}; }, RecoveryFileStatus::Damaged},
      {"source name", find("\x93\xfa\x96\x7b.bin"), RecoveryFileStatus::Damaged},
      {"question", find("why?"), RecoveryFileStatus::Damaged},
      {"file name in the piece table", find("renamed.000"), RecoveryFileStatus::Damaged},
      {"unit CRC table", UnitTableAt, RecoveryFileStatus::Damaged},
      {"parity CRC table", [](const std::string& b) { return MetadataSize(b) - 5; },
       RecoveryFileStatus::Damaged},
      {"metadata CRC", [](const std::string& b) { return MetadataSize(b) - 1; },
       RecoveryFileStatus::Damaged},
      // Neither is read with the metadata: the padding holds nothing, and each parity unit has
      // its own CRC (the scan of the file's parity finds the unit).
      {"padding", [](const std::string& b) { return size_t{MetadataSize(b)}; },
       RecoveryFileStatus::Ok},
      {"parity", [](const std::string& b) { return b.size() - 1; }, RecoveryFileStatus::Ok},
  };
  for (const Flip& flip : flips) {
    std::string bytes = good;
    const size_t at = flip.at(bytes);
    // A failed text search returns npos, which stops here.
    ASSERT_LT(at, bytes.size()) << flip.part;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    EXPECT_EQ(Parse(bytes).status, flip.status) << flip.part;
  }
}

TEST(RecoveryFile, ShortFilesAreTruncatedOrNotRecoveryFiles) {
  const std::string good = FileBytes(SampleInfo());
  const struct {
    size_t length;
    RecoveryFileStatus status;
  } cases[] = {
      {0, RecoveryFileStatus::NotARecoveryFile},
      {5, RecoveryFileStatus::NotARecoveryFile},
      {20, RecoveryFileStatus::Truncated},
      {100, RecoveryFileStatus::Truncated},              // inside the metadata
      {good.size() - 1, RecoveryFileStatus::Truncated},  // one parity byte short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(good.substr(0, c.length)).status, c.status) << c.length;
  }
  // A longer file is read: whatever follows the parity is not its concern.
  EXPECT_EQ(Parse(good + "more").status, RecoveryFileStatus::Ok);
}

TEST(RecoveryFile, ANewerVersionIsToldApart) {
  std::string bytes = FileBytes(SampleInfo());
  bytes[8] = 2;
  // With the preamble CRC rewritten the check passes, so the status rests on the version alone.
  FixPreambleCrc(bytes);
  EXPECT_EQ(Parse(bytes).status, RecoveryFileStatus::NewerVersion);
  bytes[8] = 0;
  FixPreambleCrc(bytes);
  EXPECT_EQ(Parse(bytes).status, RecoveryFileStatus::Malformed);
}

TEST(RecoveryFile, FieldsThatDoNotAddUpAreMalformed) {
  // 254 parity shards with 2 data shards exceed 255, first_parity 2 runs past P = 3, 4000 is no
  // multiple of 512, and the payloads then total 5001.
  const struct {
    const char* label;
    std::function<void(RecoveryFileInfo&)> edit;
  } cases[] = {
      {"one data shard too many", [](RecoveryFileInfo& i) { i.description.coding.data_shards++; }},
      {"more than 255 shards",
       [](RecoveryFileInfo& i) { i.description.coding.parity_shards = 254; }},
      {"a shard beyond the set's parity", [](RecoveryFileInfo& i) { i.first_parity = 2; }},
      {"a shard length that is no multiple of the unit",
       [](RecoveryFileInfo& i) { i.description.coding.shard_length = 4000; }},
      {"a gap between two payloads",
       [](RecoveryFileInfo& i) { i.description.pieces[1].stream_offset++; }},
      {"payloads longer than the stream",
       [](RecoveryFileInfo& i) { i.description.pieces[2].payload_length++; }},
      {"pieces out of order", [](RecoveryFileInfo& i) { i.description.pieces[0].number = 2; }},
      {"no pieces",
       [](RecoveryFileInfo& i) {
         i.description.piece_count = 0;
         i.description.pieces.clear();
       }},
  };
  for (const auto& c : cases) {
    RecoveryFileInfo info = SampleInfo();
    c.edit(info);
    // The tables keep the sizes the writer needs for the edited counts.
    info.description.unit_crcs.resize(info.description.coding.stream_units());
    info.parity_crcs.resize(info.parity_count * info.description.coding.units_per_shard());
    // Shard length and parity count feed the placement, so it is redone and only the edited field
    // is out of line.
    PlaceRecoveryParity(info);
    EXPECT_EQ(Parse(FileBytes(info)).status, RecoveryFileStatus::Malformed) << c.label;
  }
}

TEST(RecoveryFile, PieceHeaderOfGivesTheSplitsHeader) {
  const RecoveryDescription d = SampleInfo().description;
  // Pieces are addressed by index from 0; only the first carries the question and answer check.
  const RecoveryPieceHeader first = PieceHeaderOf(d, 0);
  EXPECT_EQ(first.flags, kFlagFirst);
  EXPECT_EQ(first.header.question, Cp932String("why?"));
  EXPECT_EQ(first.header.answer_check, 0x1234);
  EXPECT_EQ(first.header.piece_name, Cp932String("set.000"));
  const RecoveryPieceHeader last = PieceHeaderOf(d, 2);
  EXPECT_EQ(last.flags, kFlagLast);
  EXPECT_TRUE(last.header.question.empty());
  EXPECT_EQ(last.header.answer_check, 0);
  EXPECT_EQ(last.header.piece_number, 3);
  EXPECT_EQ(last.header.payload_length, 1000);
  // Behind the 3,000-byte image and its header of 43 + 7 + 8 bytes.
  EXPECT_EQ(PayloadOffsetInPiece(d, 1), 3000u + 43 + 7 + 8);
}

}  // namespace
}  // namespace vornadel
