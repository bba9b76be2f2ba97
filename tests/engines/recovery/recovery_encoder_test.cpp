// The encoder's parity is the documented combination of the data shards, whichever way the
// stream is fed and however much of it the first pass keeps; a stream that changes between the
// passes is refused; and its memory stays bounded at any set size.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/recovery/recovery_fixture.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/reed_solomon.h"
#include "engines/split_test_helpers.h"
#include "support/temp_dir.h"

namespace vornadel {
namespace {

using testing::CodingFor;
using testing::Describe;
using testing::MemoryStream;
using testing::PatternBytes;
using testing::TempDir;
using testing::WriteRecovery;

// Collects the parity as the encoder hands it out.
class ParityBytes : public ParitySink {
 public:
  explicit ParityBytes(const RecoveryCoding& c)
      : shards(c.parity_shards, std::string(c.shard_length, '\0')), next(c.parity_shards, 0) {}
  void WriteParity(int shard, uint64_t offset, const uint8_t* data, size_t n) override {
    EXPECT_EQ(offset, next[static_cast<size_t>(shard)]) << "shard " << shard << " out of order";
    next[static_cast<size_t>(shard)] = offset + n;
    shards[static_cast<size_t>(shard)].replace(offset, n, reinterpret_cast<const char*>(data), n);
  }
  std::vector<std::string> shards;
  std::vector<uint64_t> next;
};

// Byte q of parity shard p, as the format documents it: the sum over the data shards i of
// (1 / ((k + p) XOR i)) * byte q of shard i, in GF(2^8) with the polynomial 0x11D.
std::vector<std::string> DocumentedParity(const std::string& stream, const RecoveryCoding& c) {
  std::vector<std::string> parity(c.parity_shards, std::string(c.shard_length, '\0'));
  for (int p = 0; p < c.parity_shards; ++p) {
    for (int i = 0; i < c.data_shards; ++i) {
      const uint8_t coefficient = GfInverse(static_cast<uint8_t>((c.data_shards + p) ^ i));
      for (uint64_t q = 0; q < c.shard_length; ++q) {
        const uint64_t at = i * c.shard_length + q;
        const uint8_t byte = at < stream.size() ? static_cast<uint8_t>(stream[at]) : 0;
        parity[p][q] = static_cast<char>(parity[p][q] ^ GfMultiply(coefficient, byte));
      }
    }
  }
  return parity;
}

std::vector<std::string> Encode(MemoryStream& stream, const RecoveryCoding& c, size_t memory,
                                size_t block) {
  RecoveryEncoder encoder(c, memory);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.bytes().data());
  for (size_t at = 0; at < stream.bytes().size(); at += block) {
    encoder.Consume(bytes + at, std::min(block, stream.bytes().size() - at));
  }
  ParityBytes sink(c);
  encoder.Finish(stream, sink);
  for (uint64_t n : sink.next) EXPECT_EQ(n, c.shard_length);
  return sink.shards;
}

TEST(RecoveryEncoder, ParityIsTheDocumentedCombinationInEveryWayOfFeeding) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);  // k = 7, D = 3,072
  MemoryStream stream(PatternBytes(20'000, 2));
  const std::vector<std::string> expected = DocumentedParity(stream.bytes(), c);
  const struct {
    size_t memory;
    size_t block;
    uint64_t first_pass;  // parity bytes per shard the first pass keeps
  } ways[] = {
      {kRecoveryMemory, 20'000, 3072},  // all in the first pass, the stream in one block
      {kRecoveryMemory, 1, 3072},       // byte by byte
      {3 * 256 * 5, 333, 1280},         // five units in the first pass, the rest read again
      {700, 4096, 0},                   // less than a unit per shard: all read again
  };
  for (const auto& way : ways) {
    RecoveryEncoder probe(c, way.memory);
    EXPECT_EQ(probe.first_pass_length(), way.first_pass) << way.memory;
    const uint64_t reads_before = stream.bytes_read();
    EXPECT_EQ(Encode(stream, c, way.memory, way.block), expected)
        << way.memory << " / " << way.block;
    // The second pass reads each byte behind the first pass's part of every shard once.
    uint64_t behind = 0;
    for (int i = 0; i < c.data_shards; ++i) {
      const uint64_t from = i * c.shard_length + way.first_pass;
      const uint64_t to = std::min<uint64_t>((i + 1) * c.shard_length, 20'000);
      if (to > from) behind += to - from;
    }
    EXPECT_EQ(stream.bytes_read() - reads_before, behind) << way.memory;
  }
}

TEST(RecoveryEncoder, AStreamChangedBetweenThePassesIsRefusedAndNoFileIsLeft) {
  TempDir dir;
  MemoryStream stream(PatternBytes(20'000, 3));
  RecoveryDescription d =
      Describe(stream.bytes(), {10'000, 10'000}, CodingFor(20'000, 10'000, 1, 512));
  RecoveryEncoder encoder(d.coding, 4 * 512);  // four units in the first pass
  encoder.Consume(reinterpret_cast<const uint8_t*>(stream.bytes().data()), 20'000);
  d.unit_crcs = encoder.unit_crcs();
  stream.bytes()[15'000] ^= 1;  // in a part that is read again
  EXPECT_THROW(WriteRecoveryFiles(d, encoder, stream,
                                  OneFilePerShard(dir.folder(), "source", d.coding), false),
               RecoveryDataError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.folder()));
}

TEST(RecoveryEncoder, MemoryStaysBelowTheBudgetAtAnySetSize) {
  const uint64_t KiB = 1024;
  const uint64_t MiB = KiB * KiB;
  const uint64_t GiB = MiB * KiB;
  const struct {
    uint64_t stream;
    uint64_t largest;
  } sets[] = {
      {10 * KiB, 10 * KiB},          {1 * GiB, 100 * MiB},   {1 * GiB, 1 * MiB},
      {100 * GiB, 2 * GiB},          {17576 * MiB, 1 * MiB}, {17576 * 2 * GiB, 2 * GiB},
      {3600 * 2 * GiB, 2 * GiB - 1},
  };
  for (const auto& set : sets) {
    for (int percent : {1, 10, 50, 100}) {
      const RecoveryCoding c = PlanRecoveryCoding(set.stream, set.largest, percent);
      EXPECT_LT(RecoveryEncoder::MemoryFor(c), 48 * MiB)
          << set.stream << " / " << set.largest << " at " << percent << " %";
    }
  }
}

}  // namespace
}  // namespace vornadel
