/*
 * Checks the piece-header format end to end. SerializeHeader and WriteHeader lay a Header out as
 * bytes and fill in its text lengths. ReadHeader looks for the signature after any prefix, undoes
 * the XOR with a key taken from the prefix, and parses the fields. It also compares the set and
 * number fields against a reference header and returns status bits plus the payload offset.
 * FindHeader does the same search over an open file block by block, and is checked against
 * ReadHeader over the whole buffer. The key comes from KeyForPrefix and bit permutations, which
 * are tested on their own.
 */
#include "format/piece_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "common/file.h"
#include "format/bit_permutation.h"
#include "header_fixture.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::Bytes;
using testing::operator""_cp;
using testing::ExpectSameHeader;
using testing::PieceFile;
using testing::SampleHeader;

// Many tests pass the same object as both record and reference. The parsed fields then overwrite
// the reference before it is compared, so only format errors can change the status.
HeaderRead Read(const std::vector<uint8_t>& file, Header& header, const Header& reference) {
  return ReadHeader(file.data(), file.size(), header, reference);
}

TEST(WriteHeader, ExampleLayoutIs53Bytes) {
  Header h = SampleHeader();
  // Key 0 leaves the bytes unXORed, so they can be compared literally. kFlagLast makes the
  // whole-file CRC be stored. The size is 43 fixed bytes plus the two 5-byte names plus an empty
  // question: 43 + 5 + 5 = 53.
  const std::string bytes = SerializeHeader(h, kFlagLast, 0);
  const std::string expected = std::string("Vornadel") + '\0' +      // signature, version
                               std::string("\x02\x00\x00\x00", 4) +  // flags, format word
                               std::string("\x03\x00\x02\x00\x05\x00", 6) + "a.000" +
                               std::string("\x04\x00\x00\x00\xEF\xBE\x05\x00", 8) + "a.txt" +
                               std::string("\x39\x30\x00\x00\x00\x00\x00\x00", 8) +
                               std::string("\x34\x12\x00\x00\x00\x00\x00\x00", 8);
  // An ASSERT and not an EXPECT, because the substr offsets used later only make sense for a
  // 53-byte layout.
  ASSERT_EQ(bytes.size(), 53u);
  EXPECT_EQ(HeaderSize(h), 53u);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(h.piece_name_length, 5);
  EXPECT_EQ(h.source_name_length, 5);
  EXPECT_EQ(h.question_length, 0);

  // Without the last-piece bit in the flags argument the whole-file CRC is not stored, and the
  // record's own flags are ORed with the argument.
  h.flags = kFlagFirst;
  // Offset 9 holds the flags and offset 45 the whole-file CRC, as the changed-byte table below
  // shows. Without kFlagLast the CRC field is zero even though file_crc is 0x1234.
  const std::string first = SerializeHeader(h, 0, 0);
  EXPECT_EQ(first.substr(9, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(first.substr(45, 2), std::string("\x00\x00", 2));
  // Here the record's kFlagFirst is ORed with the argument's kFlagFirst | kFlagLast, and the CRC
  // is stored again.
  const std::string single = SerializeHeader(h, kFlagFirst | kFlagLast, 0);
  EXPECT_EQ(single.substr(9, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(single.substr(45, 2), std::string("\x34\x12", 2));
}

TEST(WriteHeader, WritesOnceAtThePositionAndRoundTrips) {
  testing::TempDir dir;
  std::vector<std::pair<uint64_t, size_t>> writes;
  // The hook returns 0, so every write still happens. It only records the offset and size of each
  // write.
  File::SetWriteFaultForTesting([&](const std::string&, uint64_t offset, size_t n) {
    writes.emplace_back(offset, n);
    return 0;
  });
  Header h = SampleHeader();
  h.question = "Q?"_cp;
  h.answer_check = 0x7777;
  {
    File f = File::Create(dir.path("p"));
    f.Write("xyz", 3);
    WriteHeader(f, h, kFlagFirst, 0);
    // Position after the write: 3 prefix bytes + 43 fixed bytes + 5 + 5 name bytes + 2 question
    // bytes = 58, the same as the payload offset expected below.
    EXPECT_EQ(f.Position(), 3 + 43 + 5 + 5 + 2u);
    f.Close();
  }
  File::SetWriteFaultForTesting(nullptr);
  ASSERT_EQ(writes.size(), 2u);
  // The first write is the "xyz" prefix. The header must go out as a single 55-byte write at
  // offset 3, not field by field.
  EXPECT_EQ(writes[1], std::make_pair(uint64_t{3}, size_t{55}));

  const auto file = Bytes(dir.Read("p"));
  Header read;
  const HeaderRead r = Read(file, read, read);
  EXPECT_EQ(r.status, kHeaderOk);
  EXPECT_EQ(r.payload_offset, 58u);
  // The expected header is adjusted to what was stored: the flags come from the argument, and the
  // CRC field is absent without the last-piece bit.
  h.flags = kFlagFirst;
  h.file_crc = 0;  // not stored without the last-piece bit
  ExpectSameHeader(read, h);
}

TEST(WriteHeader, RefusesTextsLongerThanTheirLengthField) {
  Header h = SampleHeader();
  // 70000 bytes is more than the question's length field can hold, so serializing must throw
  // instead of storing a truncated length.
  h.question = Cp932String(std::string(70000, 'q'));
  EXPECT_THROW(SerializeHeader(h, 0, 0), std::length_error);
}

TEST(ReadHeader, SourceSizesOf4GiBAndMoreKeepAllBytes) {
  // The values sit around the 32-bit boundary and go up to the int64 maximum, so every one of the
  // 8 size bytes must survive the round trip.
  for (int64_t size : {int64_t{0xFFFFFFFF}, int64_t{0x100000000}, int64_t{5000000000},
                       int64_t{0x0123456789ABCDEF}, std::numeric_limits<int64_t>::max()}) {
    Header h = SampleHeader();
    h.source_size = size;
    const auto file = PieceFile("", h, 0, "");
    Header read;
    EXPECT_EQ(Read(file, read, read).status, kHeaderOk);
    EXPECT_EQ(read.source_size, size);
  }
}

// One changed byte per case, the reference being the header as written.
TEST(ReadHeader, StatusOfOneChangedByte) {
  Header written = SampleHeader();
  // kFlagLast makes the CRC field carry a value. "DATA" follows the 53-byte header, so a fully
  // parsed header gives payload offset 53.
  const auto original = PieceFile("", written, kFlagLast, "DATA");
  struct Case {
    size_t offset;
    uint8_t status;
    bool payload_offset_kept;
    const char* what;
  };
  // Fields that only describe this piece (name, payload length, payload CRC, whole-file CRC,
  // answer check) leave the status Ok. Set fields give SetDiffers and the number gives
  // NumberDiffers. Signature or reserved changes mean NotFound with offset 0. A changed
  // format-word high byte means a newer format: the status is Ok but parsing stops, so the offset
  // is 0.
  const Case cases[] = {
      {0, kHeaderNotFound, false, "signature first byte"},
      {7, kHeaderNotFound, false, "signature last byte"},
      {8, kHeaderNewerVersion, false, "version"},
      {9, kHeaderOk, true, "flags"},
      {11, kHeaderOk, true, "format word low byte"},
      {12, kHeaderOk, false, "format word high byte"},
      {13, kHeaderSetDiffers, true, "piece count low"},
      {14, kHeaderSetDiffers, true, "piece count high"},
      {15, kHeaderNumberDiffers, true, "piece number low"},
      {16, kHeaderNumberDiffers, true, "piece number high"},
      {20, kHeaderOk, true, "piece name"},
      {24, kHeaderOk, true, "payload length"},
      {28, kHeaderOk, true, "payload CRC"},
      {32, kHeaderSetDiffers, true, "source name first byte"},
      {36, kHeaderSetDiffers, true, "source name last byte"},
      {37, kHeaderSetDiffers, true, "source size low byte"},
      {44, kHeaderSetDiffers, true, "source size high byte"},
      {45, kHeaderOk, true, "whole-file CRC"},
      {49, kHeaderOk, true, "answer check"},
      {51, kHeaderNotFound, false, "reserved low byte"},
      {52, kHeaderNotFound, false, "reserved high byte"},
  };
  // Each case starts from a fresh copy and flips only the low bit of one byte, so exactly one
  // field differs from the written header.
  for (const Case& c : cases) {
    auto file = original;
    file[c.offset] ^= 0x01;
    Header read;
    const HeaderRead r = Read(file, read, written);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.payload_offset, c.payload_offset_kept ? 53u : 0u) << c.what;
  }
  // Count and number together.
  auto file = original;
  // Both mismatches are reported together as ORed bits; one does not hide the other.
  file[13] ^= 1;
  file[15] ^= 1;
  Header read;
  EXPECT_EQ(Read(file, read, written).status, kHeaderSetDiffers | kHeaderNumberDiffers);
  // Case matters in the source name.
  file = original;
  // Byte 32 is the first source-name character. Replacing it with its upper-case form still counts
  // as a different set.
  file[32] = 'A';
  EXPECT_EQ(Read(file, read, written).status, kHeaderSetDiffers);
}

// This file also has a nonzero reserved word and a count that differs from the reference. The
// newer version must still be the only status reported, with no payload offset.
TEST(ReadHeader, NewerVersionWinsOverEverythingElse) {
  Header h = SampleHeader();
  h.version = 1;
  auto file = PieceFile("", h, 0, "");
  file[51] = 1;  // reserved
  Header reference = SampleHeader();
  reference.piece_count = 99;
  Header read;
  const HeaderRead r = Read(file, read, reference);
  EXPECT_EQ(r.status, kHeaderNewerVersion);
  EXPECT_EQ(r.payload_offset, 0u);
}

// A nonzero reserved word makes the status exactly NotFound. The count and number mismatches in
// the reference add no bits to it.
TEST(ReadHeader, ReservedWordReplacesOtherBits) {
  Header h = SampleHeader();
  h.reserved = 0;
  auto file = PieceFile("", h, 0, "payload");
  file[51] = 1;
  Header reference = SampleHeader();
  reference.piece_count = 99;
  reference.piece_number = 98;
  Header read;
  const HeaderRead r = Read(file, read, reference);
  EXPECT_EQ(r.status, kHeaderNotFound);
  EXPECT_EQ(r.payload_offset, 0u);
}

// A format word with a nonzero high byte is reported as Ok with payload offset 0. The value is
// stored in the header, but nothing after it is parsed or compared.
TEST(ReadHeader, NewerFormatWordStopsAfterIt) {
  Header h = SampleHeader();
  h.format_word = 0x0100;
  const auto file = PieceFile("", h, 0, "");
  Header reference = SampleHeader();
  reference.piece_count = 99;  // not compared: the reader stops before the count
  Header read;
  const HeaderRead r = Read(file, read, reference);
  EXPECT_EQ(r.status, kHeaderOk);
  EXPECT_EQ(r.payload_offset, 0u);
  EXPECT_EQ(read.format_word, 0x0100);
}

// The preset values in record are overwritten by the parse before the comparison, so the status is
// Ok. The offset excludes the payload: 43 + 5 + 5 + the 3 question bytes = 56.
TEST(ReadHeader, SameRecordAsReferenceAcceptsAnyWellFormedHeader) {
  Header h = SampleHeader();
  h.question = "\x82\xa0?"_cp;  // code page 932 bytes
  const auto file = PieceFile("", h, kFlagFirst, "xyz");
  Header record;
  record.piece_count = 7;
  record.piece_number = 7;
  record.source_name = "other"_cp;
  record.source_size = 1;
  const HeaderRead r = Read(file, record, record);
  EXPECT_EQ(r.status, kHeaderOk);
  EXPECT_EQ(r.payload_offset, 43u + 5 + 5 + 3);
  EXPECT_EQ(record.question, h.question);
  EXPECT_EQ(record.flags, kFlagFirst);
}

// Every cut of a header gives status 1; the buffer is allocated to the exact size so that the
// sanitizer build catches a read past its end.
TEST(ReadHeader, CutHeadersAreNotFoundAndNothingIsReadPastTheEnd) {
  Header h = SampleHeader();
  h.question = "why"_cp;
  // With the 1500-byte prefix the key is taken from a prefix byte and is not zero, so cuts through
  // an XORed header are covered as well as cuts through a plain one.
  for (const std::string& prefix : {std::string(), std::string(1500, '\x11')}) {
    const auto whole = PieceFile(prefix, h, 0, "");
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      // One byte is allocated when the cut is zero so that the pointer is valid, while the length
      // passed stays 0.
      std::unique_ptr<uint8_t[]> exact(new uint8_t[cut == 0 ? 1 : cut]);
      std::memcpy(exact.get(), whole.data(), cut);
      Header read;
      const HeaderRead r = ReadHeader(exact.get(), cut, read, read);
      EXPECT_EQ(r.status, kHeaderNotFound) << "cut " << cut;
      EXPECT_EQ(r.payload_offset, 0u);
    }
  }
  // The first four bytes of the signature at the very end, no signature anywhere.
  std::vector<uint8_t> tail(100, 0x20);
  // A partial signature match at the very end must not make the reader look past the buffer for
  // the remaining four bytes.
  for (char c : std::string("Vorn")) tail.push_back(static_cast<uint8_t>(c));
  std::unique_ptr<uint8_t[]> exact(new uint8_t[tail.size()]);
  std::memcpy(exact.get(), tail.data(), tail.size());
  Header read;
  EXPECT_EQ(ReadHeader(exact.get(), tail.size(), read, read).status, kHeaderNotFound);
}

TEST(ReadHeader, PieceWithoutPrefixStartsInTheClear) {
  // An empty prefix gives key 0, so the signature and the version byte are stored unchanged.
  const auto file = PieceFile("", SampleHeader(), 0, "");
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "Vornadel");
  EXPECT_EQ(file[8], 0);
}

TEST(KeyByte, PrefixesOf1024And1025Bytes) {
  std::mt19937_64 rng(3);
  // 1024 bytes: key 0, header in the clear.
  std::string prefix = testing::RandomBytes(rng, 1024);
  // At exactly 1024 prefix bytes the key is 0 no matter what the bytes are, so the signature
  // appears in the clear right after the prefix.
  auto file = PieceFile(prefix, SampleHeader(), 0, "P");
  EXPECT_EQ(std::string(file.begin() + 1024, file.begin() + 1032), "Vornadel");
  Header read;
  HeaderRead r = Read(file, read, read);
  EXPECT_EQ(r.status, kHeaderOk);
  EXPECT_EQ(r.payload_offset, 1024u + 53);

  // 1025 bytes: the key comes from byte 512; 0 there is taken as 0xFF.
  for (uint8_t middle : {uint8_t{0x5A}, uint8_t{0x00}, uint8_t{0x01}}) {
    prefix = testing::RandomBytes(rng, 1025);
    prefix[512] = static_cast<char>(middle);
    // Mapping a zero byte to 0xFF before permuting keeps the key from being 0, which would leave a
    // prefixed header unXORed. The ASSERT_NE checks this for all three middle bytes.
    const uint8_t key = PermuteKeyBits(middle == 0 ? 0xFF : middle);
    ASSERT_EQ(KeyForPrefix(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size()), key);
    ASSERT_NE(key, 0);
    file = PieceFile(prefix, SampleHeader(), 0, "P");
    // Only some bytes are XORed: the signature and the texts change, while the version and length
    // bytes stay as they are.
    for (size_t j = 0; j < 8; ++j) {
      EXPECT_EQ(file[1025 + j], static_cast<uint8_t>("Vornadel"[j] ^ key));
    }
    EXPECT_EQ(file[1025 + 8], 0);                                 // version in the clear
    EXPECT_EQ(file[1025 + 19], static_cast<uint8_t>('a' ^ key));  // piece name XORed
    EXPECT_EQ(file[1025 + 17], 5);                                // its length in the clear
    r = Read(file, read, read);
    EXPECT_EQ(r.status, kHeaderOk);
    EXPECT_EQ(r.payload_offset, 1025u + 53);
    EXPECT_EQ(read.piece_name.bytes(), "a.000");
    EXPECT_EQ(read.source_name.bytes(), "a.txt");
  }
}

TEST(KeyByte, PermutationsAreBitPermutations) {
  for (auto* permute : {&PermuteKeyBits, &PermuteAnswerBits}) {
    std::vector<bool> seen(256, false);
    // For each permutation, every output byte appears once, and the bit count is kept. For
    // example, a byte with three set bits maps to another byte with three set bits.
    for (unsigned b = 0; b < 256; ++b) {
      const uint8_t p = permute(static_cast<uint8_t>(b));
      EXPECT_FALSE(seen[p]);
      seen[p] = true;
      EXPECT_EQ(__builtin_popcount(p), __builtin_popcount(b));
    }
  }
  // Single bits go to single bits; the two permutations differ, and neither is the identity.
  bool differ = false;
  bool key_moves = false;
  // Testing the eight single-bit bytes is enough to tell the permutations apart and to show that
  // the key permutation moves at least one bit.
  for (int bit = 0; bit < 8; ++bit) {
    const auto b = static_cast<uint8_t>(1u << bit);
    differ |= PermuteKeyBits(b) != PermuteAnswerBits(b);
    key_moves |= PermuteKeyBits(b) != b;
  }
  EXPECT_TRUE(differ);
  EXPECT_TRUE(key_moves);
  // A prefix of 1024 bytes gives key 0 whatever the byte is. At 1025 bytes a zero byte is taken as
  // 0xFF before permuting.
  EXPECT_EQ(KeyForPrefixByte(0x33, 1024), 0);
  EXPECT_EQ(KeyForPrefixByte(0, 1025), PermuteKeyBits(0xFF));
}

// FindHeader reads the file in blocks and must give exactly what ReadHeader gives over the whole
// file: prefixes of every interesting length, signatures across block boundaries, cut headers,
// files without any header.
TEST(FindHeader, SameResultAsReadHeaderOverTheWholeFile) {
  constexpr size_t kMiB = size_t{1} << 20;
  std::mt19937_64 rng(99);
  testing::TempDir dir;
  // The reader's blocks end at 64 KiB and at every MiB: signatures and headers across them.
  constexpr size_t kFirst = size_t{64} << 10;
  // Offsets 9, 8 and 7 before a boundary put the 8-byte signature just before it, ending exactly
  // on it, or crossing it by one byte. Offsets 60 and 4 place the header or the signature itself
  // across the boundary.
  std::vector<size_t> prefixes = {
      0,          1,        100,         1023,       1024,         1025,
      1026,       4095,     kFirst - 60, kFirst - 9, kFirst - 8,   kFirst - 7,
      kFirst - 1, kFirst,   kMiB - 60,   kMiB - 9,   kMiB - 8,     kMiB - 7,
      kMiB - 4,   kMiB - 1, kMiB,        kMiB + 1,   2 * kMiB - 3, 3 * kMiB + 12345};
  for (int i = 0; i < 3; ++i) prefixes.push_back(rng() % (2 * kMiB));

  Header reference = SampleHeader();
  int index = 0;
  for (size_t prefix_length : prefixes) {
    for (int variant = 0; variant < 6; ++variant) {
      // Long prefixes: a found header and a cut one are enough.
      if (prefix_length > kMiB + 2 && variant != 0 && variant != 4) continue;
      Header h = SampleHeader();
      // Piece names of 1 to 300 bytes change the header size, so its end lands at many places
      // relative to the blocks.
      h.piece_name = Cp932String(std::string(1 + rng() % 300, 'n'));
      // Variant 0 is a normal header, 1 adds a 200-byte question, 2 a newer version, 3 a newer
      // format word, 4 a cut header, and 5 only the first four signature bytes.
      h.question = Cp932String(variant == 1 ? std::string(200, 'q') : "");
      h.piece_number = static_cast<int32_t>(1 + rng() % 3);
      if (variant == 2) h.version = 1;
      if (variant == 3) h.format_word = 0x0200;
      const std::string prefix = testing::RandomBytes(rng, prefix_length);
      auto bytes = PieceFile(prefix, h, 0, testing::RandomBytes(rng, rng() % 5000));
      // The cut keeps fewer bytes than HeaderSize(h) after the prefix, so the header is always
      // incomplete.
      if (variant == 4) bytes.resize(prefix_length + rng() % HeaderSize(h));  // cut header
      if (variant == 5) bytes.resize(prefix_length + 4);                      // "Vorn" at the end

      const std::string name = "f" + std::to_string(index++);
      dir.Write(name, std::string(bytes.begin(), bytes.end()));
      Header from_buffer;
      Header from_file;
      const HeaderRead a = ReadHeader(bytes.data(), bytes.size(), from_buffer, reference);
      File f = File::OpenRead(dir.path(name));
      const HeaderRead b = FindHeader(f, from_file, reference);
      ASSERT_EQ(a.status, b.status) << "prefix " << prefix_length << " variant " << variant;
      ASSERT_EQ(a.payload_offset, b.payload_offset)
          << "prefix " << prefix_length << " variant " << variant;
      // The whole parsed header must match, not just the status and offset, so FindHeader cannot
      // stop early or parse differently across blocks.
      ExpectSameHeader(from_buffer, from_file);
      if (variant == 0) {
        EXPECT_EQ(a.payload_offset, prefix_length + HeaderSize(h));
      }
    }
  }
  // No header at all, and an empty file.
  for (size_t n : {size_t{0}, size_t{7}, size_t{3000}, kMiB + 5}) {
    const std::string bytes = testing::RandomBytes(rng, n);
    dir.Write("plain", bytes);
    Header from_file;
    File f = File::OpenRead(dir.path("plain"));
    const HeaderRead b = FindHeader(f, from_file, reference);
    Header from_buffer;
    const HeaderRead a = ReadHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    from_buffer, reference);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(b.status, kHeaderNotFound);
  }
}

