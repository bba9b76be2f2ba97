#include "cli/size_option.h"

#include <cctype>

#include "cli/cli_args.h"
#include "engines/split_engine.h"

namespace vornadel::cli {

int64_t ParseSizeValue(const std::string& text, const std::string& option) {
  const auto bad = [&]() {
    return UsageError("option " + option + ": '" + text +
                      "' is not a size (KB such as 1,440, or a number with K, M or G)");
  };
  std::string digits;
  size_t i = 0;
  for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
       ++i) {
    if (text[i] != ',') digits += text[i];
  }
  if (digits.empty() || digits.size() > 12) throw bad();
  std::string unit = text.substr(i);
  for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
  // At most 12 digits: no overflow even in GiB.
  return std::stoll(digits) * kilobytes_per_unit * 1024;
}

std::pair<int64_t, int64_t> ParseSizeBounds(const std::string& text, const std::string& option) {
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
