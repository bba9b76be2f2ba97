// Carry-less-multiply folding for the reflected CRC-16 (polynomial 0x1021).
//
// A 128-bit block loaded little-endian holds the message bits in stream order, so bit j of the
// register is the coefficient of x^(127-j) of the block's polynomial. Multiplying two such
// 64-bit halves without carries gives the product shifted by one position; hence the constants
// are x^(E-1) mod P, bit-reversed into the top 16 bits of a 64-bit word. Folding a block r by
// D bits (r * x^D mod P, kept below 128 bits) is
//   clmul(low half of r, x^(64+D-1) mod P) xor clmul(high half of r, x^(D-1) mod P).
// The initial CRC is XORed into the first two message bytes (then the CRC starts from 0), and
// the folded 128-bit remainder is finished with the table CRC over its 16 bytes, which gives the
// same value as the whole message because both polynomials are congruent modulo P.
#include <array>

#include "format/crc16_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORNADEL_CRC16_X86 1
#endif

namespace vornadel::crc16_internal {
namespace {

// x^e mod P for P = x^16 + x^12 + x^5 + 1, in the normal (not reflected) bit order.
constexpr uint32_t XPowerModP(uint32_t e) {
  uint32_t r = 1;
  for (uint32_t i = 0; i < e; ++i) {
    r <<= 1;
    if (r & 0x10000u) r ^= 0x11021u;
  }
  return r;
}

constexpr uint64_t Reverse16To64(uint32_t v) {
  uint64_t r = 0;
  for (int i = 0; i < 16; ++i) {
    if (v & (1u << i)) r |= uint64_t{1} << (63 - i);
  }
  return r;
}

struct FoldConstants {
  uint64_t low;   // for the first 64 message bits of a block: x^(64+D-1) mod P
  uint64_t high;  // for the last 64 bits: x^(D-1) mod P
};

// Fold constants for the distances D = 128 * m bits, m = 1 .. 16 (index 0 unused).
constexpr std::array<FoldConstants, 17> MakeFoldConstants() {
  std::array<FoldConstants, 17> k{};
  for (uint32_t m = 1; m < k.size(); ++m) {
    const uint32_t d = 128 * m;
    k[m] = {Reverse16To64(XPowerModP(64 + d - 1)), Reverse16To64(XPowerModP(d - 1))};
  }
  return k;
}
constexpr std::array<FoldConstants, 17> kFold = MakeFoldConstants();

// The remainder block is a message of its own: its CRC from 0 is the CRC of all folded bytes.
inline uint16_t FinishBlock(const uint8_t block[16]) {
  return Slice16(0, block, 16);
}

}  // namespace

#ifdef VORNADEL_CRC16_X86

bool HasPclmul() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool HasVpclmul() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq") &&
         __builtin_cpu_supports("pclmul");
}

namespace {

// Constants for a fold over blocks * 128 bits.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Constants128(size_t blocks) {
  return _mm_set_epi64x(static_cast<long long>(kFold[blocks].high),
                        static_cast<long long>(kFold[blocks].low));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold128(__m128i r, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(r, k, 0x00), _mm_clmulepi64_si128(r, k, 0x11));
}

// Folds the 16-byte blocks left in [p, p + n) into r, then finishes with the remaining bytes.
__attribute__((target("pclmul,sse4.1"))) uint16_t FinishFrom128(__m128i r, const uint8_t* p,
                                                                size_t n) {
  const __m128i k128 = Constants128(1);
  while (n >= 16) {
    r = _mm_xor_si128(Fold128(r, k128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    n -= 16;
  }
  alignas(16) uint8_t block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), r);
  return Slice16(FinishBlock(block), p, n);
}

}  // namespace

__attribute__((target("pclmul,sse4.1"))) uint16_t Pclmul(uint16_t crc, const uint8_t* p, size_t n) {
  constexpr size_t kLanes = 8;
  constexpr size_t kStride = kLanes * 16;
  if (n < kStride) return Slice16(crc, p, n);

  __m128i x[kLanes];
  for (size_t i = 0; i < kLanes; ++i) {
    x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
  }
  x[0] = _mm_xor_si128(x[0], _mm_cvtsi32_si128(crc));
  p += kStride;
  n -= kStride;

  const __m128i k_stride = Constants128(kLanes);
  while (n >= kStride) {
    for (size_t i = 0; i < kLanes; ++i) {
      x[i] = _mm_xor_si128(Fold128(x[i], k_stride),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)));
    }
    p += kStride;
    n -= kStride;
  }

  // Lane i lies (kLanes - 1 - i) blocks before the last lane.
  __m128i r = x[kLanes - 1];
  for (size_t i = 0; i + 1 < kLanes; ++i) {
    r = _mm_xor_si128(r, Fold128(x[i], Constants128(kLanes - 1 - i)));
  }
  return FinishFrom128(r, p, n);
}

namespace {

__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Constants512(
    size_t blocks) {
  const auto lo = static_cast<long long>(kFold[blocks].low);
  const auto hi = static_cast<long long>(kFold[blocks].high);
  return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
}

__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Fold512(__m512i r,
                                                                                   __m512i k,
                                                                                   __m512i next) {
  // a xor b xor c
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(r, k, 0x00),
                                   _mm512_clmulepi64_epi128(r, k, 0x11), next, 0x96);
}

}  // namespace

__attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1"))) uint16_t Vpclmul(uint16_t crc,
                                                                             const uint8_t* p,
                                                                             size_t n) {
  constexpr size_t kRegs = 4;
  constexpr size_t kStride = kRegs * 64;
  if (n < kStride) return Pclmul(crc, p, n);

  __m512i x[kRegs];
  for (size_t i = 0; i < kRegs; ++i) x[i] = _mm512_loadu_si512(p + 64 * i);
  x[0] = _mm512_xor_si512(x[0], _mm512_zextsi128_si512(_mm_cvtsi32_si128(crc)));
  p += kStride;
  n -= kStride;

  const __m512i k_stride = Constants512(kStride / 16);
  while (n >= kStride) {
    for (size_t i = 0; i < kRegs; ++i) {
      x[i] = Fold512(x[i], k_stride, _mm512_loadu_si512(p + 64 * i));
    }
    p += kStride;
    n -= kStride;
  }

  // Combine the registers: register i lies (kRegs - 1 - i) * 4 blocks before the last one.
  __m512i r = x[kRegs - 1];
  for (size_t i = 0; i + 1 < kRegs; ++i) {
    r = Fold512(x[i], Constants512((kRegs - 1 - i) * 4), r);
  }
  const __m512i k512 = Constants512(4);
  while (n >= 64) {
    r = Fold512(r, k512, _mm512_loadu_si512(p));
    p += 64;
    n -= 64;
  }

  // The four 128-bit lanes of r, lane 0 first in the message.
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, r);
  __m128i folded = lanes[3];
  for (int i = 0; i < 3; ++i) {
    folded = _mm_xor_si128(folded, Fold128(lanes[i], Constants128(static_cast<size_t>(3 - i))));
  }
  return FinishFrom128(folded, p, n);
}

#else  // not x86

bool HasPclmul() {
  return false;
}
bool HasVpclmul() {
  return false;
}
uint16_t Pclmul(uint16_t crc, const uint8_t* p, size_t n) {
  return Slice16(crc, p, n);
}
uint16_t Vpclmul(uint16_t crc, const uint8_t* p, size_t n) {
  return Slice16(crc, p, n);
}

#endif

}  // namespace vornadel::crc16_internal