// With a search end, a header is looked for only where it starts below that end; one that starts
// there is read whole even where it runs past the end.
TEST(FindHeader, ASearchEndLimitsWhereAHeaderMayStart) {
  std::mt19937_64 rng(7);
  testing::TempDir dir;
  Header h = SampleHeader();
  h.question = Cp932String(std::string(3000, 'q'));
  // A 70000-byte prefix puts the header start after the first 64 KiB block, and the 3000-byte
  // question makes the header run well past any end limit given here.
  const size_t prefix_length = 70000;  // past the first block of the reader
  const auto bytes = PieceFile(testing::RandomBytes(rng, prefix_length), h, 0, "payload");
  dir.Write("piece", std::string(bytes.begin(), bytes.end()));
  const Header reference = SampleHeader();
  // With end = prefix + 1 the header starts below the limit and is read whole. With end = prefix
  // or 0 it starts at or past the limit, so nothing is found.
  for (const uint64_t end : {uint64_t{prefix_length + 1}, uint64_t{prefix_length}, uint64_t{0}}) {
    SCOPED_TRACE(end);
    File f = File::OpenRead(dir.path("piece"));
    Header found;
    const HeaderRead r = FindHeader(f, found, reference, end);
    if (end > prefix_length) {
      EXPECT_EQ(r.payload_offset, prefix_length + HeaderSize(h));
      EXPECT_EQ(found.question, h.question);
    } else {
      EXPECT_EQ(r.status, kHeaderNotFound);
    }
  }
}

}  // namespace
}  // namespace vornadel
