#include "common/group_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/fs_error.h"

namespace vornadel {
namespace {

TEST(GroupDigits, GroupsOfThreeFromTheRight) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {5120000, "5,120,000"},
      {-1, "-1"},
      {-1234, "-1,234"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupDigits(c.value), c.text) << c.value;
}

TEST(ParseGroupedInteger, AcceptsDigitsWithSeparatorsRemoved) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"0", 0},
      {"1,000", 1000},
      {"1,234,567", 1234567},
      {"12,34", 1234},  // separators are removed wherever they stand
      {",5,", 5},
      {"-1", -1},
      {"-2,048", -2048},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9,223,372,036,854,775,808", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseGroupedInteger(c.text), c.value) << c.text;
}

TEST(ParseGroupedInteger, RefusesWhatIsNotAWholeNumber) {
  for (const char* text : {"", ",", "-", "--1", "1-", "1.5", "12a", "a12", " 12", "12 ", "１２",
                           "9223372036854775808", "-9223372036854775809"}) {
    EXPECT_THROW(ParseGroupedInteger(text), ConversionError) << text;
  }
}

TEST(ParseGroupedInteger, ErrorNamesTheOriginalText) {
  try {
    ParseGroupedInteger("1,2x");
    FAIL() << "no error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1,2x' は整数ではありません");
  }
}

}  // namespace
}  // namespace vornadel
