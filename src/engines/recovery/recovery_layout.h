// How a set is coded for its recovery files: the number of data shards, their length and the
// unit size, chosen from the set's size so that losing one piece costs about its own size in
// recovery data, and what the recovery files then survive.
#pragma once

#include <cstdint>

#include "format/recovery_file.h"

namespace vornadel {

// The recovery a split may ask for, in percent of the source size.
inline constexpr int kMinRecoveryPercent = 1;
inline constexpr int kMaxRecoveryPercent = 100;

// Units are powers of two from 4 KiB up to 16 MiB, as small as keeps the stream within this
// many units (a CRC-32 each in every recovery file).
inline constexpr uint32_t kMinRecoveryUnit = 4096;
inline constexpr uint32_t kMaxRecoveryUnit = uint32_t{16} << 20;
inline constexpr uint64_t kRecoveryUnitsTarget = uint64_t{1} << 18;

// The coding of a stream of stream_length bytes (> 0) whose largest payload is largest_payload
// bytes, with about `percent` percent of it in recovery data (kMinRecoveryPercent …
// kMaxRecoveryPercent):
//   - each shard is long enough that any stretch of the largest payload's length lies in at most
//     one unit of each codeword: one parity shard then rebuilds any one lost piece;
//   - the parity shards number about percent % of the stream in such shards, at least one. When
//     that is less than half a shard, the shards are made shorter instead (one parity shard of
//     percent % of the stream: it rebuilds damaged stretches, not a whole piece);
//   - data and parity shards number at most 255: a set of many small pieces gets fewer, longer
//     shards, with parity shards in the same proportion.
// Throws std::invalid_argument for an empty stream or a percent out of range.
RecoveryCoding PlanRecoveryCoding(uint64_t stream_length, uint64_t largest_payload, int percent);

// The longest stretch of lost or damaged bytes that costs at most one parity shard, wherever it
// lies: shard length - unit size + 1.
uint64_t StretchPerShard(const RecoveryCoding& coding);

// The parity shards that a lost stretch of n bytes may cost at most (in the codewords it
// touches most): ceil((n + unit - 1) / shard length).
uint64_t ShardsForStretch(const RecoveryCoding& coding, uint64_t n);

}  // namespace vornadel
