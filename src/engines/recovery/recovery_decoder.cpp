#include "engines/recovery/recovery_decoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/fs_error.h"
#include "common/group_digits.h"
#include "common/translate.h"
#include "engines/pieces/block_buffer.h"
#include "engines/recovery/unit_crcs.h"

namespace vornadel {

// The sources and coefficients that rebuild one data shard in one segment.
struct RecoveryDecoder::Decoding {
  const RepairPlan::Segment* segment = nullptr;
  int shard = 0;
  std::vector<int> rows;  // generator rows of the k sources: data shards, then k + parity shard
  std::unique_ptr<CodingTables> tables;
};

std::string NotRebuildableText(uint64_t offset) {
  return FormatText(N_("修復ファイルが足りないため、失われたデータを修復できません (位置 %s)"),
                    {GroupDigits(static_cast<int64_t>(offset))});
}

namespace {

constexpr size_t kCachedBand = size_t{64} << 10;

// Bytes per source of one band: k sources and one output, and the rebuilt part of a unit that
// waits for its check, within the budget.
// A band is at most kCachedBand long: the k sources and the output of a band then stay in the
// processor's cache from their read to the coding (longer bands that spill to memory made the
// rebuilding of 100 MiB from ten shards about twice as slow).
size_t BandLength(const RecoveryCoding& c, size_t memory) {
  const size_t held = std::min<size_t>(memory / 2, c.unit_size);
  return std::clamp<size_t>((memory - held) / (size_t{c.data_shards} + 1), 1, kCachedBand);
}

}  // namespace

RecoveryDecoder::RecoveryDecoder(const RepairPlan& plan, PayloadStreamReader& survivors,
                                 size_t memory)
    : plan_(plan),
      survivors_(survivors),
      band_(BandLength(plan.description().coding, memory)),
      generator_(plan.description().coding.data_shards, plan.description().coding.parity_shards) {}

RecoveryDecoder::~RecoveryDecoder() = default;

void RecoveryDecoder::Read(uint64_t offset, uint64_t length, const StreamOutput& out,
                           const StreamTick& tick) {
  const RecoveryCoding& c = plan_.description().coding;
  if (offset > c.stream_length || length > c.stream_length - offset) {
    throw std::invalid_argument("read outside the payload stream");
  }
  const uint64_t end = offset + length;
  std::vector<uint8_t> block;
  for (uint64_t at = offset; at < end;) {
    const int shard = static_cast<int>(at / c.shard_length);
    const uint64_t base = static_cast<uint64_t>(shard) * c.shard_length;
    const uint64_t shard_end = std::min(end, base + c.shard_length);
    const uint64_t unit = (at - base) / c.unit_size;
    const RepairPlan::Segment* segment = plan_.SegmentAt(unit);
    uint64_t next = 0;
    if (segment != nullptr &&
        std::binary_search(segment->erased.begin(), segment->erased.end(), shard)) {
      // Lost units up to the segment's end or the end of what is asked for.
      next = std::min(shard_end, base + segment->end_unit * c.unit_size);
      const uint64_t last_unit = (next - base + c.unit_size - 1) / c.unit_size;
      Rebuild(shard, unit, last_unit, at, next, out);
    } else {
      next = std::min(shard_end, base + plan_.NextErased(shard, unit) * c.unit_size);
      for (uint64_t pos = at; pos < next;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kDefaultBlockSize, next - pos));
        block.resize(n);
        survivors_.Read(pos, block.data(), n);
        out(block.data(), n);
        pos += n;
      }
    }
    handed_out_ += next - at;
    if (tick) tick(handed_out_);
    at = next;
  }
}

const RecoveryDecoder::Decoding& RecoveryDecoder::DecodingFor(const RepairPlan::Segment& segment,
                                                              int shard) {
  if (decoding_ && decoding_->segment == &segment && decoding_->shard == shard) return *decoding_;
  const int k = generator_.data_shards();
  auto decoding = std::make_unique<Decoding>();
  decoding->segment = &segment;
  decoding->shard = shard;
  for (int i = 0; i < k; ++i) {
    if (!std::binary_search(segment.erased.begin(), segment.erased.end(), i)) {
      decoding->rows.push_back(i);
    }
  }
  for (size_t j = 0; j < segment.erased.size(); ++j) {
    decoding->rows.push_back(k + segment.parity[j].shard);
  }
  const std::vector<uint8_t> coefficients = generator_.DecodeCoefficients(decoding->rows, shard);
  decoding->tables = std::make_unique<CodingTables>(k, 1, coefficients.data());
  decoding_ = std::move(decoding);
  return *decoding_;
}

