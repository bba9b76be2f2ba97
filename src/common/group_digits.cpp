#include "common/group_digits.h"

#include <limits>

#include "common/fs_error.h"

namespace vornadel {

std::string GroupDigits(int64_t value) {
  // The magnitude as unsigned, so that the smallest 64-bit value is shown correctly too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string reversed;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (value < 0) reversed.push_back('-');
  return std::string(reversed.rbegin(), reversed.rend());
}

int64_t ParseGroupedInteger(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c != ',') plain.push_back(c);
  }
  size_t i = 0;
  const bool negative = !plain.empty() && plain[0] == '-';
  if (negative) ++i;
  if (i == plain.size()) ThrowNotInteger(text);
  // Accumulate as a negative number: its range includes the smallest 64-bit value.
  int64_t value = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < plain.size(); ++i) {
    const char c = plain[i];
    if (c < '0' || c > '9') ThrowNotInteger(text);
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) ThrowNotInteger(text);
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) ThrowNotInteger(text);
    value = -value;
  }
  return value;
}

}  // namespace vornadel
