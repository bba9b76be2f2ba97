// The coding pinned to the documented format (the field, the Cauchy rows), and decoding from
// every choice of k shards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/recovery/reed_solomon.h"
#include "engines/split_test_helpers.h"

namespace vornadel {
namespace {

using testing::PatternBytes;

TEST(ReedSolomon, TheFieldAndTheRowsAreTheDocumentedOnes) {
  // GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1 (0x11D).
  EXPECT_EQ(GfMultiply(0x80, 2), 0x1D);
  EXPECT_EQ(GfMultiply(0x53, GfInverse(0x53)), 1);
  const CauchyGenerator g(5, 3);
  for (int row = 0; row < 8; ++row) {
    for (int i = 0; i < 5; ++i) {
      const uint8_t expected =
          row < 5 ? (row == i ? 1 : 0) : GfInverse(static_cast<uint8_t>(row ^ i));
      EXPECT_EQ(g.Row(row)[i], expected) << row << "," << i;
    }
  }
}

// Shards of n bytes: k data shards of pattern bytes and their P parity shards.
std::vector<std::string> Shards(const CauchyGenerator& g, size_t n) {
  const int k = g.data_shards();
  std::vector<std::string> shards;
  for (int i = 0; i < k; ++i) shards.push_back(PatternBytes(n, 30 + i));
  for (int p = 0; p < g.parity_shards(); ++p) shards.emplace_back(n, '\0');
  std::vector<uint8_t*> in;
  std::vector<uint8_t*> out;
  for (int i = 0; i < k; ++i) in.push_back(reinterpret_cast<uint8_t*>(shards[i].data()));
  for (int p = 0; p < g.parity_shards(); ++p) {
    out.push_back(reinterpret_cast<uint8_t*>(shards[k + p].data()));
  }
  CodingTables(k, g.parity_shards(), g.ParityRows()).Encode(n, in.data(), out.data());
  return shards;
}

TEST(ReedSolomon, UpdatesOneSourceAtATimeGiveTheEncode) {
  const CauchyGenerator g(6, 4);
  const CodingTables tables(6, 4, g.ParityRows());
  // Around the lengths at which ISA-L changes kernels.
  for (size_t n : {1, 15, 16, 31, 32, 33, 63, 64, 65, 1000}) {
    const std::vector<std::string> shards = Shards(g, n);
    std::vector<std::string> parity(4, std::string(n, '\0'));
    std::vector<uint8_t*> out;
    for (auto& p : parity) out.push_back(reinterpret_cast<uint8_t*>(p.data()));
    for (int i = 5; i >= 0; --i) {  // in any order
      tables.Update(n, i, reinterpret_cast<const uint8_t*>(shards[i].data()), out.data());
    }
    for (int p = 0; p < 4; ++p) EXPECT_EQ(parity[p], shards[6 + p]) << n << " row " << p;
  }
}

TEST(ReedSolomon, EveryDataShardComesBackFromAnyKShards) {
  const int k = 4;
  const int parity = 3;
  const CauchyGenerator g(k, parity);
  const std::vector<std::string> shards = Shards(g, 100);
  // Every subset of k rows out of k + P.
  for (unsigned mask = 0; mask < (1u << (k + parity)); ++mask) {
    if (__builtin_popcount(mask) != k) continue;
    std::vector<int> rows;
    std::vector<uint8_t*> sources;
    std::vector<std::string> copies;
    for (int r = 0; r < k + parity; ++r) {
      if (mask & (1u << r)) {
        rows.push_back(r);
        copies.push_back(shards[static_cast<size_t>(r)]);
      }
    }
    for (auto& c : copies) sources.push_back(reinterpret_cast<uint8_t*>(c.data()));
    for (int target = 0; target < k; ++target) {
      const std::vector<uint8_t> coefficients = g.DecodeCoefficients(rows, target);
      std::string rebuilt(100, '\0');
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(rebuilt.data())};
      CodingTables(k, 1, coefficients.data()).Encode(100, sources.data(), out);
      EXPECT_EQ(rebuilt, shards[static_cast<size_t>(target)]) << mask << " -> " << target;
    }
  }
}

}  // namespace
}  // namespace vornadel
