/*
 * Works out which codewords of a set lost which data shards and which intact parity shards can
 * rebuild them. The constructor checks the damage, then BuildSegments turns damaged byte ranges
 * and damaged parity units into +1/-1 events and sweeps them in unit order into segments, merging
 * neighbours with the same pattern. Assess then totals from those segments what cannot be rebuilt.
 * SegmentAt, Erased and NextErased search the ascending, disjoint segments, which leave gaps where
 * nothing was lost.
 */
#include "engines/recovery/repair_plan.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vornadel {
namespace {

// A change of what is lost at a codeword: data shard `slot` (below k) or parity slot `slot - k`
// lost (+1) or back (-1) from codeword `unit` on.
struct Event {
  uint64_t unit = 0;
  int delta = 0;
  size_t slot = 0;
};

// A parity shard as one file holds it.
struct ParitySlot {
  int shard = 0;
  size_t file = 0;
};

// The -1 at end cancels the +1 at first in the sweep, so an empty interval changes nothing.
void AddInterval(std::vector<Event>& events, uint64_t first, uint64_t end, size_t slot) {
  events.push_back({first, +1, slot});
  events.push_back({end, -1, slot});
}

// Runs of consecutive unit numbers as [first, end) intervals.
template <class Fn>
void ForEachRun(const std::vector<uint64_t>& units, Fn&& fn) {
  // Assumes ascending units: {3, 4, 5, 9} gives [3, 6) and [9, 10); an empty list never calls fn.
  for (size_t i = 0; i < units.size();) {
    size_t j = i + 1;
    while (j < units.size() && units[j] == units[j - 1] + 1) ++j;
    fn(units[i], units[j - 1] + 1);
    i = j;
  }
}

bool SamePattern(const RepairPlan::Segment& a, const RepairPlan::Segment& b) {
  if (a.erased != b.erased || a.parity.size() != b.parity.size()) return false;
  for (size_t i = 0; i < a.parity.size(); ++i) {
    if (a.parity[i].shard != b.parity[i].shard || a.parity[i].file != b.parity[i].file) {
      return false;
    }
  }
  return true;
}

}  // namespace

RepairPlan::RepairPlan(std::shared_ptr<const RecoveryDescription> description,
                       const StreamDamage& damage, const std::vector<ScannedRecoveryFile>& files)
    : description_(std::move(description)), damage_(damage) {
  for (const ByteRange& range : damage_.ranges()) {
    if (range.end() > description_->coding.stream_length) {
      throw std::invalid_argument("damage outside the payload stream");
    }
  }
  // Assess reads segments_ and files_, so it must come after BuildSegments.
  BuildSegments(files);
  Assess();
}

