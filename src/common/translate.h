// The translation of the core's texts (the engines' messages, the texts of the general error
// report, the captions of the message boxes, the lines of vornadel-cli). They are written in
// Japanese in the code, and a GNU gettext catalog ("vornadel.mo", from po/<language>.po) gives
// them in the user's language. Until a language is chosen, and for Japanese, every text stays as
// written. Texts that go into files (logs, lists, error lists, index pages, settings) are never
// translated.
//
// A text is translated where it is shown or put into a message, not where it is defined: a
// constant is marked N_("...") so that xgettext collects it, and its use reads Translate(kText).
// Message texts with a place for a name take it as "%s" (FormatText), so that a translation can
// put the name where its language wants it.
#pragma once

#include <initializer_list>
#include <string>

#include "common/user_language.h"

// Marks a text for the catalog without translating it (gettext's N_).
#define N_(text) text

namespace vornadel {

// The translation of text in the chosen language, or text itself. The pointer stays valid for
// the life of the program.
const char* Translate(const char* text);
inline std::string Translate(const std::string& text) {
  return Translate(text.c_str());
}

// Translates format and puts each argument in place of the next "%s" of the translation, or of
// "%<n>$s" for the n-th argument (a translation that names them in another order); "%%"
// stands for "%". An argument is inserted as it is and never read as a format.
std::string FormatText(const char* format, std::initializer_list<std::string> arguments);

// The catalog file of a language under a data folder ("<data>/locale/en/LC_MESSAGES/vornadel.mo").
std::string CatalogPath(const std::string& data_folder, UiLanguage language);

// Chooses the language of the core's texts: Japanese needs no catalog; another language reads
// its catalog from data_folder (ProgramDataFolder() when empty). False when that catalog could
// not be read: the texts then stay as written.
bool UseLanguage(UiLanguage language, const std::string& data_folder = std::string());
UiLanguage CurrentLanguage();

}  // namespace vornadel
