// The encoder's parity is the documented combination of the data shards, whatever the bands and
// the blocks it is taken in; each byte of the stream is read once; a failure leaves no recovery
// file; and its memory stays bounded at any set size.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/fs_error.h"
#include "format/crc32.h"

#include "engines/recovery/recovery_fixture.h"
#include "engines/recovery/recovery_layout.h"
#include "engines/recovery/reed_solomon.h"
#include "engines/recovery/split_recovery.h"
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
                                size_t block, std::vector<uint32_t>* unit_crcs = nullptr,
                                uint64_t first_band = 0) {
  ParityBytes sink(c);
  std::vector<uint32_t> crcs;
  if (first_band == 0) {
    crcs = EncodeStream(c, stream, sink, {}, memory, block);
  } else {
    RecoveryEncoder encoder(c, memory, first_band);
    EncodeRemainingBands(encoder, stream, sink, {}, block);
    crcs = encoder.unit_crcs();
  }
  if (unit_crcs != nullptr) *unit_crcs = crcs;
  for (uint64_t n : sink.next) EXPECT_EQ(n, c.shard_length);
  return sink.shards;
}

TEST(RecoveryEncoder, ParityIsTheDocumentedCombinationInEveryWayOfFeeding) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);  // k = 7, D = 3,072
  MemoryStream stream(PatternBytes(20'000, 2));
  const std::vector<std::string> expected = DocumentedParity(stream.bytes(), c);
  std::vector<uint32_t> expected_crcs;
  for (uint64_t at = 0; at < 20'000; at += 256) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(256, 20'000 - at));
    expected_crcs.push_back(Crc32(kCrc32Init, stream.bytes().data() + at, n));
  }
  const struct {
    size_t memory;
    size_t block;
    uint64_t band;        // bytes of each shard per band
    uint64_t first_band;  // bytes of each shard in band 0 (0: band)
    uint64_t bands;
  } ways[] = {
      {kParityBandMemory, 20'000, 3072, 0, 1},  // one band: the stream in order, in one block
      {kParityBandMemory, 1, 3072, 0, 1},       // byte by byte
      {3 * 256 * 5, 333, 1280, 0, 3},           // bands of five units, the last one shorter
      {700, 4096, 256, 0, 12},                  // less than a unit per shard: bands of one unit
      // A first band of its own: longer than the later ones, or shorter, or the whole shard.
      {3 * 256 * 5, 333, 1280, 1792, 2},
      {3 * 256 * 5, 1000, 1280, 256, 4},
      {700, 777, 256, 3072, 1},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(::testing::Message()
                 << way.memory << " / " << way.block << " / " << way.first_band);
    RecoveryEncoder probe(c, way.memory, way.first_band);
    EXPECT_EQ(probe.band_length(), way.band);
    EXPECT_EQ(probe.first_band_length(), way.first_band == 0 ? way.band : way.first_band);
    EXPECT_EQ(probe.band_count(), way.bands);
    EXPECT_EQ(probe.BytesLeft(), 20'000u);
    const uint64_t reads_before = stream.bytes_read();
    std::vector<uint32_t> crcs;
    EXPECT_EQ(Encode(stream, c, way.memory, way.block, &crcs, way.first_band), expected);
    EXPECT_EQ(crcs, expected_crcs) << way.memory;
    EXPECT_EQ(stream.bytes_read() - reads_before, 20'000u) << "each byte read once";
  }
}

TEST(RecoveryEncoder, BytesOutOfTheBandsOrderAreRefused) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);
  RecoveryEncoder encoder(c, 3 * 256 * 5);
  const std::string bytes = PatternBytes(2000, 4);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_THROW(encoder.Add(0, 256, data, 10), std::logic_error);     // not where shard 0 stands
  EXPECT_THROW(encoder.Add(1, 3072, data, 1281), std::logic_error);  // past its band
  encoder.Add(0, 0, data, 1280);
  ParityBytes sink(c);
  EXPECT_THROW(encoder.FinishBand(sink), std::logic_error);  // the other shards are not in
}

TEST(RecoveryEncoder, AFailureLeavesNoRecoveryFile) {
  TempDir dir;
  MemoryStream stream(PatternBytes(20'000, 3));
  RecoveryDescription d =
      Describe(stream.bytes(), {10'000, 10'000}, CodingFor(20'000, 10'000, 1, 512));
  // The stream cannot be read past its first 15,000 bytes, as when a piece is gone meanwhile.
  class ShortStream : public PayloadStreamReader {
   public:
    explicit ShortStream(MemoryStream& stream) : stream_(stream) {}
    void Read(uint64_t offset, uint8_t* data, size_t n) override {
      if (offset + n > 15'000) ThrowShortRead();
      stream_.Read(offset, data, n);
    }

   private:
    MemoryStream& stream_;
  } short_stream(stream);
  EXPECT_THROW(
      WriteRecoveryFiles(d, short_stream, OneFilePerShard(dir.folder(), "source", d.coding), false),
      FsError);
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
      EXPECT_LT(RecoveryEncoder::MemoryFor(c), 24 * MiB)
          << set.stream << " / " << set.largest << " at " << percent << " %";
      // The split's, with its first band taken while it writes the pieces.
      EXPECT_LT(SplitRecoveryRecorder::MemoryFor(c), 24 * MiB)
          << set.stream << " / " << set.largest << " at " << percent << " %";
    }
  }
}

}  // namespace
}  // namespace vornadel
