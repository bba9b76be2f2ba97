// The first-piece password scramble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/cp932.h"

namespace vornadel {

// XORs buffer[first .. last] with the key stream of answer (code page 932 bytes) and returns
// Crc16 from 0xFFFF of the bytes after the XOR; 0xFFFF and no change for a bad range or an
// empty answer.
uint16_t ScrambleWithAnswer(uint8_t* buffer, size_t count, size_t first, size_t last,
                            const Cp932String& answer);

// Streaming form: the key stream continues across calls as if the blocks were one range. With an
// empty answer nothing changes and crc() stays 0xFFFF, as in ScrambleWithAnswer.
class AnswerScrambler {
 public:
  explicit AnswerScrambler(const Cp932String& answer);
  // Starting at byte `position` of the payload: the key stream as it stands there.
  AnswerScrambler(const Cp932String& answer, uint64_t position);
  // XORs n bytes in place and feeds them (after the XOR) into crc().
  void Apply(uint8_t* data, size_t n);
  uint16_t crc() const { return crc_; }

 private:
  std::string key_;
  size_t index_ = 0;
  uint16_t crc_ = 0xFFFF;
};

}  // namespace vornadel
