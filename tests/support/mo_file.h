// Builds the bytes of a gettext ".mo" catalog as msgfmt writes it (without the optional hash
// table), for tests of the catalog reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vornadel::testing {

using CatalogEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string MoFile(const CatalogEntries& entries, bool big_endian = false) {
  auto word = [big_endian](std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      out += static_cast<char>(value >> (big_endian ? 8 * (3 - i) : 8 * i));
    }
  };
  const auto count = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28;
  const uint32_t translations = originals + 8 * count;
  uint32_t text_offset = translations + 8 * count;
  std::string tables;
  std::string texts;
  for (int side = 0; side < 2; ++side) {
    for (const auto& entry : entries) {
      const std::string& text = side == 0 ? entry.first : entry.second;
      word(tables, static_cast<uint32_t>(text.size()));
      word(tables, text_offset + static_cast<uint32_t>(texts.size()));
      texts += text;
      texts += '\0';
    }
  }
  std::string out;
  word(out, 0x950412de);
  word(out, 0);  // revision
  word(out, count);
  word(out, originals);
  word(out, translations);
  word(out, 0);  // no hash table
  word(out, text_offset);
  return out + tables + texts;
}

}  // namespace vornadel::testing
