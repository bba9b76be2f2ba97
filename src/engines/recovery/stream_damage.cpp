/*
 * Keeps the lost bytes of the stream as sorted, disjoint ranges, merged as they are added so that
 * sums and searches walk them in order.
 */
#include "engines/recovery/stream_damage.h"

#include <algorithm>

namespace vornadel {

void StreamDamage::Add(uint64_t offset, uint64_t length) {
  if (length == 0) return;
  ByteRange added{offset, length};
  // The first range that ends at or after the new one's start can touch it.
  auto first = std::lower_bound(ranges_.begin(), ranges_.end(), offset,
                                [](const ByteRange& r, uint64_t at) { return r.end() < at; });
  auto last = first;
  uint64_t begin = offset;
  uint64_t end = added.end();
  // A range starting at or before the new end merges too, so touching ranges join: {[0, 10), [20,
  // 30)} plus Add(10, 10) becomes [0, 30).
  while (last != ranges_.end() && last->offset <= end) {
    begin = std::min(begin, last->offset);
    end = std::max(end, last->end());
    ++last;
  }
  first = ranges_.erase(first, last);
  ranges_.insert(first, ByteRange{begin, end - begin});
}

uint64_t StreamDamage::bytes() const {
  uint64_t total = 0;
  for (const ByteRange& r : ranges_) total += r.length;
  return total;
}

uint64_t StreamDamage::BytesWithin(uint64_t begin, uint64_t end) const {
  uint64_t total = 0;
  auto it = std::lower_bound(ranges_.begin(), ranges_.end(), begin,
                             [](const ByteRange& r, uint64_t at) { return r.end() <= at; });
  for (; it != ranges_.end() && it->offset < end; ++it) {
    total += std::min(end, it->end()) - std::max(begin, it->offset);
  }
  return total;
}

}  // namespace vornadel
