// The size plan and the validation of the bounds, without writing files.
#include <gtest/gtest.h>

#include <numeric>

#include "engines/split/split_engine.h"
#include "engines/split_test_helpers.h"

namespace vornadel {
namespace {

using testing::ScriptedRandom;

// Covers the size plan that BuildSizePlan draws for a source and two bounds, and the bound checks
// of ValidateSplitBounds, without touching the disk. The draws come from a scripted source, which
// records each bound asked for, from fixed seeds, or from the clock. The checks cover exact pieces
// with equal bounds, drawn sizes with bounds in either order, an empty source and one below the
// bound, sizes past 4 GiB, and the cap on how many sizes are kept. They also cover the error text
// for a refused bound. The helper Sum totals the kept sizes in 64 bits.
int64_t Sum(const SizePlan& plan) {
  return std::accumulate(plan.sizes.begin(), plan.sizes.end(), int64_t{0});
}

TEST(SplitPlan, EqualBoundsGiveExactSizesWithoutDrawing) {
  ScriptedRandom random;
  const int64_t bound = 1440 * 1024;
  // 5,000,000 / 1,474,560 leaves a remainder, so three full pieces and a fourth of 576,320 bytes.
  const SizePlan plan = BuildSizePlan(5'000'000, bound, bound, random.Source());
  EXPECT_TRUE(random.bounds.empty());
  ASSERT_EQ(plan.count, 4);
  ASSERT_EQ(plan.sizes.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plan.sizes[i], 1'474'560u);
  EXPECT_EQ(plan.sizes[3], 5'000'000u - 3 * 1'474'560u);
}

TEST(SplitPlan, ReversedBoundsDrawBelowTheSpanFromTheSmallerBound) {
  ScriptedRandom random;
  // Draws: 0, the largest possible, then whatever fits.
  random.script = {0, 1'023'999, 5};
  // The bounds are 2,048,000 and 1,024,000, so each draw is below the span of 1,024,000 and is
  // added to the smaller bound. Draws 0, 1,023,999 and 5 give 1,024,000, 2,047,999 and 1,024,005.
  const SizePlan plan = BuildSizePlan(5'000'000, 2000 * 1024, 1000 * 1024, random.Source());
  ASSERT_GE(random.bounds.size(), 3u);
  for (uint64_t b : random.bounds) EXPECT_EQ(b, 1'024'000u);
  EXPECT_EQ(plan.sizes[0], 1'024'000u);
  EXPECT_EQ(plan.sizes[1], 2'047'999u);
  EXPECT_EQ(plan.sizes[2], 1'024'005u);
  EXPECT_EQ(plan.count, static_cast<int64_t>(plan.sizes.size()));
  EXPECT_EQ(Sum(plan), 5'000'000);
}

TEST(SplitPlan, SeededPlansStayWithinTheBoundsAndCoverTheSource) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    RandomBelow random = MakeSeededRandom(seed);
    // The span is 3000 − 1024 = 1976, so drawn sizes run from 1024 to 2999. Only the last piece
    // may be smaller, down to 1 byte.
    const SizePlan plan = BuildSizePlan(10'000'000, 3000, 1024, random);
    ASSERT_GT(plan.count, 1);
    EXPECT_EQ(Sum(plan), 10'000'000);
    for (size_t i = 0; i + 1 < plan.sizes.size(); ++i) {
      EXPECT_GE(plan.sizes[i], 1024u);
      EXPECT_LE(plan.sizes[i], 2999u);
    }
    EXPECT_GE(plan.sizes.back(), 1u);
    EXPECT_LE(plan.sizes.back(), 2999u);
  }
}

TEST(SplitPlan, SourceSmallerThanTheBoundIsOnePiece) {
  // 100 bytes is below even the smaller bound, so the whole source is the single piece.
  const SizePlan plan = BuildSizePlan(100, 1024, 4096, MakeSeededRandom(1));
  EXPECT_EQ(plan.count, 1);
  ASSERT_EQ(plan.sizes.size(), 1u);
  EXPECT_EQ(plan.sizes[0], 100u);
}

TEST(SplitPlan, EmptySourceHasNoPieces) {
  const SizePlan plan = BuildSizePlan(0, 1024, 1024, MakeSeededRandom(1));
  EXPECT_EQ(plan.count, 0);
  EXPECT_TRUE(plan.sizes.empty());
}

