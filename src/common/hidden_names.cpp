#include "common/hidden_names.h"

#include <string_view>

#include "common/file.h"

namespace vornadel {

namespace {

// The name as HiddenNameBeside shows it ("." + shown + "." + differing part + ending, the
// differing part without a dot): taken from a name it gives, so that its rule for long names
// stays in one place.
std::string ShownInHiddenName(const std::string& name) {
  const std::string sample = HiddenNameBeside(name, "");
  return sample.substr(1, sample.rfind('.') - 1);
}

bool IsHexDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

bool IsHiddenNameBeside(const std::string& candidate, const std::string& name,
                        const std::string& ending) {
  const std::string head = "." + ShownInHiddenName(name) + ".";
  if (candidate.size() <= head.size() + ending.size() || !candidate.starts_with(head) ||
      !candidate.ends_with(ending)) {
    return false;
  }
  // The differing part: three hexadecimal numbers joined by "-".
  std::string_view unique(candidate);
  unique = unique.substr(head.size(), unique.size() - head.size() - ending.size());
  for (int number = 0; number < 3; ++number) {
    const size_t end = number < 2 ? unique.find('-') : unique.size();
    if (end == std::string_view::npos || !IsHexDigits(unique.substr(0, end))) return false;
    unique.remove_prefix(number < 2 ? end + 1 : end);
  }
  return true;
}

std::string FixedHiddenNameBeside(const std::string& name, const std::string& ending) {
  return "." + ShownInHiddenName(name) + ending;
}

}  // namespace vornadel
