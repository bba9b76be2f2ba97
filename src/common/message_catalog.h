// A compiled message catalog of GNU gettext (a ".mo" file, made by msgfmt from a translator's
// ".po" file): the translation of each original text. The program reads it itself rather than
// through the C library's gettext, which translates only when the user's locale is installed on
// the machine, and which a Windows build does not have.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vornadel {

class MessageCatalog {
 public:
  MessageCatalog() = default;

  // Parses the bytes of a ".mo" file (either byte order). nullopt when they are not one, or a
  // table points outside the file. Texts with a context are keyed "context\x04text" as gettext
  // stores them; of a text with plural forms only the first form is kept.
  static std::optional<MessageCatalog> Parse(std::string_view bytes);
  // Reads and parses the file; nullopt when it cannot be read or is not a catalog.
  static std::optional<MessageCatalog> Load(const std::string& path);

  // The translation of text, or null when the catalog has none (or an empty one).
  const std::string* Find(std::string_view text) const;
  size_t size() const { return translations_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> translations_;
};

}  // namespace vornadel
