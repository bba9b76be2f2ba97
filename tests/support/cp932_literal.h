// Code page 932 texts in tests: "movie.000"_cp writes bytes out (ASCII or "\x95\x5C" escapes; a
// literal with other characters would hold UTF-8, not code page 932), and gtest shows a
// Cp932String as the text it stands for.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "common/cp932.h"

namespace vornadel {

inline void PrintTo(const Cp932String& text, std::ostream* out) {
  *out << "cp932\"" << text.ToUtf8ForDisplay() << "\"";
}

namespace testing {

inline Cp932String operator""_cp(const char* bytes, size_t size) {
  return Cp932String(std::string(bytes, size));
}

}  // namespace testing
}  // namespace vornadel
