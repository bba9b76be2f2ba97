// The two fixed bit permutations of the system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornadel {

// Key byte of a header behind a camouflage prefix (0 for prefixes of at most 1024 bytes).
uint8_t PermuteKeyBits(uint8_t b);
// Key byte derived from a prefix of length bytes (byte length/2, 0 replaced by 0xFF).
uint8_t KeyForPrefix(const uint8_t* prefix, uint64_t length);
// Key from the byte at index length/2 of a prefix of the given length (for streaming readers).
uint8_t KeyForPrefixByte(uint8_t middle_byte, uint64_t length);

// The answer permutation of the password scramble (independent of PermuteKeyBits).
uint8_t PermuteAnswerBits(uint8_t b);

}  // namespace vornadel
