/*
 * Checks GroupDigits puts a comma before each three digits from the right, keeps the minus sign in
 * front, and handles both int64_t extremes, including min, whose magnitude no positive int64_t
 * holds.
 */
#include "common/group_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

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

}  // namespace
}  // namespace vornadel
