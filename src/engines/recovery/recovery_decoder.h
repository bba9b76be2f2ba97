// Rebuilding lost bytes of the payload stream from the pieces that are left and the recovery
// files, as a repair plan says.
//
// A lost unit of data shard i in codeword r is solved from any k intact units of that codeword:
// the data shards that are not lost and as many intact parity shards as there are lost ones. The
// units of a segment share one choice of sources and one row of coefficients; they are rebuilt
// band by band (k source buffers and one output within the memory budget), whole units at a
// time, and every rebuilt unit is compared with its CRC-32 before any of its bytes is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/file.h"
#include "engines/recovery/coding_memory.h"
#include "engines/recovery/payload_stream.h"
#include "engines/recovery/recovery_encoder.h"
#include "engines/recovery/reed_solomon.h"
#include "engines/recovery/repair_plan.h"

namespace vornadel {

// Receives bytes of the stream in order.
using StreamOutput = std::function<void(const uint8_t* data, size_t n)>;

class RecoveryDecoder {
 public:
  // survivors reads the stream bytes that are not lost. plan must outlive the decoder.
  RecoveryDecoder(const RepairPlan& plan, PayloadStreamReader& survivors,
                  size_t memory = kRecoveryMemory);
  ~RecoveryDecoder();

  // Hands out the stream bytes [offset, offset + length) in order: lost units rebuilt, the rest
  // read from survivors. Throws RecoveryDataError when a lost byte asked for cannot be rebuilt
  // (the plan's segment is short of parity) or a rebuilt unit does not match its CRC-32; FsError
  // when a piece or a recovery file cannot be read.
  void Read(uint64_t offset, uint64_t length, const StreamOutput& out, const StreamTick& tick = {});

 private:
  struct Decoding;
  // Rebuilds units [first, end) of data shard `shard` (all lost, in one segment) and hands out
  // their bytes within [from, to) of the stream.
  void Rebuild(int shard, uint64_t first, uint64_t end, uint64_t from, uint64_t to,
               const StreamOutput& out);
  const Decoding& DecodingFor(const RepairPlan::Segment& segment, int shard);
  void ReadSource(int row, const RepairPlan::Segment& segment, uint64_t q, uint8_t* data, size_t n);

  const RepairPlan& plan_;
  PayloadStreamReader& survivors_;
  size_t band_;
  CauchyGenerator generator_;
  CodingMemory buffers_;  // k sources and one output of band_ bytes, from the first rebuild on
  std::unique_ptr<Decoding> decoding_;  // the last one made
  std::map<size_t, File> parity_files_;
  uint64_t handed_out_ = 0;
};

// The text of a RecoveryDataError for lost bytes that the recovery files present cannot rebuild.
std::string NotRebuildableText(uint64_t offset);

}  // namespace vornadel