void RepairPlan::BuildSegments(const std::vector<ScannedRecoveryFile>& files) {
  const RecoveryCoding& c = description_->coding;
  const size_t k = c.data_shards;
  const uint64_t units = c.units_per_shard();
  std::vector<Event> events;

  // The units of each data shard that hold lost bytes.
  for (const ByteRange& range : damage_.ranges()) {
    // Each data shard the range touches: shard_length 1000, unit_size 100 and the range [950,
    // 1150) give units [9, 10) of shard 0 and [0, 2) of shard 1, the end rounded up so that a
    // partly lost unit counts as lost.
    for (uint64_t i = range.offset / c.shard_length; i * c.shard_length < range.end(); ++i) {
      const uint64_t base = i * c.shard_length;
      const uint64_t lo = std::max(range.offset, base) - base;
      const uint64_t hi = std::min(range.end(), base + c.shard_length) - base;
      AddInterval(events, lo / c.unit_size, (hi + c.unit_size - 1) / c.unit_size,
                  static_cast<size_t>(i));
    }
  }
  // The parity shards of the usable files of this set, and their damaged units.
  std::vector<ParitySlot> slots;
  for (const ScannedRecoveryFile& file : files) {
    if (!file.usable() ||
        (file.description != description_ && !(*file.description == *description_))) {
      continue;
    }
    files_.push_back({file.path, file.first_parity, file.parity_offset});
    for (int h = 0; h < file.parity_count; ++h) {
      const size_t slot = slots.size();
      slots.push_back({file.first_parity + h, files_.size() - 1});
      if (static_cast<size_t>(h) < file.damaged_units.size()) {
        ForEachRun(file.damaged_units[static_cast<size_t>(h)], [&](uint64_t first, uint64_t end) {
          AddInterval(events, first, end, k + slot);
        });
      }
    }
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.unit < b.unit; });

  // Counters, not flags: two damage ranges can round to the same unit, so a slot is lost while its
  // count is above zero.
  std::vector<int> lost(k + slots.size(), 0);
  size_t e = 0;
  for (uint64_t at = 0; at < units;) {
    while (e < events.size() && events[e].unit == at) {
      lost[events[e].slot] += events[e].delta;
      ++e;
    }
    // Nothing changes within [at, next); events past the last unit are cut off there.
    const uint64_t next = e < events.size() ? std::min(events[e].unit, units) : units;
    Segment segment{at, next, {}, {}};
    for (size_t i = 0; i < k; ++i) {
      if (lost[i] > 0) segment.erased.push_back(static_cast<int>(i));
    }
    // Spans that lost no data shard make no segment.
    if (!segment.erased.empty()) {
      std::vector<int> holder(c.parity_shards, -1);  // the first file with the shard intact
      for (size_t s = 0; s < slots.size(); ++s) {
        int& h = holder[static_cast<size_t>(slots[s].shard)];
        // Only the first file, in files_ order, with this shard intact here is used.
        if (lost[k + s] == 0 && h < 0) h = static_cast<int>(slots[s].file);
      }
      for (int p = 0; p < c.parity_shards; ++p) {
        if (holder[static_cast<size_t>(p)] >= 0) {
          segment.parity.push_back({p, static_cast<size_t>(holder[static_cast<size_t>(p)])});
        }
      }
      // A boundary that left the pattern unchanged, such as parity damage in a file whose shard
      // another file supplies, extends the previous segment.
      if (!segments_.empty() && segments_.back().end_unit == at &&
          SamePattern(segments_.back(), segment)) {
        segments_.back().end_unit = next;
      } else {
        segments_.push_back(std::move(segment));
      }
    }
    at = next;
  }
}

void RepairPlan::Assess() {
  const RecoveryCoding& c = description_->coding;
  RepairAssessment& a = assessment_;
  a.bytes_lost = damage_.bytes();
  a.usable_files = static_cast<int>(files_.size());
  uint64_t unrecoverable = 0;
  for (const Segment& segment : segments_) {
    if (segment.repairable()) continue;
    const int deficit = static_cast<int>(segment.erased.size() - segment.parity.size());
    a.more_shards_needed = std::max(a.more_shards_needed, deficit);
    for (int shard : segment.erased) {
      const uint64_t base = static_cast<uint64_t>(shard) * c.shard_length;
      // Units [2, 4) of shard 1 with shard_length 1000 and unit_size 100 count the lost bytes in
      // [1200, 1400).
      unrecoverable += damage_.BytesWithin(base + segment.first_unit * c.unit_size,
                                           base + segment.end_unit * c.unit_size);
    }
  }
  a.bytes_recoverable = a.bytes_lost - unrecoverable;
  a.more_bytes_needed = static_cast<uint64_t>(a.more_shards_needed) * c.shard_length;
}

const RepairPlan::Segment* RepairPlan::SegmentAt(uint64_t unit) const {
  // The segment before the first one starting after unit is the only candidate.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), unit,
                             [](uint64_t u, const Segment& s) { return u < s.first_unit; });
  if (it == segments_.begin()) return nullptr;
  --it;
  // A candidate ending at or before unit means unit lies in a gap.
  return unit < it->end_unit ? &*it : nullptr;
}

bool RepairPlan::Erased(int shard, uint64_t unit) const {
  const Segment* segment = SegmentAt(unit);
  return segment != nullptr &&
         std::binary_search(segment->erased.begin(), segment->erased.end(), shard);
}

uint64_t RepairPlan::NextErased(int shard, uint64_t unit) const {
  // Skips segments ending at or before unit; a later segment [5, 9) erasing shard gives 7 for unit
  // 7 and 5 for unit 3.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), unit,
                             [](uint64_t u, const Segment& s) { return u < s.end_unit; });
  for (; it != segments_.end(); ++it) {
    if (std::binary_search(it->erased.begin(), it->erased.end(), shard)) {
      return std::max(unit, it->first_unit);
    }
  }
  return description_->coding.units_per_shard();
}

}  // namespace vornadel
