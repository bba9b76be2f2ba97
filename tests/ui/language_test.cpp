// The window in the user's language: Japanese for ja and where no language is set, English
// otherwise; the forms' captions, the texts the tabs set and the core's texts in the boxes.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <map>
#include <string>

#include "common/user_language.h"
#include "shared/qt_translations.h"
#include "support/fake_environment.h"
#include "ui/window_fixture.h"

namespace vornadel::testing {
namespace {

struct Texts {
  const char* tab;           // the first tab's caption
  const char* start;         // the Split tab's start button
  const char* exit;          // the Exit button
  const char* settings_tab;  // panel 0 on the Settings tab
  const char* caption;       // a box of the core: its caption
  const char* missing;       // and its text (a file handed to the program is not there)
};

const Texts kJapanese = {
    "分割", "分割開始", "終了", "各種設定をします", "エラー", "指定されたファイルは存在しません"};
const Texts kEnglish = {
    "Split", "Split", "Exit", "Settings of the program", "Error", "The file does not exist"};

class WindowLanguageTest : public WindowTest {
 protected:
  void ExpectTexts(const Texts& texts) {
    TRazuvir& window = Open();
    EXPECT_EQ(window.PageControl1()->tabText(0).toStdString(), texts.tab);
    EXPECT_EQ(Find<QPushButton>("Button3")->text().toStdString(), texts.start);
    EXPECT_EQ(Find<QPushButton>("Button11")->text().toStdString(), texts.exit);
    ShowTab(5);
    EXPECT_EQ(window.StatusPanelText(0).toStdString(), texts.settings_tab);
    // Texts that are not translated stay as they are in every language.
    ShowTab(0);
    EXPECT_EQ(window.StatusPanelText(0).toStdString(), "SourceFileSize : ??? Bytes");
    // A message of the core, as the window shows it.
    dialogs_.boxes.clear();
    window.OpenStartFile(dir_.path("missing.bin"));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, texts.caption);
    EXPECT_EQ(dialogs_.boxes[0].text, std::string(texts.missing) + "\n" + dir_.path("missing.bin"));
    window_.reset();
  }
};

TEST_F(WindowLanguageTest, TheEnvironmentChoosesTheWindowsLanguage) {
  const struct {
    const char* lang;
    const Texts& texts;
  } cases[] = {
      {"ja_JP.UTF-8", kJapanese}, {"C", kJapanese},          {"C.UTF-8", kJapanese},
      {"en_US.UTF-8", kEnglish},  {"de_DE.UTF-8", kEnglish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    const UiLanguage language = ChooseUiLanguage(FakeEnvironment({{"LANG", c.lang}}));
    const WindowTranslations translations(language, VORNADEL_BUILD_DATA_DIR);
    EXPECT_TRUE(translations.complete());
    ExpectTexts(c.texts);
  }
  // Once the translations are gone, the window is Japanese again.
  ExpectTexts(kJapanese);
}

}  // namespace
}  // namespace vornadel::testing
