// The encoder of the recovery data: the parity of every parity shard and the CRC-32 of every unit
// of the stream, in one pass over the stream taken band by band.
//
// Byte q of a parity shard combines byte q of every data shard, and the data shards are
// contiguous stretches of the stream: taken in stream order, every parity byte would stay open
// until the last shard has gone by, and P x D bytes of parity do not fit the memory a run may
// hold (100 MiB for 10 % of a 1 GiB set). So the stream is taken in bands instead: band b is
// bytes [b·W, (b+1)·W) of every data shard, shard after shard; once the last shard's stretch is
// in, that band of every parity shard is complete and handed out. Only P x W bytes of parity are
// held, few enough to stay in the processor's cache while the k stretches of the band are added
// in (ISA-L's update kernel; with the parity in cache that costs about a tenth of what it costs
// with 32 MiB of it in memory), and every byte of the stream is taken once. A split that writes
// its pieces in this order makes its recovery data without reading anything again; when the
// whole parity fits, the one band is the stream in order.
//
// The bands are independent of each other: two encoders that take every other band, each on a
// thread of its own, make the same parity as one that takes them all (EncodeBandsInTurn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engines/pieces/block_buffer.h"
#include "engines/recovery/coding_memory.h"
#include "engines/recovery/payload_stream.h"
#include "engines/recovery/reed_solomon.h"
#include "engines/recovery/stream_damage.h"
#include "engines/recovery/unit_crcs.h"
#include "format/recovery_file.h"

namespace vornadel {

// The parity held for one band (P x W bytes), unless a band of kMinParityBand bytes per shard
// needs more: with 2 MiB it stays in the processor's cache.
inline constexpr size_t kParityBandMemory = size_t{2} << 20;
// Bands shorter than this would cut the reads of the stream and the writes of the pieces into
// too many small parts; P x 64 KiB is at most 16 MiB.
inline constexpr size_t kMinParityBand = size_t{64} << 10;
// The memory the rebuilding of lost bytes may hold for its blocks.
inline constexpr size_t kRecoveryMemory = size_t{32} << 20;

// Receives the parity of the set; each shard's bytes come in order.
class ParitySink {
 public:
  virtual ~ParitySink() = default;
  // Bytes [offset, offset + n) of parity shard `shard` (from 0).
  virtual void WriteParity(int shard, uint64_t offset, const uint8_t* data, size_t n) = 0;
};

// Whether an encoder takes the unit CRC-32s of the bytes it is given: a caller that takes them
// itself, in stream order, leaves them.
enum class UnitCrcs { kTake, kLeave };

// The bands an encoder takes: band `first` and every `step`-th band after it.
struct BandTurn {
  uint64_t first = 0;
  uint64_t step = 1;
};

class RecoveryEncoder {
 public:
  // memory: the parity of one band (W bytes of each shard). unit_crcs: with kTake, the CRC-32 of
  // every unit of this encoder's bands goes into `into` (stream_units() entries, which encoders
  // of the other bands may fill at the same time) or, without it, into unit_crcs(). An encoder
  // that does not take every band from the first on takes them only where each band holds whole
  // units (BandsHoldWholeUnits); otherwise it refuses them (std::invalid_argument).
  explicit RecoveryEncoder(const RecoveryCoding& coding, size_t memory = kParityBandMemory,
                           UnitCrcs unit_crcs = UnitCrcs::kTake, BandTurn turn = {},
                           std::vector<uint32_t>* into = nullptr);

  // Whether the bands of an encoder with this memory hold whole units of the stream.
  static bool BandsHoldWholeUnits(const RecoveryCoding& coding, size_t memory = kParityBandMemory);

  // W: the bytes of each shard in one band (a multiple of 4 KiB, or the whole shard).
  uint64_t band_length() const { return band_; }
  // The bands of the whole stream, whichever of them this encoder takes.
  uint64_t band_count() const;
  // The stream bytes that this encoder's bands from the one being filled on take (0 once
  // finished).
  uint64_t BytesLeft() const;
  // The band being filled, from 0; at least band_count() once every band was finished.
  uint64_t band() const { return band_index_; }
  bool finished() const { return band_index_ >= band_count(); }
  int data_shards() const { return coding_.data_shards; }

  // The stream bytes of data shard `shard` in the band being filled: empty behind the stream's
  // end (the zeros that fill the last shard add nothing to the parity).
  ByteRange Stretch(int shard) const;
  // Adds n stored bytes of the stream at `offset`, within Stretch(shard); each shard's bytes in
  // order, in blocks of any size. Takes their unit CRC-32s on the way.
  void Add(int shard, uint64_t offset, const uint8_t* data, size_t n);
  // Once every shard's stretch of the band is in: hands the band of every parity shard to sink
  // and begins the next band that this encoder takes.
  void FinishBand(ParitySink& sink);

  // The CRC-32 of each unit of the stream, complete once finished (empty when left, or taken
  // into another table).
  const std::vector<uint32_t>& unit_crcs() const { return unit_crcs_; }

  // The most memory an encoder of coding holds: its parity band, its tables and the unit CRCs
  // when it takes them.
  static uint64_t MemoryFor(const RecoveryCoding& coding, size_t memory = kParityBandMemory,
                            UnitCrcs unit_crcs = UnitCrcs::kTake);

 private:
  // Where band `band` starts in each shard, and its length there.
  uint64_t BandStart(uint64_t band) const { return band * band_; }
  uint64_t BandLengthOf(uint64_t band) const;
  // The stream bytes of band `band`.
  uint64_t BandBytes(uint64_t band) const;
  // The unit CRCs' table (into, or unit_crcs_) and a walk for each shard.
  void TakeUnitCrcs(std::vector<uint32_t>* into);
  // Zeroes the parity for band band_index_ and sets where each shard's stretch begins.
  void BeginBand();

  RecoveryCoding coding_;
  uint64_t band_;
  bool take_crcs_;
  bool whole_units_;  // every band holds whole units
  uint64_t step_;
  uint64_t band_index_;
  CauchyGenerator generator_;
  CodingTables tables_;
  CodingMemory parity_;  // P x W
  std::vector<uint8_t*> rows_;
  std::vector<UnitCrcWalk> walks_;   // one per data shard (when taken)
  std::vector<uint64_t> next_;       // the next stream offset of each shard's stretch
  std::vector<uint32_t> unit_crcs_;  // stream_units() entries, unless taken into another table
  uint32_t* crc_table_ = nullptr;    // where they go
};

// The whole stream taken in band order from stream, read once in blocks (block 0:
// kDefaultBlockSize): every band of parity to sink. Returns the unit CRCs. tick counts the
// stream bytes taken.
std::vector<uint32_t> EncodeStream(const RecoveryCoding& coding, PayloadStreamReader& stream,
                                   ParitySink& sink, const StreamTick& tick = {},
                                   size_t memory = kParityBandMemory, size_t block = 0);

// The bands of encoder from the one being filled on, their stretches read from stream in blocks
// (block 0: kDefaultBlockSize), every band finished into sink. tick counts the bytes read.
void EncodeRemainingBands(RecoveryEncoder& encoder, PayloadStreamReader& stream, ParitySink& sink,
                          const StreamTick& tick = {}, size_t block = 0);

// Every shard's stretch of the band being filled, read from stream through buffer into encoder;
// after_block is told the length of each block read.
void TakeBand(RecoveryEncoder& encoder, PayloadStreamReader& stream, BlockBuffer& buffer,
              const std::function<void(size_t)>& after_block);

}  // namespace vornadel
