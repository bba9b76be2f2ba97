/*
 * Computes the CRC-16 defined in the header: slice-by-16 lookup tables are built at compile time,
 * one routine (VPCLMULQDQ fold, PCLMULQDQ fold or table slicing) is picked on first use and
 * cached, and separately computed CRCs are joined by raising the one-zero-byte register update to
 * a power as a GF(2) matrix. Crc16 and Crc16Implementation read the same cached choice, so the
 * reported name matches the routine that runs.
 */
#include "format/crc16.h"

#include <array>

#include "format/crc16_internal.h"

namespace vornadel {
namespace crc16_internal {
namespace {

constexpr uint16_t kReflectedPolynomial = 0x8408;  // 0x1021 with its bits reversed

// Table 0 is the ordinary byte table; table k gives a byte's effect followed by k zero bytes,
// derived from table k-1 by one more byte step, so Slice16 can look up sixteen bytes
// independently.
constexpr Crc16Tables MakeTables() {
  Crc16Tables t{};
  for (unsigned b = 0; b < 256; ++b) {
    uint16_t crc = static_cast<uint16_t>(b);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) ? static_cast<uint16_t>((crc >> 1) ^ kReflectedPolynomial)
                       : static_cast<uint16_t>(crc >> 1);
    }
    t[0][b] = crc;
  }
  for (size_t k = 1; k < 16; ++k) {
    for (unsigned b = 0; b < 256; ++b) {
      uint16_t prev = t[k - 1][b];
      t[k][b] = static_cast<uint16_t>((prev >> 8) ^ t[0][prev & 0xFFu]);
    }
  }
  return t;
}

constexpr Crc16Tables kTables = MakeTables();
// Guards the table construction at compile time.
static_assert(kTables[0][1] == 0x1189);

}  // namespace

const Crc16Tables& Tables() {
  return kTables;
}

uint16_t Slice16(uint16_t crc, const uint8_t* p, size_t n) {
  const auto& t = kTables;
  while (n >= 16) {
    // Only the first two bytes of a block absorb the 16-bit register (low byte with p[0], high
    // with p[1]); being farthest from the block end they use tables 15 and 14.
    const unsigned b0 = p[0] ^ (crc & 0xFFu);
    const unsigned b1 = p[1] ^ (crc >> 8);
    crc = static_cast<uint16_t>(t[15][b0] ^ t[14][b1] ^ t[13][p[2]] ^ t[12][p[3]] ^ t[11][p[4]] ^
                                t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
                                t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^
                                t[1][p[14]] ^ t[0][p[15]]);
    p += 16;
    n -= 16;
  }
  while (n-- > 0) {
    crc = static_cast<uint16_t>(t[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8));
  }
  return crc;
}

}  // namespace crc16_internal

namespace {

using Crc16Function = uint16_t (*)(uint16_t, const uint8_t*, size_t);

struct Choice {
  Crc16Function function;
  const char* name;
};

Choice Choose() {
  if (crc16_internal::HasVpclmul()) return {crc16_internal::Vpclmul, "vpclmulqdq"};
  if (crc16_internal::HasPclmul()) return {crc16_internal::Pclmul, "pclmulqdq"};
  return {crc16_internal::Slice16, "slice16"};
}

const Choice& Chosen() {
  // Function-local static: Choose runs once, and its initialization is thread-safe.
  static const Choice choice = Choose();
  return choice;
}

}  // namespace

uint16_t Crc16(uint16_t crc, const void* data, size_t n) {
  // Empty input returns crc unchanged without resolving the chosen routine.
  if (n == 0) return crc;
  return Chosen().function(crc, static_cast<const uint8_t*>(data), n);
}

uint16_t Crc16Bytewise(uint16_t crc, const void* data, size_t n) {
  const auto& table = crc16_internal::Tables()[0];
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    crc = static_cast<uint16_t>(table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8));
  }
  return crc;
}

namespace {

// The register update over zero bytes is linear over GF(2): a 16x16 bit matrix, one column per
// register bit.
using Crc16Matrix = std::array<uint16_t, 16>;

uint16_t Times(const Crc16Matrix& m, uint16_t v) {
  uint16_t out = 0;
  for (size_t i = 0; v != 0; ++i, v >>= 1) {
    if (v & 1u) out ^= m[i];
  }
  return out;
}

Crc16Matrix Product(const Crc16Matrix& a, const Crc16Matrix& b) {
  Crc16Matrix out{};
  for (size_t i = 0; i < 16; ++i) out[i] = Times(a, b[i]);
  return out;
}

// The register after length zero bytes fed from register v.
uint16_t AfterZeros(uint16_t v, uint64_t length) {
  Crc16Matrix power{};  // one zero byte
  // Column i is the register after one zero byte fed from a register holding only bit i: the table
  // lookup of the low byte XOR the high byte shifted down, as in Crc16Bytewise.
  for (size_t i = 0; i < 16; ++i) {
    power[i] =
        crc16_internal::Tables()[0][(1u << i) & 0xFFu] ^ static_cast<uint16_t>((1u << i) >> 8);
  }
  // Square-and-multiply: for length 5 (binary 101) the one-byte matrix is applied, squared twice,
  // then applied as its fourth power, so only about log2(length) matrix products are needed.
  while (length != 0) {
    if (length & 1u) v = Times(power, v);
    length >>= 1;
    if (length != 0) power = Product(power, power);
  }
  return v;
}

}  // namespace

uint16_t Crc16Combine(uint16_t crc_a, uint16_t crc_b, uint64_t length_b) {
  // Crc16(v, B) = Crc16(0, B) ^ AfterZeros(v, |B|), so the start value kCrc16Init that crc_b
  // holds is exchanged for crc_a.
  return static_cast<uint16_t>(crc_b ^
                               AfterZeros(static_cast<uint16_t>(crc_a ^ kCrc16Init), length_b));
}

const char* Crc16Implementation() {
  return Chosen().name;
}

}  // namespace vornadel
