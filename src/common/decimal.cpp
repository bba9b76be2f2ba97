/*
 * Parses whole decimal numbers under the syntax the caller names. When groups are allowed, it
 * drops every ",", then takes an optional sign. It builds the digits as a negative value so that
 * the smallest 64-bit number also fits, then flips the sign and checks the range. The throwing
 * form wraps ParseDecimal.
 */
#include "common/decimal.h"

#include <string>

#include "common/fs_error.h"

namespace vornadel {

namespace {

std::string WithoutDigitGroups(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (const char c : text) {
    if (c != ',') plain.push_back(c);
  }
  return plain;
}

// The digits as a negative number: its range holds the smallest 64-bit value too. nullopt when
// a character is not a digit or the value does not fit.
std::optional<int64_t> NegatedDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // This checks before multiplying, so the step cannot go below kMin: for value
    // -922337203685477580, digit 8 gives exactly kMin, while digit 9 fails because (kMin + 9) / 10
    // rounds toward zero.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  return value;
}

}  // namespace

std::optional<int64_t> ParseDecimal(std::string_view text, const DecimalSyntax& syntax) {
  std::string plain;
  if (syntax.digit_groups) {
    plain = WithoutDigitGroups(text);
    text = plain;
  }
  bool negative = false;
  if (!text.empty()) {
    const bool minus = text[0] == '-' && syntax.sign != DecimalSign::kNone;
    const bool plus = text[0] == '+' && syntax.sign == DecimalSign::kPlusOrMinus;
    if (minus || plus) {
      negative = minus;
      text.remove_prefix(1);
    }
  }
  const std::optional<int64_t> negated = NegatedDigits(text);
  if (!negated) return std::nullopt;
  // For "9223372036854775808" with no "-", the negated value is kMin, and its positive cannot be
  // held, so it is refused.
  if (!negative && *negated == std::numeric_limits<int64_t>::min()) return std::nullopt;
  const int64_t value = negative ? *negated : -*negated;
  if (value < syntax.min || value > syntax.max) return std::nullopt;
  return value;
}

int64_t ParseDecimalOrThrow(std::string_view text, const DecimalSyntax& syntax) {
  const std::optional<int64_t> value = ParseDecimal(text, syntax);
  if (!value) ThrowNotInteger(std::string(text));
  return *value;
}

}  // namespace vornadel