void RecoveryDecoder::ReadSource(int row, const RepairPlan::Segment& segment, uint64_t q,
                                 uint8_t* data, size_t n) {
  const RecoveryCoding& c = plan_.description().coding;
  const int k = c.data_shards;
  if (row < k) {
    // A data shard that is not lost here; its padding behind the stream is zeros.
    const uint64_t offset = static_cast<uint64_t>(row) * c.shard_length + q;
    const size_t have = offset < c.stream_length
                            ? static_cast<size_t>(std::min<uint64_t>(n, c.stream_length - offset))
                            : 0;
    if (have > 0) survivors_.Read(offset, data, have);
    std::memset(data + have, 0, n - have);
    return;
  }
  const int parity = row - k;
  size_t file_index = 0;
  for (const RepairPlan::ParitySource& source : segment.parity) {
    if (source.shard == parity) file_index = source.file;
  }
  const ParityLocation& location = plan_.files()[file_index];
  auto it = parity_files_.find(file_index);
  if (it == parity_files_.end()) {
    it = parity_files_.emplace(file_index, File::OpenRead(location.path)).first;
  }
  const uint64_t at = location.parity_offset +
                      static_cast<uint64_t>(parity - location.first_parity) * c.shard_length + q;
  if (it->second.ReadAt(at, data, n) != n) ThrowShortRead();
}

void RecoveryDecoder::Rebuild(int shard, uint64_t first, uint64_t end, uint64_t from, uint64_t to,
                              const StreamOutput& out) {
  const RecoveryCoding& c = plan_.description().coding;
  const RepairPlan::Segment& segment = *plan_.SegmentAt(first);
  const uint64_t base = static_cast<uint64_t>(shard) * c.shard_length;
  if (!segment.repairable()) throw RecoveryDataError(NotRebuildableText(from));
  const Decoding& decoding = DecodingFor(segment, shard);

  const size_t k = c.data_shards;
  if (buffers_.size() == 0) buffers_ = CodingMemory((k + 1) * band_);
  std::vector<uint8_t*> sources(k);
  for (size_t t = 0; t < k; ++t) sources[t] = buffers_.data() + t * band_;
  uint8_t* output = buffers_.data() + k * band_;

  UnitCrcCheck check(c, plan_.description().unit_crcs, base + first * c.unit_size);
  const auto wrong = [](uint64_t offset, uint64_t) {
    throw RecoveryDataError(WrongRebuildText(offset));
  };
  // Rebuilt bytes are handed out only once their unit was checked: the part of a unit that a
  // band leaves incomplete waits in `held` for the band that completes it.
  std::vector<uint8_t> held;  // the rebuilt bytes [held_from, the band's start), unchecked
  uint64_t held_from = base + first * c.unit_size;
  // Hands out what [data_from, data_to) holds of [from, to).
  const auto give = [&](const uint8_t* data, uint64_t data_from, uint64_t data_to) {
    const uint64_t a = std::max(from, data_from);
    const uint64_t b = std::min(to, data_to);
    if (b > a) out(data + (a - data_from), static_cast<size_t>(b - a));
  };
  uint8_t* outputs[1] = {output};
  for (uint64_t q = first * c.unit_size; q < end * c.unit_size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(band_, end * c.unit_size - q));
    for (size_t t = 0; t < k; ++t) ReadSource(decoding.rows[t], segment, q, sources[t], n);
    decoding.tables->Encode(n, sources.data(), outputs);
    check.Feed(output, n, wrong);
    const uint64_t band_from = base + q;
    q += n;
    // Checked up to the last unit boundary the check reached, or to the stream's end.
    const uint64_t at = check.position();
    const uint64_t checked = at == c.stream_length ? at : at / c.unit_size * c.unit_size;
    if (checked <= held_from) {  // no unit completed yet
      held.insert(held.end(), output, output + n);
      continue;
    }
    give(held.data(), held_from, std::min(band_from, checked));
    if (checked > band_from) {
      give(output, band_from, checked);
      held.assign(output + (checked - band_from), output + n);
      held_from = checked;
    } else {  // the stream ended before this band: the band is padding
      held.clear();
      held_from = base + q;
    }
  }
}

}  // namespace vornadel
