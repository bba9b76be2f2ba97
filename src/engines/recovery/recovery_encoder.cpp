/*
 * Produces parity and unit CRC-32s band by band. The constructor sizes W from the memory budget,
 * BeginBand zeroes the P parity rows, Add folds each shard's stretch of the band into them in
 * order, and FinishBand hands the rows to a ParitySink and advances by the turn's step. CRCs
 * gather through one walk per shard into the encoder's own table or a shared one. TakeBand,
 * EncodeRemainingBands and EncodeStream drive this cycle from a PayloadStreamReader.
 */
#include "engines/recovery/recovery_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vornadel {
namespace {

// Bands are whole pages (whole units for the small units of tests), so that the reads of a
// stretch start at page boundaries of the source.
uint64_t BandGrain(const RecoveryCoding& c) {
  // Units smaller than a page make the unit itself the grain.
  return std::min<uint64_t>(4096, c.unit_size);
}

// Bytes per shard of one band: the parity of a band within the memory, at least kMinParityBand
// (a memory below that, in tests, allows a grain), at most the shard.
uint64_t BandLength(const RecoveryCoding& c, size_t memory) {
  const uint64_t grain = BandGrain(c);
  // fitting is the largest multiple of the grain whose P parity rows fit the memory, e.g. 2 MiB
  // with P = 10 and grain 4096 gives 2097152 / 10 = 209715, rounded down to 208896 (51 pages);
  // with P = 40 it is 49152, which `least` lifts to 65536. The shard length caps it, leaving one
  // band per shard.
  const uint64_t fitting = memory / std::max<uint64_t>(1, c.parity_shards) / grain * grain;
  const uint64_t least = memory >= kMinParityBand ? kMinParityBand : grain;
  return std::min<uint64_t>(c.shard_length, std::max(least, fitting));
}

}  // namespace

RecoveryEncoder::RecoveryEncoder(const RecoveryCoding& coding, size_t memory, UnitCrcs unit_crcs,
                                 BandTurn turn, std::vector<uint32_t>* into)
    : coding_(coding),
      band_(BandLength(coding, memory)),
      take_crcs_(unit_crcs == UnitCrcs::kTake),
      whole_units_(band_ % coding.unit_size == 0),
      step_(turn.step),
      band_index_(turn.first),
      generator_(coding.data_shards, coding.parity_shards),
      tables_(coding.data_shards, coding.parity_shards, generator_.ParityRows()),
      next_(coding.data_shards, 0) {
  // A zero step would never advance band_index_, so finished() could never become true.
  if (step_ == 0) throw std::invalid_argument("recovery encoder: no band to take");
  if (take_crcs_) TakeUnitCrcs(into);
  if (finished()) return;
  parity_ = CodingMemory(static_cast<size_t>(band_) * coding_.parity_shards);
  for (int p = 0; p < coding_.parity_shards; ++p) {
    rows_.push_back(parity_.data() + static_cast<size_t>(p) * band_);
  }
  BeginBand();
}

void RecoveryEncoder::TakeUnitCrcs(std::vector<uint32_t>* into) {
  // A unit that began in a band another encoder takes would be left incomplete here.
  if (!whole_units_ && (step_ != 1 || band_index_ != 0)) {
    throw std::invalid_argument("recovery encoder: units across bands taken apart");
  }
  const auto units = static_cast<size_t>(coding_.stream_units());
  // Without a shared table the encoder owns one of every unit of the stream; a shared table must
  // already have that size.
  if (into == nullptr) {
    unit_crcs_.assign(units, 0);
    into = &unit_crcs_;
  }
  if (into->size() != units) throw std::invalid_argument("recovery encoder: unit CRC table");
  crc_table_ = into->data();
  // From each shard's start; BeginBand places them anew where the bands hold whole units.
  for (int i = 0; i < coding_.data_shards; ++i) {
    walks_.emplace_back(coding_, static_cast<uint64_t>(i) * coding_.shard_length);
  }
}

bool RecoveryEncoder::BandsHoldWholeUnits(const RecoveryCoding& coding, size_t memory) {
  return BandLength(coding, memory) % coding.unit_size == 0;
}

uint64_t RecoveryEncoder::BandLengthOf(uint64_t band) const {
  return std::min(band_, coding_.shard_length - BandStart(band));
}

void RecoveryEncoder::BeginBand() {
  std::memset(parity_.data(), 0, parity_.size());  // the parity accumulates from 0
  for (int i = 0; i < coding_.data_shards; ++i) {
    next_[static_cast<size_t>(i)] = Stretch(i).offset;
    if (take_crcs_ && whole_units_) {
      // At the band's start in the shard, a unit's start even behind the stream's end.
      const uint64_t start =
          static_cast<uint64_t>(i) * coding_.shard_length + BandStart(band_index_);
      // Restarting each walk at the band's start lets an encoder skip the bands others take;
      // without whole units the walk instead carries a unit's partial CRC into the next band.
      walks_[static_cast<size_t>(i)] = UnitCrcWalk(coding_, start);
    }
  }
}

uint64_t RecoveryEncoder::band_count() const {
  return (coding_.shard_length + band_ - 1) / band_;
}

uint64_t RecoveryEncoder::BandBytes(uint64_t band) const {
  uint64_t bytes = 0;
  for (int i = 0; i < coding_.data_shards; ++i) {
    const uint64_t base = static_cast<uint64_t>(i) * coding_.shard_length + BandStart(band);
    // Offsets behind the stream's end are clamped, so a shard's padding adds 0 bytes.
    const uint64_t from = std::min(coding_.stream_length, base);
    const uint64_t to = std::min(coding_.stream_length, base + BandLengthOf(band));
    bytes += to - from;
  }
  return bytes;
}

