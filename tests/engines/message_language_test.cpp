// The engines' messages in the user's language (ja and no language set: Japanese; en: English),
// while what they write into files keeps its texts in every language.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "common/cp932.h"
#include "common/translate.h"
#include "common/user_language.h"
#include "engines/restore/error_list.h"
#include "engines/restore/restore_engine.h"
#include "engines/restore_fixture.h"
#include "support/fake_environment.h"
#include "support/scripted_sinks.h"

namespace vornadel {
namespace {

using testing::FakeEnvironment;
using testing::TempDir;

class MessageLanguageTest : public ::testing::Test {
 protected:
  ~MessageLanguageTest() override { UseLanguage(UiLanguage::kJapanese); }
  // The language that LANG chooses, with the catalogs the build made.
  static void UseLang(const char* lang) {
    ASSERT_TRUE(
        UseLanguage(ChooseUiLanguage(FakeEnvironment({{"LANG", lang}})), VORNADEL_BUILD_DATA_DIR));
  }
};

TEST_F(MessageLanguageTest, ARefusalOfTheRestoreComesInTheChosenLanguage) {
  const struct {
    const char* lang;
    const char* caption;
    const char* missing;    // a piece that is not there, around its name
    const char* not_piece;  // a file that is not a piece
  } cases[] = {
      {"ja_JP.UTF-8", "エラー", "data.002 が見つかりません",
       "Vornadelの分割ファイルではありません"},
      {"C", "エラー", "data.002 が見つかりません", "Vornadelの分割ファイルではありません"},
      {"en_US.UTF-8", "Error", "data.002 was not found", "This is not a piece made by Vornadel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    UseLang(c.lang);
    for (const bool foreign : {false, true}) {
      TempDir pieces;
      TempDir out;
      const testing::BuiltSet set =
          testing::WriteSet(pieces, testing::SourceBytes(900), {300, 300, 300}, {});
      if (foreign) {
        pieces.Write(set.names[2], "just some text");
      } else {
        std::remove(pieces.path(set.names[2]).c_str());
      }
      RestoreParams params;
      params.parts = set.parts;
      params.target_folder = out.folder();
      params.reference = testing::ReadFirstHeader(pieces.path(set.names[0]));
      testing::RecordingProgress progress;
      testing::ScriptedMessages messages;
      testing::ScriptedPrompt prompt;
      RestoreFile(params, progress, messages, prompt);
      ASSERT_EQ(messages.shown.size(), 1u);
      // The caption is the core's constant, shown translated; a whole text is shown translated
      // too, a text around a name was translated when it was put together.
      EXPECT_EQ(messages.shown[0].caption, kCaptionError);
      EXPECT_STREQ(Translate(messages.shown[0].caption.c_str()), c.caption);
      EXPECT_EQ(Translate(messages.shown[0].text), foreign ? c.not_piece : c.missing);
    }
  }
}

TEST_F(MessageLanguageTest, AnErrorListKeepsItsTextsInEveryLanguage) {
  UseLang("en_US.UTF-8");
  EXPECT_STREQ(Translate("エラー"), "Error");  // the catalog is in use
  TempDir dir;
  std::vector<std::string> lines = {"参照フォルダ : /p/"};
  AppendErrorListBlock(lines);
  lines.push_back(std::string("data.002") + kMarkMissing);
  SaveErrorList(dir.path("list.err"), lines);
  const std::string bytes = dir.Read("list.err");
  for (const char* text : {kErrorListBanner, "― ： 不足ファイル", "参照フォルダ : /p/"}) {
    EXPECT_NE(bytes.find(Cp932FromUtf8OrThrow(text)), std::string::npos) << text;
  }
  EXPECT_EQ(bytes.find("Error"), std::string::npos);
}

}  // namespace
}  // namespace vornadel
