// The encoder's parity is the documented combination of the data shards, whatever the bands and
// the blocks it is taken in and however many workers share the bands; each byte of the stream is
// read once; a failure leaves no recovery file and stops every worker; and its memory stays
// bounded at any set size.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "common/fs_error.h"
#include "format/crc32.h"

#include "engines/recovery/bands_in_turn.h"
#include "engines/recovery/recovery_cancel.h"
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
                                size_t block, std::vector<uint32_t>* unit_crcs = nullptr) {
  ParityBytes sink(c);
  const std::vector<uint32_t> crcs = EncodeStream(c, stream, sink, {}, memory, block);
  if (unit_crcs != nullptr) *unit_crcs = crcs;
  for (uint64_t n : sink.next) EXPECT_EQ(n, c.shard_length);
  return sink.shards;
}

// The CRC-32 of each unit of the stream, the last one as long as the stream leaves.
std::vector<uint32_t> UnitCrcsOf(const std::string& stream, uint64_t unit) {
  std::vector<uint32_t> crcs;
  for (uint64_t at = 0; at < stream.size(); at += unit) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(unit, stream.size() - at));
    crcs.push_back(Crc32(kCrc32Init, stream.data() + at, n));
  }
  return crcs;
}

TEST(RecoveryEncoder, ParityIsTheDocumentedCombinationInEveryWayOfFeeding) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);  // k = 7, D = 3,072
  MemoryStream stream(PatternBytes(20'000, 2));
  const std::vector<std::string> expected = DocumentedParity(stream.bytes(), c);
  const std::vector<uint32_t> expected_crcs = UnitCrcsOf(stream.bytes(), 256);
  const struct {
    size_t memory;
    size_t block;
    uint64_t band;  // bytes of each shard per band
    uint64_t bands;
  } ways[] = {
      {kParityBandMemory, 20'000, 3072, 1},  // one band: the stream in order, in one block
      {kParityBandMemory, 1, 3072, 1},       // byte by byte
      {3 * 256 * 5, 333, 1280, 3},           // bands of five units, the last one shorter
      {700, 4096, 256, 12},                  // less than a unit per shard: bands of one unit
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(::testing::Message() << way.memory << " / " << way.block);
    RecoveryEncoder probe(c, way.memory);
    EXPECT_EQ(probe.band_length(), way.band);
    EXPECT_EQ(probe.band_count(), way.bands);
    EXPECT_EQ(probe.BytesLeft(), 20'000u);
    const uint64_t reads_before = stream.bytes_read();
    std::vector<uint32_t> crcs;
    EXPECT_EQ(Encode(stream, c, way.memory, way.block, &crcs), expected);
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

// A reader that a pass owns, over a stream that the test keeps after the pass.
class SharedStream : public PayloadStreamReader {
 public:
  explicit SharedStream(std::shared_ptr<MemoryStream> stream) : stream_(std::move(stream)) {}
  void Read(uint64_t offset, uint8_t* data, size_t n) override { stream_->Read(offset, data, n); }

 private:
  std::shared_ptr<MemoryStream> stream_;
};

// Readers of one stream for the workers of a pass, each counting what it read.
struct StreamReaders {
  explicit StreamReaders(std::string bytes) : bytes(std::move(bytes)) {}
  StreamOpener Opener() {
    return [this] {
      opened.push_back(std::make_shared<MemoryStream>(bytes));
      return std::make_unique<SharedStream>(opened.back());
    };
  }
  uint64_t BytesRead() const {
    uint64_t n = 0;
    for (const auto& stream : opened) n += stream->bytes_read();
    return n;
  }
  std::string bytes;
  std::vector<std::shared_ptr<MemoryStream>> opened;
};

// Bands shared between workers, each taking every other (or third) band, make the parity and the
// unit CRCs of one encoder over the whole stream, the parity handed out in band order
// (ParityBytes checks the order), with each byte read once; so do the bands after a first one
// taken on its own, as the split takes its first band while it writes the pieces. The progress
// is told on the caller's thread only.
TEST(RecoveryEncoder, BandsSharedBetweenWorkersMakeTheParityOfOnePass) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);  // k = 7, D = 3,072
  const std::string bytes = PatternBytes(20'000, 7);
  const std::vector<std::string> expected = DocumentedParity(bytes, c);
  const struct {
    size_t memory;
    size_t block;
    int workers;
    uint64_t first;  // bands taken before, on their own
  } ways[] = {
      {700, 4096, 2, 0},                  // twelve bands, six each
      {3 * 256 * 5, 333, 2, 0},           // three bands, the last one shorter
      {700, 100, 3, 0},                   // three workers, blocks within units
      {700, 777, 2, 5},                   // the bands after five taken on their own
      {700, 4096, 2, 11},                 // one band left: the second worker has none
      {kParityBandMemory, 20'000, 2, 0},  // one band in all
      {3 * 256 * 5, 333, 1, 1},           // one worker: all on the caller's thread
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(::testing::Message() << way.memory << " / " << way.block << " / " << way.workers
                                      << " workers from band " << way.first);
    ParityBytes sink(c);
    StreamReaders readers(bytes);
    std::vector<uint32_t> unit_crcs(c.stream_units(), 0);
    RecoveryEncoder before(c, way.memory, UnitCrcs::kTake, BandTurn{}, &unit_crcs);
    MemoryStream stream(bytes);
    BlockBuffer buffer(way.block);
    while (before.band() < way.first) {
      TakeBand(before, stream, buffer, [](size_t) {});
      before.FinishBand(sink);
    }
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<uint64_t> ticks;
    EncodeBandsInTurn(
        c, way.memory, way.first, way.workers, readers.Opener(), sink, &unit_crcs,
        [&](uint64_t taken) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          ticks.push_back(taken);
        },
        way.block);
    EXPECT_EQ(sink.shards, expected);
    for (uint64_t n : sink.next) EXPECT_EQ(n, c.shard_length);
    EXPECT_EQ(unit_crcs, UnitCrcsOf(bytes, 256));
    EXPECT_EQ(readers.opened.size(), static_cast<size_t>(way.workers));
    EXPECT_EQ(stream.bytes_read() + readers.BytesRead(), 20'000u) << "each byte read once";
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    if (!ticks.empty()) {
      EXPECT_LE(ticks.back(), readers.BytesRead());
    }
  }
}

// Where a unit reaches over a band's end (units of 8 KiB, bands of 4 KiB), only an encoder that
// takes every band from the first on takes the unit CRCs; workers that share the bands make the
// same parity and leave the unit CRCs (the split takes them from the pieces' bytes instead).
TEST(RecoveryEncoder, UnitsAcrossBandsAreTakenOnlyByAnEncoderOfEveryBand) {
  const RecoveryCoding c = CodingFor(40'000, 20'000, 2, 8192);
  const size_t memory = 2 * 4096;
  ASSERT_FALSE(RecoveryEncoder::BandsHoldWholeUnits(c, memory));
  ASSERT_TRUE(RecoveryEncoder::BandsHoldWholeUnits(c, 2 * 8192));
  MemoryStream stream(PatternBytes(40'000, 9));
  const std::vector<std::string> expected = DocumentedParity(stream.bytes(), c);

  std::vector<uint32_t> crcs;
  EXPECT_EQ(Encode(stream, c, memory, 3000, &crcs), expected);
  EXPECT_EQ(crcs, UnitCrcsOf(stream.bytes(), 8192));

  StreamReaders readers(stream.bytes());
  std::vector<uint32_t> table(c.stream_units(), 0);
  ParityBytes refused(c);
  EXPECT_THROW(EncodeBandsInTurn(c, memory, 0, 2, readers.Opener(), refused, &table),
               std::invalid_argument);
  EXPECT_THROW(RecoveryEncoder(c, memory, UnitCrcs::kTake, BandTurn{1, 2}), std::invalid_argument);
  ParityBytes shared(c);
  EncodeBandsInTurn(c, memory, 0, 2, readers.Opener(), shared);
  EXPECT_EQ(shared.shards, expected);
}

// A read that fails on any worker, or a cancel from the caller's progress, stops every worker:
// the first failure is thrown once all threads are joined, and no worker goes on reading the
// bands after the one it waits for.
TEST(RecoveryEncoder, AFailureOnAnyWorkerStopsEveryWorkerAndIsThrown) {
  const RecoveryCoding c = CodingFor(20'000, 2600, 3, 256);
  const std::string bytes = PatternBytes(20'000, 8);
  const size_t memory = 700;  // twelve bands of one unit per shard, 1,792 stream bytes each
  const uint64_t band_bytes = 7 * 256;
  class FailingStream : public MemoryStream {
   public:
    FailingStream(std::string bytes, int reads) : MemoryStream(std::move(bytes)), left_(reads) {}
    void Read(uint64_t offset, uint8_t* data, size_t n) override {
      if (left_-- == 0) ThrowShortRead();
      MemoryStream::Read(offset, data, n);
    }

   private:
    int left_;
  };
  const struct {
    const char* name;
    int failing_worker;  // -1: none; the caller cancels instead
    int reads_before;    // reads that worker does before it fails
  } cases[] = {
      {"the second worker at its first read", 1, 0},
      {"the second worker within its second band", 1, 9},
      {"the caller's worker within its first band", 0, 3},
      {"a cancel from the progress", -1, 0},
  };
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.name);
    ParityBytes sink(c);
    std::vector<std::shared_ptr<MemoryStream>> opened;
    auto open = [&]() -> std::unique_ptr<PayloadStreamReader> {
      const int worker = static_cast<int>(opened.size());
      opened.push_back(worker == failure.failing_worker
                           ? std::make_shared<FailingStream>(bytes, failure.reads_before)
                           : std::make_shared<MemoryStream>(bytes));
      return std::make_unique<SharedStream>(opened.back());
    };
    uint64_t read_by_caller = 0;
    auto tick = [&](uint64_t) {
      read_by_caller = opened[0]->bytes_read();
      if (failure.failing_worker < 0 && read_by_caller >= band_bytes) throw RecoveryCancelled();
    };
    if (failure.failing_worker < 0) {
      EXPECT_THROW(EncodeBandsInTurn(c, memory, 0, 2, open, sink, nullptr, tick, 256),
                   RecoveryCancelled);
    } else {
      EXPECT_THROW(EncodeBandsInTurn(c, memory, 0, 2, open, sink, nullptr, tick, 256), FsError);
    }
    // Each worker stopped at the latest in the band after the one it waited for.
    for (const auto& stream : opened) EXPECT_LE(stream->bytes_read(), 3 * band_bytes);
    EXPECT_LT(sink.next[0], c.shard_length) << "the parity is incomplete";
  }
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
      // The split's, with its first band taken while it writes the pieces and two workers'
      // bands after them: at most half the 64 MiB that a run may hold.
      EXPECT_LT(SplitRecoveryRecorder::MemoryFor(c), 32 * MiB)
          << set.stream << " / " << set.largest << " at " << percent << " %";
    }
  }
}

}  // namespace
}  // namespace vornadel
