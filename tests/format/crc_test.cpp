#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "format/crc16.h"
#include "format/crc16_internal.h"
#include "format/crc32.h"

namespace vornadel {
namespace {

using Crc16Fn = uint16_t (*)(uint16_t, const uint8_t*, size_t);

uint16_t Dispatched(uint16_t crc, const uint8_t* p, size_t n) {
  return Crc16(crc, p, n);
}

struct Implementation {
  const char* name;
  Crc16Fn fn;
  bool available;
};

std::vector<Implementation> Implementations() {
  return {
      {"dispatched", Dispatched, true},
      {"slice16", crc16_internal::Slice16, true},
      {"pclmulqdq", crc16_internal::Pclmul, crc16_internal::HasPclmul()},
      {"vpclmulqdq", crc16_internal::Vpclmul, crc16_internal::HasVpclmul()},
  };
}

TEST(Crc16, CheckValueAndTable) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16Bytewise(kCrc16Init, check.data(), check.size()), 0x6F91);
  EXPECT_EQ(crc16_internal::Tables()[0][1], 0x1189);
  for (const auto& impl : Implementations()) {
    if (!impl.available) continue;
    EXPECT_EQ(impl.fn(kCrc16Init, reinterpret_cast<const uint8_t*>(check.data()), check.size()),
              0x6F91)
        << impl.name;
  }
  EXPECT_EQ(Crc16(0x1234, "", 0), 0x1234);
}

// Every implementation equals the byte-at-a-time definition for random lengths (around the
// fold strides and far beyond), start values and alignments.
TEST(Crc16, ImplementationsMatchTableDefinition) {
  std::mt19937_64 rng(20261215);
  std::vector<uint8_t> data(1 << 20);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 600; ++n) lengths.push_back(n);
  for (int i = 0; i < 60; ++i) lengths.push_back(rng() % (data.size() - 64));
  lengths.push_back(data.size() - 64);

  for (const auto& impl : Implementations()) {
    if (!impl.available) {
      std::cout << "[ SKIPPED  ] " << impl.name << " not supported by this processor\n";
      continue;
    }
    for (size_t n : lengths) {
      const size_t offset = rng() % 64;
      const auto start = static_cast<uint16_t>(rng());
      const uint8_t* p = data.data() + offset;
      ASSERT_EQ(impl.fn(start, p, n), Crc16Bytewise(start, p, n))
          << impl.name << " length " << n << " offset " << offset;
    }
  }
}

TEST(Crc16, ContinuesAcrossBuffers) {
  std::mt19937_64 rng(7);
  std::vector<uint8_t> data(300000);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  const uint16_t whole = Crc16Bytewise(kCrc16Init, data.data(), data.size());
  for (int trial = 0; trial < 50; ++trial) {
    uint16_t crc = kCrc16Init;
    size_t pos = 0;
    while (pos < data.size()) {
      const size_t n = std::min<size_t>(data.size() - pos, rng() % 5000);
      crc = Crc16(crc, data.data() + pos, n);
      pos += n;
    }
    ASSERT_EQ(crc, whole);
  }
}

