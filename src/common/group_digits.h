#pragma once

#include <cstdint>
#include <string>

namespace vornadel {

// "1,234,567"; -1 gives "-1".
std::string GroupDigits(int64_t value);

// Parses a whole number that may carry "," group separators (as the settings files and error
// lists hold them); throws ConversionError ("'%s' は整数ではありません") otherwise.
int64_t ParseGroupedInteger(const std::string& text);

}  // namespace vornadel
