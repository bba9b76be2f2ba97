/*
 * Picks Japanese or English from environment texts in three steps: the first non-empty of LC_ALL,
 * LC_MESSAGES and LANG, then the entries of LANGUAGE in order, then that locale's own language. A
 * locale naming no language ends the choice with Japanese before LANGUAGE is read.
 */
#include "common/user_language.h"

#include <optional>
#include <string_view>

namespace vornadel {

namespace {

// The language part of a locale or LANGUAGE entry: "ja_JP.UTF-8" and "ja@x" give "ja".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool NamesNoLanguage(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

std::optional<UiLanguage> KnownLanguage(std::string_view locale) {
  const std::string_view language = LanguagePart(locale);
  if (language == "ja") return UiLanguage::kJapanese;
  if (language == "en") return UiLanguage::kEnglish;
  return std::nullopt;
}

}  // namespace

UiLanguage ChooseUiLanguage(const EnvironmentLookup& environment) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = EnvironmentText(environment, name);
    if (!locale.empty()) break;
  }
  if (NamesNoLanguage(locale)) return UiLanguage::kJapanese;

  const std::string list = EnvironmentText(environment, "LANGUAGE");
  std::string_view rest = list;
  bool names_a_language = false;
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (const auto known = KnownLanguage(entry)) return *known;
    // Empty entries, as in "::", do not count as a chosen language; "de:ja" gives Japanese,
    // "de:fr" gives English.
    names_a_language = names_a_language || !entry.empty();
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  // Languages were chosen, and none of them is Japanese.
  if (names_a_language) return UiLanguage::kEnglish;
  // Reached with LANGUAGE unset or empty: "ja_JP.UTF-8" gives Japanese, while "fr_FR" or any other
  // text gives English.
  return KnownLanguage(locale).value_or(UiLanguage::kEnglish);
}

const char* LanguageCode(UiLanguage language) {
  // Every value besides kJapanese maps to "en".
  return language == UiLanguage::kJapanese ? "ja" : "en";
}

}  // namespace vornadel
