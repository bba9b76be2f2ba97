// Whole decimal numbers as the program's files, fields and options write them. Every reader of
// such a number goes through ParseDecimal and names the syntax it accepts, so that the
// differences between the files (a sign or none, "," groups or none, the range of the field)
// stand at the call and nowhere else.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace vornadel {

enum class DecimalSign {
  kNone,         // digits only
  kMinus,        // an optional leading "-"
  kPlusOrMinus,  // an optional leading "-" or "+"
};

struct DecimalSyntax {
  // "," may stand anywhere, even before a sign or at either end, and is ignored ("1,440").
  bool digit_groups = false;
  DecimalSign sign = DecimalSign::kNone;
  // The values the field can hold; anything outside is refused like a text that is no number.
  int64_t min = std::numeric_limits<int64_t>::min();
  int64_t max = std::numeric_limits<int64_t>::max();
};

inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// At least one ASCII digit after the optional sign, nothing else (no blanks); any number of
// leading zeros. nullopt for anything else or a value outside min … max.
std::optional<int64_t> ParseDecimal(std::string_view text, const DecimalSyntax& syntax);

// The same; throws ConversionError ("'%s' は整数ではありません") naming text, which is shown as
// it is (UTF-8).
int64_t ParseDecimalOrThrow(std::string_view text, const DecimalSyntax& syntax);

}  // namespace vornadel
