#include "common/message_catalog.h"

#include <cstdint>
#include <exception>

#include "common/file.h"

namespace vornadel {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;
// A catalog of the program's texts is some kilobytes; anything far larger is not one.
constexpr size_t kLargestCatalog = 16u << 20;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::optional<uint32_t> Word(uint64_t offset) const {
    if (offset + 4 > bytes_.size()) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<uint8_t>(bytes_[static_cast<size_t>(offset) + i]);
      value |= uint32_t{byte} << (swapped_ ? 8 * (3 - i) : 8 * i);
    }
    return value;
  }

  // Entry i of a string table at table: a length and an offset, the text followed by a NUL.
  std::optional<std::string_view> Text(uint32_t table, uint32_t i) const {
    const uint64_t entry = uint64_t{table} + uint64_t{i} * 8;
    const auto length = Word(entry);
    const auto offset = Word(entry + 4);
    if (!length || !offset || uint64_t{*offset} + *length >= bytes_.size()) return std::nullopt;
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

// The first of the forms separated by NUL (singular, plural ...).
std::string_view FirstForm(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes) {
  if (bytes.size() < 28 || bytes.size() > kLargestCatalog) return std::nullopt;
  const auto magic = Reader(bytes, false).Word(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  const Reader reader(bytes, magic == kSwappedMagic);
  const auto revision = reader.Word(4);
  const auto count = reader.Word(8);
  const auto originals = reader.Word(12);
  const auto translations = reader.Word(16);
  if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) {
    return std::nullopt;
  }
  MessageCatalog catalog;
  for (uint32_t i = 0; i < *count; ++i) {
    const auto original = reader.Text(*originals, i);
    const auto translation = reader.Text(*translations, i);
    if (!original || !translation) return std::nullopt;
    // The entry with the empty original is the catalog's header, not a text.
    if (original->empty() || FirstForm(*translation).empty()) continue;
    catalog.translations_.emplace(FirstForm(*original), FirstForm(*translation));
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::Load(const std::string& path) {
  try {
    return Parse(ReadWholeFile(path));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const std::string* MessageCatalog::Find(std::string_view text) const {
  const auto it = translations_.find(text);
  return it == translations_.end() ? nullptr : &it->second;
}

}  // namespace vornadel