uint64_t RecoveryEncoder::BytesLeft() const {
  uint64_t left = 0;
  // Only this encoder's bands count: band_index_, then every step_-th one.
  for (uint64_t band = band_index_; band < band_count(); band += step_) left += BandBytes(band);
  return left;
}

ByteRange RecoveryEncoder::Stretch(int shard) const {
  const uint64_t base = static_cast<uint64_t>(shard) * coding_.shard_length;
  const uint64_t start = BandStart(band_index_);
  const uint64_t from = std::min(coding_.stream_length, base + start);
  const uint64_t to = std::min(coding_.stream_length, base + start + BandLengthOf(band_index_));
  return {from, to > from ? to - from : 0};
}

void RecoveryEncoder::Add(int shard, uint64_t offset, const uint8_t* data, size_t n) {
  uint64_t& next = next_.at(static_cast<size_t>(shard));
  const ByteRange stretch = Stretch(shard);
  // Each block must continue exactly where the shard's last one ended and stay inside its stretch;
  // a gap, overlap or overrun would add bytes into the wrong parity positions.
  if (offset != next || n > stretch.end() - offset) {
    throw std::logic_error("recovery data out of the band's order");
  }
  next += n;
  // q is the block's position within the band, so parity byte q of every row receives this shard's
  // contribution.
  const uint64_t q =
      offset - static_cast<uint64_t>(shard) * coding_.shard_length - BandStart(band_index_);
  std::vector<uint8_t*> rows(rows_.size());
  for (size_t p = 0; p < rows.size(); ++p) rows[p] = rows_[p] + q;
  tables_.Update(n, shard, data, rows.data());
  if (!take_crcs_) return;
  // Each completed unit's CRC lands at its own index, so encoders of other bands can fill the same
  // table without touching these entries.
  walks_[static_cast<size_t>(shard)].Feed(
      data, n, [this](uint64_t unit, uint64_t, uint64_t, uint32_t crc) { crc_table_[unit] = crc; });
}

void RecoveryEncoder::FinishBand(ParitySink& sink) {
  if (finished()) throw std::logic_error("recovery data: every band was finished");
  for (int i = 0; i < coding_.data_shards; ++i) {
    // An empty stretch behind the stream's end already has next equal to its end, so it passes.
    if (next_[static_cast<size_t>(i)] != Stretch(i).end()) {
      throw std::logic_error("recovery data: a band finished before its stretches were in");
    }
  }
  const uint64_t at = BandStart(band_index_);
  const size_t n = static_cast<size_t>(BandLengthOf(band_index_));
  for (int p = 0; p < coding_.parity_shards; ++p) {
    // The full band length goes out even where every data shard is padding, so each parity shard
    // is written over its whole shard_length.
    sink.WriteParity(p, at, rows_[static_cast<size_t>(p)], n);
  }
  band_index_ += step_;
  // Past the last band the parity memory is released; finished() then stays true and a further
  // FinishBand throws.
  if (finished()) {
    parity_ = CodingMemory();
    rows_.clear();
    return;
  }
  BeginBand();
}

uint64_t RecoveryEncoder::MemoryFor(const RecoveryCoding& coding, size_t memory,
                                    UnitCrcs unit_crcs) {
  const uint64_t k = coding.data_shards;
  const uint64_t parity = coding.parity_shards;
  // E.g. k = 10, P = 2 gives 32·10·2 + 12·10 = 760 bytes of tables; unit CRCs add 4 bytes per unit
  // only with kTake.
  const uint64_t tables = 32 * k * parity + (k + parity) * k;
  const uint64_t crcs = unit_crcs == UnitCrcs::kTake ? 4 * coding.stream_units() : 0;
  return BandLength(coding, memory) * parity + crcs + tables;
}

void TakeBand(RecoveryEncoder& encoder, PayloadStreamReader& stream, BlockBuffer& buffer,
              const std::function<void(size_t)>& after_block) {
  for (int i = 0; i < encoder.data_shards(); ++i) {
    const ByteRange stretch = encoder.Stretch(i);
    for (uint64_t at = stretch.offset; at < stretch.end();) {
      const size_t n = buffer.ReadLength(at, stretch.end());
      uint8_t* data = buffer.For(at);
      stream.Read(at, data, n);
      encoder.Add(i, at, data, n);
      at += n;
      after_block(n);
    }
  }
}

void EncodeRemainingBands(RecoveryEncoder& encoder, PayloadStreamReader& stream, ParitySink& sink,
                          const StreamTick& tick, size_t block) {
  BlockBuffer buffer(block);
  // taken keeps counting across bands, so tick sees the running total of every band this encoder
  // took.
  uint64_t taken = 0;
  while (!encoder.finished()) {
    TakeBand(encoder, stream, buffer, [&](size_t n) {
      taken += n;
      if (tick) tick(taken);
    });
    encoder.FinishBand(sink);
  }
}

std::vector<uint32_t> EncodeStream(const RecoveryCoding& coding, PayloadStreamReader& stream,
                                   ParitySink& sink, const StreamTick& tick, size_t memory,
                                   size_t block) {
  // Default turn and kTake: one encoder takes every band into its own table, so the CRCs returned
  // are complete.
  RecoveryEncoder encoder(coding, memory);
  EncodeRemainingBands(encoder, stream, sink, tick, block);
  return encoder.unit_crcs();
}

}  // namespace vornadel
