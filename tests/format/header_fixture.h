// Small helpers shared by the format tests: building piece files in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/bit_permutation.h"
#include "format/piece_header.h"
#include "support/cp932_literal.h"

namespace vornadel::testing {

// Fills in the fields that the tests compare. The three length fields are left alone because
// SerializeHeader writes them back into the header from the texts. Fields not set here keep the
// Header defaults, so the question is empty and its length comes out as 0.
inline Header SampleHeader() {
  Header h;
  h.piece_count = 3;
  h.piece_number = 2;
  h.piece_name = "a.000"_cp;
  h.payload_length = 4;
  h.payload_crc = 0xBEEF;
  h.source_name = "a.txt"_cp;
  h.source_size = 12345;
  h.file_crc = 0x1234;
  h.answer_check = 0;
  return h;
}

// Copies each char of the string into one byte, keeping embedded zero bytes and high-bit bytes as
// they are.
inline std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// prefix + header (with the prefix's key) + payload.
inline std::vector<uint8_t> PieceFile(const std::string& prefix, Header header, uint16_t flags,
                                      const std::string& payload) {
  // The key depends only on the prefix, so a reader that finds the signature after that prefix can
  // undo the XOR. With an empty prefix the header comes out in the clear.
  const uint8_t key = KeyForPrefix(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size());
  std::string bytes = prefix + SerializeHeader(header, flags, key) + payload;
  return Bytes(bytes);
}

// Each generator draw fills up to 8 bytes, and the last draw copies only what is left. For
// example, with n = 10 the first draw fills bytes 0–7 and the second fills bytes 8–9.
inline std::string RandomBytes(std::mt19937_64& rng, size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i += 8) {
    const uint64_t r = rng();
    std::memcpy(s.data() + i, &r, std::min<size_t>(8, n - i));
  }
  return s;
}

// Compares every listed field, including the derived lengths and the reserved word, so a reader
// that skips any field shows up as a mismatch.
inline void ExpectSameHeader(const Header& a, const Header& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.format_word, b.format_word);
  EXPECT_EQ(a.piece_count, b.piece_count);
  EXPECT_EQ(a.piece_number, b.piece_number);
  EXPECT_EQ(a.piece_name_length, b.piece_name_length);
  EXPECT_EQ(a.piece_name, b.piece_name);
  EXPECT_EQ(a.payload_length, b.payload_length);
  EXPECT_EQ(a.payload_crc, b.payload_crc);
  EXPECT_EQ(a.source_name_length, b.source_name_length);
  EXPECT_EQ(a.source_name, b.source_name);
  EXPECT_EQ(a.source_size, b.source_size);
  EXPECT_EQ(a.file_crc, b.file_crc);
  EXPECT_EQ(a.question_length, b.question_length);
  EXPECT_EQ(a.question, b.question);
  EXPECT_EQ(a.answer_check, b.answer_check);
  EXPECT_EQ(a.reserved, b.reserved);
}

}  // namespace vornadel::testing
