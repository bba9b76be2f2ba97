/*
 * XORs a payload with a key period made from the answer, one bit-permuted byte per answer byte,
 * repeated, and keeps a CRC-16 of the bytes after the XOR. ScrambleWithAnswer is a one-shot use of
 * AnswerScrambler, whose index_ carries the key position and crc_ the running CRC across Apply
 * calls. Applying the same key stream a second time restores the bytes.
 */
#include "format/scramble.h"

#include <algorithm>

#include "format/bit_permutation.h"
#include "format/crc16.h"

namespace vornadel {
namespace {

std::string KeyPeriod(const Cp932String& answer) {
  const std::string& bytes = answer.bytes();
  std::string key(bytes.size(), '\0');
  for (size_t j = 0; j < bytes.size(); ++j) {
    key[j] = static_cast<char>(PermuteAnswerBits(static_cast<uint8_t>(bytes[j])));
  }
  return key;
}

// XORs n bytes with the key period starting at key index `index`; returns the next index.
size_t XorWithKey(uint8_t* data, size_t n, const std::string& key, size_t index) {
  const size_t m = key.size();
  for (size_t i = 0; i < n; ++i) {
    data[i] ^= static_cast<uint8_t>(key[index]);
    if (++index == m) index = 0;
  }
  return index;
}

// The XOR and the CRC run over the range in cache-sized parts.
constexpr size_t kPart = 64 * 1024;

}  // namespace

uint16_t ScrambleWithAnswer(uint8_t* buffer, size_t count, size_t first, size_t last,
                            const Cp932String& answer) {
  // The range is inclusive, so first == last scrambles one byte.
  if (last < first || first >= count || last >= count) return kCrc16Init;
  if (answer.empty()) return kCrc16Init;
  AnswerScrambler scrambler(answer);
  scrambler.Apply(buffer + first, last - first + 1);
  return scrambler.crc();
}

AnswerScrambler::AnswerScrambler(const Cp932String& answer) : key_(KeyPeriod(answer)) {}

AnswerScrambler::AnswerScrambler(const Cp932String& answer, uint64_t position)
    : key_(KeyPeriod(answer)),
      index_(key_.empty() ? 0 : static_cast<size_t>(position % key_.size())) {}

void AnswerScrambler::Apply(uint8_t* data, size_t n) {
  if (key_.empty()) return;
  while (n > 0) {
    // The range is split into kPart-sized parts; index_ carries the key position across parts.
    const size_t part = std::min(n, kPart);
    index_ = XorWithKey(data, part, key_, index_);
    crc_ = Crc16(crc_, data, part);
    data += part;
    n -= part;
  }
}

}  // namespace vornadel
