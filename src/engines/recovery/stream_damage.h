// The bytes of a set's payload stream that are lost: the payloads of missing pieces and the
// damaged stretches of the others, as a set scan finds them.
#pragma once

#include <cstdint>
#include <vector>

namespace vornadel {

struct ByteRange {
  uint64_t offset = 0;
  uint64_t length = 0;

  uint64_t end() const { return offset + length; }
  bool operator==(const ByteRange&) const = default;
};

// Sorted, disjoint ranges; overlapping and touching ranges are merged as they are added.
class StreamDamage {
 public:
  void Add(uint64_t offset, uint64_t length);
  void Add(const ByteRange& range) { Add(range.offset, range.length); }

  const std::vector<ByteRange>& ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }
  uint64_t bytes() const;
  // The lost bytes within [begin, end).
  uint64_t BytesWithin(uint64_t begin, uint64_t end) const;

 private:
  std::vector<ByteRange> ranges_;
};

}  // namespace vornadel
