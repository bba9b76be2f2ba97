/*
 * Holds one process-wide language choice and the catalog in use, which UseLanguage replaces and
 * Translate and FormatText read. Each loaded catalog is appended to a deque that never drops one,
 * and appending at the back of a deque keeps existing elements in place. Strings that Translate
 * returned therefore stay valid after a later change of language.
 */
#include "common/translate.h"

#include <deque>
#include <optional>

#include "common/message_catalog.h"
#include "common/program_files.h"

namespace vornadel {

namespace {

struct CatalogState {
  UiLanguage language = UiLanguage::kJapanese;
  const MessageCatalog* catalog = nullptr;
  // Every catalog loaded stays, so that a text handed out before a change of language stays
  // valid.
  std::deque<MessageCatalog> loaded;
};

CatalogState& State() {
  static CatalogState state;
  return state;
}

}  // namespace

const char* Translate(const char* text) {
  const MessageCatalog* catalog = State().catalog;
  // No catalog (Japanese, or a failed load) means every text passes through untouched.
  if (catalog == nullptr || text == nullptr) return text;
  const std::string* translation = catalog->Find(text);
  return translation == nullptr ? text : translation->c_str();
}

std::string FormatText(const char* format, std::initializer_list<std::string> arguments) {
  const std::string_view pattern = Translate(format);
  std::string text;
  size_t next = 0;  // the argument of the next "%s"
  auto append = [&](size_t index) {
    // An argument number past the end of the list inserts nothing.
    if (index < arguments.size()) text += *(arguments.begin() + index);
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      text += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      text += '%';
      ++i;
    } else if (pattern[i + 1] == 's') {
      append(next++);
      ++i;
    } else {
      // "%2$s": the argument of that number, where a translation needs another order.
      size_t end = i + 1;
      size_t number = 0;
      // Reads the digits of "%<n>$s", stopping once the number reaches 100 so it cannot overflow;
      // "%2$s %1$s" with {"a", "b"} gives "b a".
      while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && number < 100) {
        number = number * 10 + static_cast<size_t>(pattern[end++] - '0');
      }
      if (number > 0 && end + 1 < pattern.size() && pattern[end] == '$' &&
          pattern[end + 1] == 's') {
        append(number - 1);
        i = end + 1;
      } else {
        // Anything else, such as "%d" or "%0$s", keeps its '%', and the characters after it are
        // copied on later rounds.
        text += pattern[i];
      }
    }
  }
  return text;
}

std::string CatalogPath(const std::string& data_folder, UiLanguage language) {
  return data_folder + "locale/" + LanguageCode(language) + "/LC_MESSAGES/vornadel.mo";
}

bool UseLanguage(UiLanguage language, const std::string& data_folder) {
  CatalogState& state = State();
  state.language = language;
  // The old catalog is dropped before loading, so a failed load leaves texts untranslated while
  // language already holds the new choice.
  state.catalog = nullptr;
  if (language == UiLanguage::kJapanese) return true;
  const std::string folder = data_folder.empty() ? ProgramDataFolder() : data_folder;
  std::optional<MessageCatalog> catalog = MessageCatalog::Load(CatalogPath(folder, language));
  if (!catalog) return false;
  state.loaded.push_back(std::move(*catalog));
  state.catalog = &state.loaded.back();
  return true;
}

UiLanguage CurrentLanguage() {
  return State().language;
}

}  // namespace vornadel
