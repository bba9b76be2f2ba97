// The language of the texts as the environment chooses it, for the window and vornadel-cli.
#include "common/user_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fake_environment.h"

namespace vornadel {
namespace {

using testing::FakeEnvironment;

TEST(UserLanguageTest, TheEnvironmentChoosesAsGettextReadsIt) {
  constexpr UiLanguage ja = UiLanguage::kJapanese;
  constexpr UiLanguage en = UiLanguage::kEnglish;
  const struct {
    std::map<std::string, std::string> environment;
    UiLanguage expected;
  } cases[] = {
      // No language set: the texts stay Japanese.
      {{}, ja},
      {{{"LANG", ""}}, ja},
      {{{"LANG", "C"}}, ja},
      {{{"LANG", "C.UTF-8"}}, ja},
      {{{"LANG", "POSIX"}}, ja},
      // LANGUAGE counts only where a locale is set, as gettext has it.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, ja},
      // A locale.
      {{{"LANG", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.eucJP"}}, ja},
      {{{"LANG", "ja"}}, ja},
      {{{"LANG", "en_US.UTF-8"}}, en},
      {{{"LANG", "en_GB"}}, en},
      {{{"LANG", "de_DE.UTF-8"}}, en},
      {{{"LANG", "jam_JM"}}, en},
      // LC_ALL over LC_MESSAGES over LANG; an empty one is passed over.
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, en},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, ja},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, ja},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, en},
      // LANGUAGE over the locale: its first entry of a language with texts decides.
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_US:ja"}}, en},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, ja},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja:en"}}, ja},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:de"}}, en},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ":"}}, ja},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, en},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(ChooseUiLanguage(FakeEnvironment(c.environment)), c.expected) << shown;
  }
  EXPECT_STREQ(LanguageCode(ja), "ja");
  EXPECT_STREQ(LanguageCode(en), "en");
}

}  // namespace
}  // namespace vornadel
