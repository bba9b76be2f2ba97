#include "format/bit_permutation.h"

#include <array>

namespace vornadel {
namespace {

// Bit j of the result is bit kKeyBitSource[j] of the input.
constexpr std::array<uint8_t, 8> kKeyBitSource = {5, 0, 7, 2, 6, 1, 3, 4};
// The answer permutation, unrelated to the key permutation.
constexpr std::array<uint8_t, 8> kAnswerBitSource = {3, 6, 0, 5, 1, 7, 2, 4};

constexpr uint8_t Permute(uint8_t b, const std::array<uint8_t, 8>& source) {
  uint8_t out = 0;
  for (int j = 0; j < 8; ++j) {
    out = static_cast<uint8_t>(out | (((b >> source[j]) & 1u) << j));
  }
  return out;
}

// Headers behind prefixes of at most this many bytes are stored in the clear.
constexpr uint64_t kClearPrefixLimit = 1024;

}  // namespace

uint8_t PermuteKeyBits(uint8_t b) {
  return Permute(b, kKeyBitSource);
}

uint8_t PermuteAnswerBits(uint8_t b) {
  return Permute(b, kAnswerBitSource);
}

uint8_t KeyForPrefixByte(uint8_t middle_byte, uint64_t length) {
  if (length <= kClearPrefixLimit) return 0;
  return PermuteKeyBits(middle_byte == 0 ? 0xFF : middle_byte);
}

uint8_t KeyForPrefix(const uint8_t* prefix, uint64_t length) {
  if (length <= kClearPrefixLimit) return 0;
  return KeyForPrefixByte(prefix[length / 2], length);
}

}  // namespace vornadel
