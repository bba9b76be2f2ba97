/*
 * Checks ParseDecimal against a table of texts, each paired with one DecimalSyntax. Each syntax
 * stands for a kind of input the program reads. A syntax says whether ',' groups are allowed and
 * which signs are allowed, and gives an inclusive min and max. The default, kDigits, accepts plain
 * digits up to the int64_t maximum. ParseDecimalOrThrow is checked to return the same value, or to
 * throw a ConversionError quoting the text.
 */
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "common/fs_error.h"

namespace vornadel {
namespace {

// The extremes of int64_t, used to show that each limit parses and one past it is refused.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// The syntaxes the program's readers use.
constexpr DecimalSyntax kDigits{};                                   // piece numbers
constexpr DecimalSyntax kSigned{.sign = DecimalSign::kPlusOrMinus};  // "[FileSize]"
// A ',' may stand anywhere, even first or last, and is skipped. For example ",5," gives 5 and
// ",-5" gives -5. A leading '+' is refused.
constexpr DecimalSyntax kGrouped{.digit_groups = true, .sign = DecimalSign::kMinus};  // fields
// Groups and either sign, limited to the int32 range. "2,147,483,647" gives kInt32Max and
// "2147483648" is refused.
constexpr DecimalSyntax kSignedGrouped32{.digit_groups = true,
                                         .sign = DecimalSign::kPlusOrMinus,
                                         .min = kInt32Min,
                                         .max = kInt32Max};  // size lists
constexpr DecimalSyntax kSigned32{
    .sign = DecimalSign::kPlusOrMinus, .min = kInt32Min, .max = kInt32Max};  // plan rows
// No sign and a lower bound of 0, so negative piece numbers cannot occur. 99999999999 is refused
// by the upper bound, not by overflow.
constexpr DecimalSyntax kPieceNumber{.min = 0, .max = kInt32Max};

TEST(ParseDecimal, EachSyntaxAcceptsWhatItNames) {
  const struct {
    const char* text;
    // Held by reference. Every syntax referred to is a constexpr global, so the reference outlives
    // the table.
    const DecimalSyntax& syntax;
    std::optional<int64_t> value;  // nullopt: refused
  } cases[] = {
      // Digits only.
      {"0", kDigits, 0},
      {"007", kDigits, 7},
      {"9223372036854775807", kDigits, kMax64},
      {"9223372036854775808", kDigits, std::nullopt},
      {"", kDigits, std::nullopt},
      {"+5", kDigits, std::nullopt},
      {"-5", kDigits, std::nullopt},
      {"1,000", kDigits, std::nullopt},
      {" 12", kDigits, std::nullopt},
      {"12 ", kDigits, std::nullopt},
      {"1.5", kDigits, std::nullopt},
      {"1e3", kDigits, std::nullopt},
      {"１２", kDigits, std::nullopt},
      // A sign, either way.
      {"+5", kSigned, 5},
      {"-5", kSigned, -5},
      {"-0", kSigned, 0},
      {"-9223372036854775808", kSigned, kMin64},
      {"+9223372036854775807", kSigned, kMax64},
      {"-9223372036854775809", kSigned, std::nullopt},
      {"99999999999999999999", kSigned, std::nullopt},
      {"+", kSigned, std::nullopt},
      {"-", kSigned, std::nullopt},
      {"+-5", kSigned, std::nullopt},
      {"--1", kSigned, std::nullopt},
      {"1-", kSigned, std::nullopt},
      {"1,000", kSigned, std::nullopt},
      // "," groups wherever they stand, and a minus sign only.
      {"0", kGrouped, 0},
      {"1,000", kGrouped, 1000},
      {"1,234,567", kGrouped, 1234567},
      {"12,34", kGrouped, 1234},
      {",5,", kGrouped, 5},
      {",-5", kGrouped, -5},
      {"-1", kGrouped, -1},
      {"-2,048", kGrouped, -2048},
      {"007", kGrouped, 7},
      {"9223372036854775807", kGrouped, kMax64},
      {"-9,223,372,036,854,775,808", kGrouped, kMin64},
      {"", kGrouped, std::nullopt},
      {",", kGrouped, std::nullopt},
      {"-", kGrouped, std::nullopt},
      {"+5", kGrouped, std::nullopt},
      {"--1", kGrouped, std::nullopt},
      {"1-", kGrouped, std::nullopt},
      {"1.5", kGrouped, std::nullopt},
      {"12a", kGrouped, std::nullopt},
      {"a12", kGrouped, std::nullopt},
      {" 12", kGrouped, std::nullopt},
      {"12 ", kGrouped, std::nullopt},
      {"１２", kGrouped, std::nullopt},
      {"9223372036854775808", kGrouped, std::nullopt},
      {"-9223372036854775809", kGrouped, std::nullopt},
      // Ranges.
      {"2,147,483,647", kSignedGrouped32, kInt32Max},
      {"+2147483647", kSignedGrouped32, kInt32Max},
      {"-2,147,483,648", kSignedGrouped32, kInt32Min},
      {"2147483648", kSignedGrouped32, std::nullopt},
      {"-2147483649", kSignedGrouped32, std::nullopt},
      {"12a,0", kSignedGrouped32, std::nullopt},
      {"-2147483648", kSigned32, kInt32Min},
      {"2147483648", kSigned32, std::nullopt},
      {"0", kPieceNumber, 0},
      {"2147483647", kPieceNumber, kInt32Max},
      {"2147483648", kPieceNumber, std::nullopt},
      {"99999999999", kPieceNumber, std::nullopt},
  };
  // Each failing row prints its text, so it can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text, c.syntax), c.value) << c.text;
}

TEST(ParseDecimal, OrThrowNamesTheTextAsGiven) {
  // With groups allowed, "1,440" gives 1440.
  EXPECT_EQ(ParseDecimalOrThrow("1,440", kGrouped), 1440);
  try {
    ParseDecimalOrThrow("1,2x", kGrouped);
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    // The message quotes the text exactly as given, commas and bad characters included, not a
    // cleaned form.
    EXPECT_STREQ(e.what(), "'1,2x' は整数ではありません");
  }
  // A value outside the syntax's range throws the same ConversionError as bad syntax.
  EXPECT_THROW(ParseDecimalOrThrow("2147483648", kSignedGrouped32), ConversionError);
}

}  // namespace
}  // namespace vornadel
