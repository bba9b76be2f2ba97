/*
 * Chooses a stream's recovery coding: a unit size that keeps the unit count near a target, then a
 * shard length and data and parity counts that give the requested percent within
 * kMaxRecoveryShards. StretchPerShard and ShardsForStretch relate stream stretches to shards.
 */
#include "engines/recovery/recovery_layout.h"

#include <algorithm>
#include <stdexcept>

namespace vornadel {
namespace {

uint64_t CeilDiv(uint64_t a, uint64_t b) {
  return a / b + (a % b != 0 ? 1 : 0);
}

uint64_t RoundUp(uint64_t a, uint64_t unit) {
  return CeilDiv(a, unit) * unit;
}

uint32_t UnitSizeFor(uint64_t stream_length) {
  uint32_t unit = kMinRecoveryUnit;
  while (unit < kMaxRecoveryUnit && CeilDiv(stream_length, unit) > kRecoveryUnitsTarget) unit *= 2;
  return unit;
}

// Data and parity shard counts in the proportion `percent` that fit into kMaxRecoveryShards.
void FitShardCounts(int percent, uint64_t& data, uint64_t& parity) {
  data = uint64_t{kMaxRecoveryShards} * 100 / (100 + static_cast<uint64_t>(percent));
  for (;; --data) {
    parity = std::max<uint64_t>(1, (data * static_cast<uint64_t>(percent) + 50) / 100);
    if (data + parity <= static_cast<uint64_t>(kMaxRecoveryShards)) return;
  }
}

}  // namespace

RecoveryCoding PlanRecoveryCoding(uint64_t stream_length, uint64_t largest_payload, int percent) {
  if (stream_length == 0) throw std::invalid_argument("no recovery data for an empty set");
  if (percent < kMinRecoveryPercent || percent > kMaxRecoveryPercent) {
    throw std::invalid_argument("recovery percent out of range");
  }
  RecoveryCoding c;
  c.stream_length = stream_length;
  c.unit_size = UnitSizeFor(stream_length);
  const uint64_t unit = c.unit_size;
  const uint64_t wanted = CeilDiv(stream_length * static_cast<uint64_t>(percent), 100);
  // A shard in which any payload touches at most one unit per codeword.
  const uint64_t piece_shard = RoundUp(largest_payload + unit - 1, unit);

  uint64_t shard = piece_shard;
  // E.g. wanted 250 and piece_shard 100 give (500 + 100) / 200 = 3, so 2.5 rounds up; wanted 240
  // gives 2.
  uint64_t parity = (2 * wanted + piece_shard) / (2 * piece_shard);  // rounded to the nearest
  // Too little parity for one piece-sized shard: a single parity shard just large enough for the
  // wanted bytes.
  if (parity == 0) {
    shard = RoundUp(wanted, unit);
    parity = 1;
  }
  // Too many shards in all: the counts are refit to the percent and shards lengthened so the data
  // shards still cover the stream.
  if (CeilDiv(stream_length, shard) + parity > static_cast<uint64_t>(kMaxRecoveryShards)) {
    uint64_t data = 0;
    FitShardCounts(percent, data, parity);
    shard = std::max(shard, RoundUp(CeilDiv(stream_length, data), unit));
  }
  c.shard_length = shard;
  c.data_shards = static_cast<uint16_t>(CeilDiv(stream_length, shard));
  c.parity_shards = static_cast<uint16_t>(parity);
  return c;
}

uint64_t StretchPerShard(const RecoveryCoding& coding) {
  // E.g. a 1 MiB shard with 4096-byte units gives 1044481, which ShardsForStretch maps to 1 shard,
  // and one byte more to 2.
  return coding.shard_length - coding.unit_size + 1;
}

uint64_t ShardsForStretch(const RecoveryCoding& coding, uint64_t n) {
  if (n == 0) return 0;
  return CeilDiv(n + coding.unit_size - 1, coding.shard_length);
}

}  // namespace vornadel
