#include "engines/recovery/recovery_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vornadel {
namespace {

// Parity bytes per shard that the first pass keeps: whole units within the budget.
uint64_t FirstPassLength(const RecoveryCoding& c, size_t memory) {
  const uint64_t units = memory / c.parity_shards / c.unit_size;
  return std::min(c.shard_length, units * c.unit_size);
}

// Bytes per shard of one band of the second pass: k + P buffers within the budget.
size_t BandLength(const RecoveryCoding& c, size_t memory) {
  const size_t band = memory / (size_t{c.data_shards} + c.parity_shards);
  return std::max<size_t>(1, band);
}

}  // namespace

RecoveryEncoder::RecoveryEncoder(const RecoveryCoding& coding, size_t memory)
    : coding_(coding),
      memory_(memory),
      first_(FirstPassLength(coding, memory)),
      generator_(coding.data_shards, coding.parity_shards),
      tables_(coding.data_shards, coding.parity_shards, generator_.ParityRows()),
      memory_block_(static_cast<size_t>(std::max<uint64_t>(
          first_ * coding.parity_shards,
          first_ < coding.shard_length
              ? uint64_t{BandLength(coding, memory)} * (coding.data_shards + coding.parity_shards)
              : 0))),
      units_(coding) {
  const size_t kept = static_cast<size_t>(first_) * coding_.parity_shards;
  if (kept > 0) std::memset(memory_block_.data(), 0, kept);  // the parity accumulates from 0
  for (int p = 0; p < coding_.parity_shards; ++p) {
    accumulator_rows_.push_back(memory_block_.data() + static_cast<size_t>(p) * first_);
  }
}

void RecoveryEncoder::Consume(const uint8_t* data, size_t n) {
  units_.Feed(data, n);  // refuses bytes beyond the stream
  std::vector<uint8_t*> rows(accumulator_rows_.size());
  while (n > 0) {
    const uint64_t shard = position_ / coding_.shard_length;
    const uint64_t q = position_ % coding_.shard_length;
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, coding_.shard_length - q));
    if (q < first_) {
      const size_t kept = static_cast<size_t>(std::min<uint64_t>(part, first_ - q));
      for (size_t p = 0; p < rows.size(); ++p) rows[p] = accumulator_rows_[p] + q;
      tables_.Update(kept, static_cast<int>(shard), data, rows.data());
    }
    position_ += part;
    data += part;
    n -= part;
  }
}

void RecoveryEncoder::Finish(PayloadStreamReader& stream, ParitySink& sink,
                             const StreamTick& tick) {
  if (position_ != coding_.stream_length) {
    throw std::logic_error("the recovery data is finished before the whole stream was consumed");
  }
  if (first_ > 0) {
    for (int p = 0; p < coding_.parity_shards; ++p) {
      sink.WriteParity(p, 0, accumulator_rows_[static_cast<size_t>(p)],
                       static_cast<size_t>(first_));
    }
  }
  accumulator_rows_.clear();
  if (first_ < coding_.shard_length) SecondPass(stream, sink, tick);
}

void RecoveryEncoder::SecondPass(PayloadStreamReader& stream, ParitySink& sink,
                                 const StreamTick& tick) {
  const size_t band = BandLength(coding_, memory_);
  const size_t k = coding_.data_shards;
  const size_t parity = coding_.parity_shards;
  // The accumulators are handed out: their memory takes the band's k sources and P outputs.
  std::vector<uint8_t*> sources(k);
  std::vector<uint8_t*> outputs(parity);
  for (size_t i = 0; i < k; ++i) sources[i] = memory_block_.data() + i * band;
  for (size_t p = 0; p < parity; ++p) outputs[p] = memory_block_.data() + (k + p) * band;

  std::vector<UnitCrcCheck> checks;
  for (size_t i = 0; i < k; ++i) {
    checks.emplace_back(coding_, units_.crcs(), i * coding_.shard_length + first_);
  }
  const auto changed = [](uint64_t offset, uint64_t) {
    throw RecoveryDataError(ChangedUnitText(offset));
  };

  uint64_t read = 0;
  for (uint64_t q = first_; q < coding_.shard_length; q += band) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(band, coding_.shard_length - q));
    for (size_t i = 0; i < k; ++i) {
      const uint64_t offset = i * coding_.shard_length + q;
      const size_t have =
          offset < coding_.stream_length
              ? static_cast<size_t>(std::min<uint64_t>(n, coding_.stream_length - offset))
              : 0;
      if (have > 0) {
        stream.Read(offset, sources[i], have);
        checks[i].Feed(sources[i], have, changed);
        read += have;
      }
      std::memset(sources[i] + have, 0, n - have);  // the padding behind the stream
    }
    tables_.Encode(n, sources.data(), outputs.data());
    for (size_t p = 0; p < parity; ++p) sink.WriteParity(static_cast<int>(p), q, outputs[p], n);
    if (tick) tick(read);
  }
}

uint64_t RecoveryEncoder::MemoryFor(const RecoveryCoding& coding, size_t memory) {
  const uint64_t k = coding.data_shards;
  const uint64_t parity = coding.parity_shards;
  const uint64_t first = FirstPassLength(coding, memory) * parity;
  const uint64_t second = (k + parity) * BandLength(coding, memory);
  const uint64_t tables = 32 * k * parity + (k + parity) * k;
  return std::max(first, second) + 4 * coding.stream_units() + tables;
}

}  // namespace vornadel
