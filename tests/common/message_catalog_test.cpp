// The gettext catalog reader, the translation of texts and the texts with places for names.
#include "common/message_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/translate.h"
#include "support/mo_file.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::CatalogEntries;
using testing::MoFile;
using testing::TempDir;

const CatalogEntries kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"パスワードが違います", "The answer is wrong"},
    {"ファイル %s は開けません", "Cannot open the file %s"},
    {"%s の %s バイト目", "byte %2$s of %1$s"},
    {"context\x04text", "in context"},
    {std::string("one piece\0%s pieces", 19), std::string("One piece\0%s pieces", 19)},
    {"not translated", ""},
};

TEST(MessageCatalogTest, ReadsBothByteOrders) {
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big endian" : "little endian");
    const auto catalog = MessageCatalog::Parse(MoFile(kEntries, big_endian));
    ASSERT_TRUE(catalog.has_value());
    // The header and the empty translation are no texts.
    EXPECT_EQ(catalog->size(), 5u);
    ASSERT_NE(catalog->Find("パスワードが違います"), nullptr);
    EXPECT_EQ(*catalog->Find("パスワードが違います"), "The answer is wrong");
    EXPECT_EQ(*catalog->Find("context\x04text"), "in context");
    EXPECT_EQ(*catalog->Find("one piece"), "One piece");
    EXPECT_EQ(catalog->Find("not translated"), nullptr);
    EXPECT_EQ(catalog->Find(""), nullptr);
    EXPECT_EQ(catalog->Find("パスワード"), nullptr);
  }
}

TEST(MessageCatalogTest, RefusesWhatIsNotACatalog) {
  const std::string good = MoFile(kEntries);
  std::string bad_magic = good;
  bad_magic[0] = 'x';
  std::string newer_revision = good;
  newer_revision[6] = 2;  // major revision 2
  std::string text_past_the_end = good;
  text_past_the_end[28 + 8 + 7] = '\x7f';  // offset of the second original text
  std::string count_past_the_end = good;
  count_past_the_end[8] = '\x70';
  for (const std::string& bytes :
       {std::string(), good.substr(0, 27), bad_magic, newer_revision, text_past_the_end,
        count_past_the_end, good.substr(0, good.size() - 1)}) {
    EXPECT_FALSE(MessageCatalog::Parse(bytes).has_value()) << bytes.size();
  }
  TempDir dir;
  EXPECT_FALSE(MessageCatalog::Load(dir.path("missing.mo")).has_value());
  EXPECT_FALSE(MessageCatalog::Load(dir.folder()).has_value());
}

// A data folder with an English catalog of kEntries.
class TranslateTest : public ::testing::Test {
 protected:
  TranslateTest() {
    std::filesystem::create_directories(dir_.path("locale/en/LC_MESSAGES"));
    dir_.Write("locale/en/LC_MESSAGES/vornadel.mo", MoFile(kEntries));
  }
  ~TranslateTest() override { UseLanguage(UiLanguage::kJapanese); }
  TempDir dir_;
};

TEST_F(TranslateTest, TextsFollowTheChosenLanguage) {
  EXPECT_EQ(CatalogPath(dir_.folder(), UiLanguage::kEnglish),
            dir_.folder() + "locale/en/LC_MESSAGES/vornadel.mo");
  EXPECT_STREQ(Translate("パスワードが違います"), "パスワードが違います");
  ASSERT_TRUE(UseLanguage(UiLanguage::kEnglish, dir_.folder()));
  EXPECT_EQ(CurrentLanguage(), UiLanguage::kEnglish);
  const char* english = Translate("パスワードが違います");
  EXPECT_STREQ(english, "The answer is wrong");
  EXPECT_EQ(Translate(std::string("パスワードが違います")), "The answer is wrong");
  EXPECT_STREQ(Translate("not translated"), "not translated");
  EXPECT_EQ(Translate(nullptr), nullptr);

  ASSERT_TRUE(UseLanguage(UiLanguage::kJapanese, dir_.folder()));
  EXPECT_STREQ(Translate("パスワードが違います"), "パスワードが違います");
  // A translation handed out before the change stays valid.
  EXPECT_STREQ(english, "The answer is wrong");

  // Without its catalog a language leaves the texts as written.
  EXPECT_FALSE(UseLanguage(UiLanguage::kEnglish, dir_.path("nowhere/")));
  EXPECT_STREQ(Translate("パスワードが違います"), "パスワードが違います");
}

TEST_F(TranslateTest, FormattedTextsTakeTheirArgumentsAsTheyAre) {
  EXPECT_EQ(FormatText("ファイル %s は開けません", {"a.txt"}), "ファイル a.txt は開けません");
  ASSERT_TRUE(UseLanguage(UiLanguage::kEnglish, dir_.folder()));
  EXPECT_EQ(FormatText("ファイル %s は開けません", {"a.txt"}), "Cannot open the file a.txt");
  // An argument that looks like a format stays as it is.
  EXPECT_EQ(FormatText("ファイル %s は開けません", {"%s %d %%"}), "Cannot open the file %s %d %%");
  EXPECT_EQ(FormatText("%s and %s, 100%% %d", {"a", "b"}), "a and b, 100% %d");
  // A translation that names the arguments in another order.
  EXPECT_EQ(FormatText("%s の %s バイト目", {"a.bin", "1,024"}), "byte 1,024 of a.bin");
  EXPECT_EQ(FormatText("%2$s, %1$s, %1$s, %3$s", {"a", "b"}), "b, a, a, ");
  EXPECT_EQ(FormatText("%0$s %x %12", {"a"}), "%0$s %x %12");
  // Missing arguments leave their places empty; extra ones are not shown.
  EXPECT_EQ(FormatText("[%s|%s]", {"a"}), "[a|]");
  EXPECT_EQ(FormatText("[%s]", {"a", "b"}), "[a]");
  EXPECT_EQ(FormatText("ends with %", {}), "ends with %");
}

}  // namespace
}  // namespace vornadel
