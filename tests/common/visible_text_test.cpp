#include "common/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vornadel {
namespace {

TEST(VisibleTextTest, ControlCharactersShowInEachStyle) {
  struct Case {
    std::string text;
    std::string escaped;   // kEscapes
    std::string pictures;  // kPictures
    std::string message;   // kPicturesKeepingLineBreaks
    bool control;          // HasControlCharacter
  } cases[] = {
      {"plain 名前.000", "plain 名前.000", "plain 名前.000", "plain 名前.000", false},
      {"a\x1b[2Jb", "a\\x1b[2Jb", "a␛[2Jb", "a␛[2Jb", true},
      {"one\ntwo\r\n", "one\\ntwo\\r\\n", "one␊two␍␊", "one\ntwo␍\n", true},
      {std::string("nul\0x", 5), "nul\\x00x", "nul␀x", "nul␀x", true},
      {"tab\tdel\x7f", "tab\\tdel\\x7f", "tab␉del␡", "tab␉del␡", true},
      // C1 controls (U+009B is a one-byte CSI for some terminals).
      {"c1\xc2\x9b"
       "31m",
       "c1\\u009b31m", "c1\uFFFD31m", "c1\uFFFD31m", true},
      // Bytes that are not UTF-8: a stray 0x9B, a cut sequence, an overlong form, a surrogate.
      {"x\x9by", "x\\x9by", "x\uFFFDy", "x\uFFFDy", false},
      {"cut\xe3\x81", "cut\\xe3\\x81", "cut\uFFFD\uFFFD", "cut\uFFFD\uFFFD", false},
      {"\xc0\xaf", "\\xc0\\xaf", "\uFFFD\uFFFD", "\uFFFD\uFFFD", false},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD", false},
      // A backslash and characters beyond the first plane stay as they are.
      {"C:\\dir 😀", "C:\\dir 😀", "C:\\dir 😀", "C:\\dir 😀", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(VisibleText(c.text, ControlStyle::kEscapes), c.escaped);
    EXPECT_EQ(VisibleText(c.text, ControlStyle::kPictures), c.pictures);
    EXPECT_EQ(VisibleText(c.text, ControlStyle::kPicturesKeepingLineBreaks), c.message);
    EXPECT_EQ(HasControlCharacter(c.text), c.control);
  }
}

TEST(VisibleTextTest, QuotedInputIsCutOnACharacterBoundaryAndKeepsToOneLine) {
  EXPECT_EQ(QuotedInput("short"), "short");
  EXPECT_EQ(QuotedInput("a\nb\rc"), "a␊b␍c");
  // The plain cut leaves line breaks alone.
  EXPECT_EQ(ShortenedText("a\nb\rc", 3), "a\nb…（全 5 バイト）");
  // 52 MB of digits become 200 of them and the full length.
  const std::string digits(52'000'000, '7');
  EXPECT_EQ(QuotedInput(digits), std::string(200, '7') + "…（全 52,000,000 バイト）");
  // "あ" is three bytes: a cut inside it keeps the whole characters before it.
  EXPECT_EQ(QuotedInput("ああああ", 7), "ああ…（全 12 バイト）");
  EXPECT_EQ(QuotedInput("ああああ", 6), "ああ…（全 12 バイト）");
  EXPECT_EQ(QuotedInput("ああああ", 12), "ああああ");
  EXPECT_EQ(QuotedPath(std::string(5000, 'p')).size(),
            kMaxQuotedPathBytes + std::string("…（全 5,000 バイト）").size());
}

}  // namespace
}  // namespace vornadel
