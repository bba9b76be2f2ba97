// The divide log of a set as loaded for a re-split.
#pragma once

#include <cstdint>
#include <string>

namespace vornadel {

// Texts are code page 932 bytes, as the log holds them.
struct LogInfomation {
  std::string FileName;  // "[FileName]": the source file name without folder
  int64_t FileSize = 0;  // "[FileSize]"
  uint16_t FileCRC = 0;  // "[FileCRC]"
  std::string Question;  // "[Question]", empty when the set has none
  std::string Answer;    // "[Answer]", empty when the set has none
};

}  // namespace vornadel
