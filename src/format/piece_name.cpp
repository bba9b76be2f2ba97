#include "format/piece_name.h"

namespace vornadel {

std::string NextPieceName(const std::string& suffix, bool lower_case) {
  std::string next = suffix;
  if (next.empty()) return next;
  // The last characters carry: "9" -> "0", "z" -> "a", "Z" -> "A", and the walk moves left.
  for (size_t i = next.size() - 1; i > 0; --i) {
    char& c = next[i];
    if (c == '9') {
      c = '0';
    } else if (c == 'z') {
      c = 'a';
    } else if (c == 'Z') {
      c = 'A';
    } else {
      ++c;
      return next;
    }
  }
  // The first character never carries; after "9" come the letters.
  char& first = next[0];
  if (first == '9') {
    first = lower_case ? 'a' : 'A';
  } else {
    ++first;
  }
  return next;
}

std::string ComposePieceName(const std::string& base, const std::string& suffix,
                             const std::string& extension) {
  if (extension.empty()) return base + "." + suffix;
  return base + suffix + extension;
}

Cp932String ComposePieceName(const Cp932String& base, const std::string& suffix,
                             const Cp932String& extension) {
  return Cp932String(ComposePieceName(base.bytes(), suffix, extension.bytes()));
}

}  // namespace vornadel
