// Code page 932 texts in tests: "movie.000"_cp writes bytes out (ASCII or "\x95\x5C" escapes; a
// literal with other characters would hold UTF-8, not code page 932), and gtest shows a
// Cp932String as the text it stands for.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "common/cp932.h"

namespace vornadel {

inline void PrintTo(const Cp932String& text, std::ostream* out) {
  *out << "cp932\"" << text.ToUtf8ForDisplay() << "\"";
}

namespace testing {

inline Cp932String operator""_cp(const char* bytes, size_t size) {
  return Cp932String(std::string(bytes, size));
}

// The bytes of code page 932 lines, to compare with literals.
inline std::vector<std::string> LineBytes(const std::vector<Cp932String>& lines) {
  std::vector<std::string> bytes;
  bytes.reserve(lines.size());
  for (const Cp932String& line : lines) bytes.push_back(line.bytes());
  return bytes;
}

}  // namespace testing
}  // namespace vornadel
