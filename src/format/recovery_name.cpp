/*
 * Builds and recognizes recovery file names. RecoveryFileNumber accepts a name only when
 * rebuilding it from the parsed number gives the same bytes, so each number has exactly one
 * spelling.
 */
#include "format/recovery_name.h"

namespace vornadel {
namespace {

constexpr std::string_view kNumberMark = ".r";
constexpr std::string_view kTail = "_.vrec";

}  // namespace

std::string RecoveryFileName(std::string_view base, int number) {
  std::string digits = std::to_string(number);
  // 1 becomes "01"; 123 stays "123".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string name(base);
  name += kNumberMark;
  name += digits;
  name += kTail;
  return name;
}

std::optional<int> RecoveryFileNumber(std::string_view name, std::string_view base) {
  const size_t fixed = base.size() + kNumberMark.size() + kTail.size();
  // Only two or three digits are allowed, so the number stays at or below 999 and cannot overflow.
  if (name.size() < fixed + 2 || name.size() > fixed + 3) return std::nullopt;
  if (name.substr(0, base.size()) != base ||
      name.substr(base.size(), kNumberMark.size()) != kNumberMark ||
      name.substr(name.size() - kTail.size()) != kTail) {
    return std::nullopt;
  }
  const std::string_view digits =
      name.substr(base.size() + kNumberMark.size(), name.size() - fixed);
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // number < 1 rejects "00", and the rebuild rejects leading zeros: ".r007" parses to 7, which
  // rebuilds as ".r07".
  if (number < 1 || RecoveryFileName(base, number) != name) return std::nullopt;
  return number;
}

}  // namespace vornadel
