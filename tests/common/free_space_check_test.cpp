#include "common/free_space_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vornadel {
namespace {

TEST(CheckFreeSpaceTest, RefusesAsksOrPassesByTheTenPercentMargin) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t needed;
    int64_t free;
    SpaceVerdict verdict;
  };
  const Case cases[] = {
      {1'000'000, 999'999, SpaceVerdict::kTooLittle},
      {1'000'000, 1'000'000, SpaceVerdict::kMayRunShort},  // fits, but no margin
      {1'000'000, 1'099'999, SpaceVerdict::kMayRunShort},
      {1'000'000, 1'100'000, SpaceVerdict::kEnough},
      {19, 20, SpaceVerdict::kEnough},  // 19 × 1.1 = 20.9, cut to 20
      {19, 19, SpaceVerdict::kMayRunShort},
      {0, 0, SpaceVerdict::kEnough},
      {0, -1, SpaceVerdict::kTooLittle},  // a volume that cannot be measured
      {1, -1, SpaceVerdict::kTooLittle},
      {kMax, kMax, SpaceVerdict::kMayRunShort},  // the margin passes the 64-bit range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckFreeSpace(c.needed, c.free), c.verdict) << c.needed << " / " << c.free;
  }
}

}  // namespace
}  // namespace vornadel
