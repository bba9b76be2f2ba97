/*
 * Turns the split command's size text into bytes. ParseSizeValue reads a number, with or without
 * "," groups, and an optional unit. ParseSizeBounds splits "MIN-MAX" at the first dash, parses
 * each side and leaves the range check to the split engine, rewording its error as a usage error
 * for the option.
 */
#include "cli/size_option.h"

#include <cctype>

#include "cli/cli_args.h"
#include "common/decimal.h"
#include "engines/split/split_engine.h"

namespace vornadel::cli {

int64_t ParseSizeValue(const std::string& text, const std::string& option) {
  const auto bad = [&]() {
    return UsageError("option " + option + ": '" + text +
                      "' is not a size (KB such as 1,440, or a number with K, M or G)");
  };
  // The number: digits in "," groups, no sign, at most 12 digits (no overflow even in GiB).
  const size_t unit_start = text.find_first_not_of("0123456789,");
  const std::optional<int64_t> number = ParseDecimal(
      std::string_view(text).substr(0, unit_start), {.digit_groups = true, .max = 999'999'999'999});
  if (!number) throw bad();
  std::string unit = unit_start == std::string::npos ? std::string() : text.substr(unit_start);
  for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A trailing B is dropped after upper-casing, so "kb", "MB" and "g" are all accepted.
  if (unit.size() == 2 && unit[1] == 'B') unit.pop_back();
  int64_t kilobytes_per_unit = 0;
  if (unit.empty() || unit == "K") {
    kilobytes_per_unit = 1;
  } else if (unit == "M") {
    kilobytes_per_unit = 1024;
  } else if (unit == "G") {
    kilobytes_per_unit = 1024 * 1024;
  } else {
    throw bad();
  }
  // Worked through: "1,440" gives 1440 × 1 × 1024 = 1,474,560 bytes, and "2M" gives 2 × 1024 ×
  // 1024 = 2,097,152 bytes.
  return *number * kilobytes_per_unit * 1024;
}

std::pair<int64_t, int64_t> ParseSizeBounds(const std::string& text, const std::string& option) {
  // Only the first dash splits. With no dash, both bounds are the one value. "1,440-2M" gives
  // 1,474,560 and 2,097,152, and "2M-1,440" is returned in that order.
  const size_t dash = text.find('-');
  const int64_t a = ParseSizeValue(text.substr(0, dash), option);
  const int64_t b = dash == std::string::npos ? a : ParseSizeValue(text.substr(dash + 1), option);
  try {
    ValidateSplitBounds(a, b);
  } catch (const SplitInputError& error) {
    throw UsageError("option " + option + ": " + error.what());
  }
  return {a, b};
}

}  // namespace vornadel::cli
