// The streaming encoder of the recovery data.
//
// Codeword r takes unit r of every data shard, and the shards are contiguous stretches of the
// stream, so a pass over the stream in order (as the split writes it) meets every codeword once
// in each shard: all P x D parity bytes stay open until the last shard has gone by. They are
// kept in memory only as far as the budget allows:
//   1. First pass (Consume, fed by the split with each payload block as it is stored): the first
//      `first_pass_length()` bytes of every parity shard are accumulated in memory, each data
//      block added in by ISA-L's update kernel; the CRC-32 of every unit is taken on the way.
//      When the whole parity fits (P x D within the budget), that is all of it.
//   2. Finish: that parity is handed out, and the rest is made band by band: for each band of
//      codewords, the same stretch of every data shard is read again (k reads, each one
//      contiguous) and the band's parity computed in one encode. Every unit read again is
//      compared with its CRC-32 from the first pass, so that a piece that changed in between
//      cannot give recovery data that rebuilds other bytes than the set holds.
// So the stream is read at most once more, and only the part the first pass could not keep; the
// memory stays within the budget (accumulators, or the k + P buffers of one band) whatever the
// set's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engines/recovery/coding_memory.h"
#include "engines/recovery/payload_stream.h"
#include "engines/recovery/reed_solomon.h"
#include "engines/recovery/unit_crcs.h"
#include "format/recovery_file.h"

namespace vornadel {

// The memory the recovery coding may hold for its blocks of parity and stream.
inline constexpr size_t kRecoveryMemory = size_t{32} << 20;

// Receives the parity of the set; each shard's bytes come in order.
class ParitySink {
 public:
  virtual ~ParitySink() = default;
  // Bytes [offset, offset + n) of parity shard `shard` (from 0).
  virtual void WriteParity(int shard, uint64_t offset, const uint8_t* data, size_t n) = 0;
};

class RecoveryEncoder {
 public:
  explicit RecoveryEncoder(const RecoveryCoding& coding, size_t memory = kRecoveryMemory);

  // The first pass: the next n bytes of the stream, in order, in blocks of any size.
  void Consume(const uint8_t* data, size_t n);
  uint64_t consumed() const { return position_; }
  // The CRC-32 of each unit of the stream, complete once all of it was consumed.
  const std::vector<uint32_t>& unit_crcs() const { return units_.crcs(); }
  // The bytes of each parity shard that the first pass makes (all of them, or a multiple of
  // the unit size).
  uint64_t first_pass_length() const { return first_; }

  // After the whole stream was consumed: hands every parity byte to sink, reading from stream
  // what the first pass could not keep. Throws RecoveryDataError when a unit read again differs
  // from the first pass.
  void Finish(PayloadStreamReader& stream, ParitySink& sink, const StreamTick& tick = {});

  // The most memory an encoder of coding holds for its blocks and tables under this budget.
  static uint64_t MemoryFor(const RecoveryCoding& coding, size_t memory = kRecoveryMemory);

 private:
  void SecondPass(PayloadStreamReader& stream, ParitySink& sink, const StreamTick& tick);

  RecoveryCoding coding_;
  size_t memory_;
  uint64_t first_;  // parity bytes per shard kept by the first pass
  CauchyGenerator generator_;
  CodingTables tables_;
  // The accumulators of the first pass (P x first_ bytes), then the bands of the second.
  CodingMemory memory_block_;
  std::vector<uint8_t*> accumulator_rows_;
  UnitCrcRecorder units_;
  uint64_t position_ = 0;
};

}  // namespace vornadel