TEST(SplitPlan, SourcesAbove4GiBKeepSixtyFourBitSizes) {
  const int64_t source = int64_t{5} << 30;  // 5 GiB + 7 bytes below
  // The source is 5,368,709,127 bytes. Two pieces of 2,147,482,624 bytes leave 1,073,743,879
  // bytes, which fits no 32-bit count of the whole.
  const SizePlan equal =
      BuildSizePlan(source + 7, kMaxSplitBound, kMaxSplitBound, MakeSeededRandom(1));
  // 5 GiB / 2,147,482,624 bytes: two full pieces and a remainder.
  ASSERT_EQ(equal.count, 3);
  EXPECT_EQ(equal.sizes[0], static_cast<uint32_t>(kMaxSplitBound));
  EXPECT_EQ(equal.sizes[1], static_cast<uint32_t>(kMaxSplitBound));
  EXPECT_EQ(equal.sizes[2], static_cast<uint64_t>(source + 7 - 2 * kMaxSplitBound));
  EXPECT_EQ(Sum(equal), source + 7);

  const SizePlan drawn =
      BuildSizePlan(int64_t{6'000'000'000}, 1 << 20, 100 << 20, MakeSeededRandom(9));
  EXPECT_EQ(Sum(drawn), int64_t{6'000'000'000});
  EXPECT_EQ(drawn.count, static_cast<int64_t>(drawn.sizes.size()));
}

TEST(SplitPlan, OnlyTheSizesASetCanUseAreKept) {
  // The count stays 20,000 while only kMaxLetterPieces sizes are kept by default. Passing
  // kMaxNumericPieces as the cap keeps that many instead.
  const SizePlan plan = BuildSizePlan(int64_t{20'000} * 1024, 1024, 1024, MakeSeededRandom(1));
  EXPECT_EQ(plan.count, 20'000);
  EXPECT_EQ(plan.sizes.size(), static_cast<size_t>(kMaxLetterPieces));
  const SizePlan numeric =
      BuildSizePlan(int64_t{20'000} * 1024, 1024, 1024, MakeSeededRandom(1), kMaxNumericPieces);
  EXPECT_EQ(numeric.count, 20'000);
  EXPECT_EQ(numeric.sizes.size(), static_cast<size_t>(kMaxNumericPieces));
}

TEST(SplitPlan, TheRefusedBoundIsNamedInTheUnitOfTheRange) {
  const struct {
    int64_t bound;
    const char* shown;
  } cases[] = {
      {-5120, "-5 KB"},
      {0, "0 KB"},
      {int64_t{2097152} * 1024, "2,097,152 KB"},
      {1023, "1,023 Bytes"},  // no whole number of KB
  };
  // The second bound is the refused one. It is shown in KB when it is a whole number of KB, as in
  // −5120 → "-5 KB", and in Bytes otherwise. 2,097,152 KB is one past the top of the range.
  for (const auto& c : cases) {
    try {
      ValidateSplitBounds(1024, c.bound);
      ADD_FAILURE() << c.bound;
    } catch (const SplitInputError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("分割サイズは 1 KB から 2,097,151 KB までです: ") + c.shown);
    }
  }
}

TEST(SplitPlan, BoundsOutsideTheRangeAreRefused) {
  struct Case {
    int64_t a, b;
    bool ok;
  } cases[] = {
      {1024, 1024, true},
      {kMaxSplitBound, 1024, true},
      {1023, 1024, false},
      {1024, 0, false},
      {-1024, 1024, false},
      {1024, kMaxSplitBound + 1024, false},
      {int64_t{1} << 40, 1024, false},
  };
  // The range is 1024 bytes to kMaxSplitBound. BuildSizePlan checks the bounds itself and throws
  // the same error before drawing.
  for (const Case& c : cases) {
    if (c.ok) {
      EXPECT_NO_THROW(ValidateSplitBounds(c.a, c.b)) << c.a << " " << c.b;
    } else {
      EXPECT_THROW(ValidateSplitBounds(c.a, c.b), SplitInputError) << c.a << " " << c.b;
      EXPECT_THROW(BuildSizePlan(10, c.a, c.b, MakeSeededRandom(1)), SplitInputError);
    }
  }
}

TEST(SplitPlan, ClockSeededPlansDiffer) {
  // Two clock-seeded generators are expected to give different draws, so the plans differ.
  const SizePlan a = BuildSizePlan(1'000'000, 1024, 100'000, MakeClockRandom());
  const SizePlan b = BuildSizePlan(1'000'000, 1024, 100'000, MakeClockRandom());
  EXPECT_NE(a.sizes, b.sizes);
}

}  // namespace
}  // namespace vornadel
