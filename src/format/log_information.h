// The divide log of a set as loaded for a re-split.
#pragma once

#include <cstdint>
#include <string>

#include "common/cp932.h"

namespace vornadel {

// Texts are code page 932 bytes, as the log holds them.
struct LogInfomation {
  Cp932String FileName;  // "[FileName]": the source file name without folder
  int64_t FileSize = 0;  // "[FileSize]"
  uint16_t FileCRC = 0;  // "[FileCRC]"
  Cp932String Question;  // "[Question]", empty when the set has none
  Cp932String Answer;    // "[Answer]", empty when the set has none
};

// The changed name of a log row whose piece kept the name the split gave it.
inline constexpr char kUnchangedName[] = "-";
inline bool IsUnchangedName(const Cp932String& changed_name) {
  return changed_name.bytes() == kUnchangedName;
}

}  // namespace vornadel
