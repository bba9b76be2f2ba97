#include "common/cp932.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "common/fs_error.h"

namespace vornadel {
namespace {

// Characters whose code page 932 bytes differ from plain JIS Shift_JIS, and common ones.
TEST(Cp932, RoundTripsItsOwnCharacters) {
  const struct {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"abc.txt", "abc.txt"},
      {"\\", "\x5C"},  // 0x5C is the backslash, not the yen sign
      {"~", "\x7E"},
      {"\xEF\xBD\x9E", "\x81\x60"},  // U+FF5E FULLWIDTH TILDE, the wave dash of CP932
      {"\xE2\x80\x95", "\x81\x5C"},  // U+2015 HORIZONTAL BAR
      {"\xEF\xBC\x8D", "\x81\x7C"},  // U+FF0D FULLWIDTH HYPHEN-MINUS
      {"\xE2\x88\xA5", "\x81\x61"},  // U+2225 PARALLEL TO
      {"\xEF\xBF\xA2", "\x81\xCA"},  // U+FFE2 FULLWIDTH NOT SIGN
      {"ソ", "\x83\x5C"},            // 0x5C as the second byte
      {"表示", "\x95\x5C\x8E\xA6"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},  // half-width katakana
      {"①", "\x87\x40"},        // NEC special character
      {"", ""},
  };
  for (const auto& c : cases) {
    auto to = Utf8ToCp932(c.utf8);
    ASSERT_TRUE(to.has_value()) << c.utf8;
    EXPECT_EQ(*to, std::string(c.cp932)) << c.utf8;
    auto back = Cp932ToUtf8(c.cp932);
    ASSERT_TRUE(back.has_value()) << c.utf8;
    EXPECT_EQ(*back, c.utf8);
  }
}

// Characters that iconv maps onto CP932 bytes that read back as something else are refused: a
// stored name must come back as the same name, and a yen sign must never become a separator.
TEST(Cp932, RefusesCharactersThatDoNotComeBack) {
  for (const char* utf8 : {
           "caf\xC3\xA9",       // é is not in code page 932
           "\xE3\x80\x9C",      // U+301C WAVE DASH (CP932 has U+FF5E instead)
           "\xC2\xA5",          // U+00A5 YEN SIGN
           "\xE2\x80\x94",      // U+2014 EM DASH (CP932 has U+2015)
           "\xE2\x88\x92",      // U+2212 MINUS SIGN (CP932 has U+FF0D)
           "\xE2\x80\xBE",      // U+203E OVERLINE
           "\xF0\x9F\x98\x80",  // an emoji
           "bad\xFF",           // not UTF-8 at all
       }) {
    EXPECT_FALSE(Utf8ToCp932(utf8).has_value()) << utf8;
    EXPECT_THROW(Cp932FromUtf8OrThrow(utf8), EncodingError) << utf8;
  }
}

TEST(Cp932, RefusesBytesThatAreNotCp932) {
  for (const char* bytes : {"\x80", "\xA0", "\xFD", "ab\x81", "\x81\x20", "\xFF\xFF"}) {
    EXPECT_FALSE(Cp932ToUtf8(bytes).has_value()) << bytes;
    EXPECT_THROW(Utf8FromCp932OrThrow(bytes), EncodingError);
  }
}

TEST(Cp932, ErrorNamesTheText) {
  try {
    Cp932FromUtf8OrThrow("caf\xC3\xA9.mkv");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("caf\xC3\xA9.mkv"), std::string::npos) << e.what();
  }
}

TEST(Cp932, DisplayFormReplacesBadBytes) {
  EXPECT_EQ(Cp932ToUtf8ForDisplay("a\x80"
                                  "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Cp932ToUtf8ForDisplay("\x83\x5C"
                                  "x\x81"),
            "ソx\xEF\xBF\xBD");
  EXPECT_EQ(Cp932ToUtf8ForDisplay("\x95\x5C\x8E\xA6"), "表示");
}

TEST(Cp932, KeepsEmbeddedNulBytes) {
  const std::string text("a\0b", 3);
  auto to = Utf8ToCp932(text);
  ASSERT_TRUE(to.has_value());
  EXPECT_EQ(*to, text);
}

// Bytes and UTF-8 never mix without a conversion the code spells out.
static_assert(!std::is_convertible_v<std::string, Cp932String>);
static_assert(!std::is_convertible_v<const char*, Cp932String>);
static_assert(!std::is_convertible_v<Cp932String, std::string>);
static_assert(std::is_constructible_v<Cp932String, std::string>);

TEST(Cp932String, ConvertsAtTheBoundaryOnly) {
  const Cp932String name = Cp932String::FromUtf8OrThrow("表示.000");
  EXPECT_EQ(name.bytes(), "\x95\x5C\x8E\xA6.000");
  EXPECT_EQ(name.size(), 8u);
  EXPECT_EQ(name.ToUtf8(), "表示.000");
  EXPECT_EQ(name.ToUtf8OrThrow(), "表示.000");
  EXPECT_EQ(name.ToUtf8ForDisplay(), "表示.000");
  EXPECT_EQ(Cp932String::FromUtf8("表示.000"), name);

  EXPECT_EQ(Cp932String::FromUtf8("\xE2\x82\xAC"), std::nullopt);  // U+20AC EURO SIGN
  EXPECT_THROW(Cp932String::FromUtf8OrThrow("\xE2\x82\xAC"), EncodingError);
  const Cp932String broken("\x81");
  EXPECT_EQ(broken.ToUtf8(), std::nullopt);
  EXPECT_THROW(broken.ToUtf8OrThrow(), EncodingError);
  EXPECT_EQ(broken.ToUtf8ForDisplay(), "\xEF\xBF\xBD");
}

TEST(Cp932String, ComparesAndJoinsByteForByte) {
  Cp932String text("\x95\x5C");
  text += Cp932String(" > ");
  EXPECT_EQ(text + Cp932String("x"), Cp932String("\x95\x5C > x"));
  EXPECT_LT(Cp932String("A"), Cp932String("a"));
  EXPECT_NE(Cp932String("a"), Cp932String("a "));
  EXPECT_TRUE(Cp932String().empty());
  text.clear();
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace vornadel