// Joining the CRC of a part onto a running CRC gives the CRC of the whole, for any split point,
// start value and length (empty parts, several bytes, lengths beyond 32 bits of zeros).
TEST(Crc16, CombineJoinsAPartOntoARunningCrc) {
  std::mt19937_64 rng(16);
  std::vector<uint8_t> data(70000);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (int trial = 0; trial < 200; ++trial) {
    const size_t cut = rng() % (data.size() + 1);
    const size_t end = cut + rng() % (data.size() - cut + 1);
    const auto start = static_cast<uint16_t>(rng());
    const uint16_t a = Crc16Bytewise(start, data.data(), cut);
    const uint16_t b = Crc16Bytewise(kCrc16Init, data.data() + cut, end - cut);
    ASSERT_EQ(Crc16Combine(a, b, end - cut), Crc16Bytewise(start, data.data(), end))
        << "cut " << cut << " end " << end;
  }
  // Lengths beyond 32 bits. Zero bytes shift the register with a period of 32767 bytes, so a
  // part of 2^33 + 1000 bytes shifts like one of (2^33 + 1000) mod 32767.
  const std::vector<uint8_t> zeros(32767, 0);
  ASSERT_EQ(Crc16Bytewise(0x1234, zeros.data(), zeros.size()), 0x1234);
  const uint64_t long_length = (uint64_t{1} << 33) + 1000;
  const size_t short_length = static_cast<size_t>(long_length % 32767);
  const uint16_t zeros_crc = Crc16Bytewise(kCrc16Init, zeros.data(), short_length);
  EXPECT_EQ(Crc16Combine(0x1234, zeros_crc, long_length),
            Crc16Bytewise(0x1234, zeros.data(), short_length));
}

TEST(Crc16, ImplementationIsNamed) {
  const std::string name = Crc16Implementation();
  EXPECT_TRUE(name == "vpclmulqdq" || name == "pclmulqdq" || name == "slice16") << name;
  if (crc16_internal::HasVpclmul()) {
    EXPECT_EQ(name, "vpclmulqdq");
  }
}

TEST(Crc32, CheckValueAndContinuation) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(kCrc32Init, check.data(), check.size()), 0xCBF43926u);
  const uint32_t part = Crc32(kCrc32Init, check.data(), 4);
  EXPECT_EQ(Crc32(part, check.data() + 4, 5), 0xCBF43926u);
  EXPECT_EQ(Crc32(0x12345678u, "", 0), 0x12345678u);
  // Known values: one zero byte, and 32 bytes of 0xFF.
  EXPECT_EQ(Crc32(kCrc32Init, "\0", 1), 0xD202EF8Du);
  const std::string ones(32, '\xFF');
  EXPECT_EQ(Crc32(kCrc32Init, ones.data(), ones.size()), 0xFF6CAB0Bu);
}

uint32_t ZlibCrc32(uint32_t crc, const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

// The fast CRC-32 equals zlib's for every length around the fold strides and far beyond, any
// start value and any alignment, in one call or in two.
TEST(Crc32, MatchesZlib) {
  std::mt19937_64 rng(20270117);
  std::vector<uint8_t> data(size_t{3} << 20);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 1100; ++n) lengths.push_back(n);
  for (int i = 0; i < 60; ++i) lengths.push_back(rng() % (data.size() - 64));
  lengths.push_back(data.size() - 64);
  for (size_t n : lengths) {
    const size_t align = rng() % 64;
    const auto start = static_cast<uint32_t>(rng());
    const uint8_t* p = data.data() + align;
    const uint32_t expected = ZlibCrc32(start, p, n);
    ASSERT_EQ(Crc32(start, p, n), expected) << Crc32Implementation() << " n=" << n;
    const size_t cut = n == 0 ? 0 : rng() % n;
    ASSERT_EQ(Crc32(Crc32(start, p, cut), p + cut, n - cut), expected) << "cut at " << cut;
  }
}

// Combining the CRC of a part computed on its own gives the CRC of the whole, for empty and
// short parts on either side.
TEST(Crc32, CombineJoinsIndependentParts) {
  std::mt19937_64 rng(7);
  std::vector<uint8_t> data(1 << 20);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (size_t cut :
       {size_t{0}, size_t{1}, size_t{15}, size_t{4096}, data.size() - 3, data.size()}) {
    const uint32_t a = Crc32(kCrc32Init, data.data(), cut);
    const uint32_t b = Crc32(kCrc32Init, data.data() + cut, data.size() - cut);
    EXPECT_EQ(Crc32Combine(a, b, data.size() - cut), Crc32(kCrc32Init, data.data(), data.size()))
        << "cut at " << cut;
  }
}

}  // namespace
}  // namespace vornadel
