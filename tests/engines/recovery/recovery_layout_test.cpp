// The coding chosen for a set: shards that take a whole piece in one unit per codeword, parity
// in proportion to the percent asked for, never more than 255 shards.
#include <gtest/gtest.h>

#include "engines/recovery/recovery_layout.h"

namespace vornadel {
namespace {

constexpr uint64_t KiB = 1024;
constexpr uint64_t MiB = KiB * KiB;
constexpr uint64_t GiB = MiB * KiB;

TEST(RecoveryLayout, ChoosesShardsFromTheSetsSize) {
  const struct {
    const char* label;
    uint64_t stream;
    uint64_t largest;
    int percent;
    RecoveryCoding coding;  // k, P, unit, shard length, stream
  } cases[] = {
      {"1 GiB in pieces of 100 MiB, 10 %",
       GiB,
       100 * MiB,
       10,
       {11, 1, 4096, 100 * MiB + 4096, GiB}},
      {"the same, 25 %", GiB, 100 * MiB, 25, {11, 3, 4096, 100 * MiB + 4096, GiB}},
      {"the same, 100 %", GiB, 100 * MiB, 100, {11, 10, 4096, 100 * MiB + 4096, GiB}},
      // 1,024 pieces: 231 + 23 shards, each longer than a piece.
      {"1 GiB in pieces of 1 MiB, 10 %", GiB, MiB, 10, {231, 23, 4096, 4648960, GiB}},
      {"the same, 100 %", GiB, MiB, 100, {127, 127, 4096, 8458240, GiB}},
      // Less than half a piece asked for: shorter shards, one parity shard of 10 %.
      {"one piece of 10 MiB, 10 %", 10 * MiB, 10 * MiB, 10, {10, 1, 4096, MiB, 10 * MiB}},
      {"3 GiB in pieces of 700 MiB, 5 %",
       3 * GiB,
       700 * MiB,
       5,
       {20, 1, 16384, 161071104, 3 * GiB}},
      {"1,000 bytes", 1000, 1000, 10, {1, 1, 4096, 4096, 1000}},
      // 17,576 pieces of 2 GiB: units of 16 MiB.
      {"the largest set",
       17576 * 2 * GiB,
       2 * GiB,
       10,
       {231, 23, 16 * MiB, 163410083840, 17576 * 2 * GiB}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlanRecoveryCoding(c.stream, c.largest, c.percent), c.coding) << c.label;
  }
}

TEST(RecoveryLayout, OneParityShardCoversAnyPieceAndTheShardsStayWithin255) {
  for (uint64_t stream : {5 * KiB, 3 * MiB + 17, GiB, 40 * GiB + 3}) {
    for (uint64_t largest : {KiB, 64 * KiB + 1, 100 * MiB, 2 * GiB - 1}) {
      if (largest > stream) continue;
      for (int percent : {1, 3, 10, 33, 100}) {
        const RecoveryCoding c = PlanRecoveryCoding(stream, largest, percent);
        const std::string label = std::to_string(stream) + " / " + std::to_string(largest) +
                                  " at " + std::to_string(percent) + " %";
        EXPECT_LE(c.data_shards + c.parity_shards, kMaxRecoveryShards) << label;
        EXPECT_GE(c.parity_shards, 1) << label;
        EXPECT_EQ(c.shard_length % c.unit_size, 0u) << label;
        EXPECT_EQ((stream + c.shard_length - 1) / c.shard_length, c.data_shards) << label;
        // Whenever at least half a piece's worth was asked for, any piece costs one shard.
        const uint64_t wanted = (stream * static_cast<uint64_t>(percent) + 99) / 100;
        if (2 * wanted >= largest + 2 * c.unit_size) {
          EXPECT_GE(StretchPerShard(c), largest) << label;
          EXPECT_EQ(ShardsForStretch(c, largest), 1u) << label;
        }
      }
    }
  }
}

TEST(RecoveryLayout, StretchesCostShardsByTheirLength) {
  const RecoveryCoding c{4, 2, 256, 1024, 4096};
  EXPECT_EQ(StretchPerShard(c), 769u);
  EXPECT_EQ(ShardsForStretch(c, 0), 0u);
  EXPECT_EQ(ShardsForStretch(c, 1), 1u);
  EXPECT_EQ(ShardsForStretch(c, 769), 1u);
  EXPECT_EQ(ShardsForStretch(c, 770), 2u);
  EXPECT_EQ(ShardsForStretch(c, 1793), 2u);
  EXPECT_EQ(ShardsForStretch(c, 1794), 3u);
}

TEST(RecoveryLayout, RefusesWhatCannotBeCoded) {
  EXPECT_THROW(PlanRecoveryCoding(0, 0, 10), std::invalid_argument);
  EXPECT_THROW(PlanRecoveryCoding(1000, 1000, 0), std::invalid_argument);
  EXPECT_THROW(PlanRecoveryCoding(1000, 1000, 101), std::invalid_argument);
}

}  // namespace
}  // namespace vornadel
