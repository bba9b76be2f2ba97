// The language of the program's texts: Japanese, the language the texts are written in, or
// English. One rule for the window and for vornadel-cli.
#pragma once

#include <string>

#include "common/environment.h"

namespace vornadel {

enum class UiLanguage { kJapanese, kEnglish };

// The user's language as the environment names it, the way gettext reads it: the locale of
// messages is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; when it is
// none, "C", "POSIX" or a "C." locale (C.UTF-8), no language is set and the texts stay Japanese
// (LANGUAGE is then ignored, as gettext ignores it). Otherwise the first entry of LANGUAGE (a
// list separated by ":") whose language is Japanese or English decides, then the locale itself:
// Japanese for "ja" ("ja_JP.UTF-8"), English for any other language.
UiLanguage ChooseUiLanguage(const EnvironmentLookup& environment = ProcessEnvironment);

// The two-letter code of a language: "ja" or "en".
const char* LanguageCode(UiLanguage language);

}  // namespace vornadel
