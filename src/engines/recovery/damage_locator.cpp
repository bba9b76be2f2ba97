/*
 * Reads the whole units inside a stretch of the payload stream in blocks and feeds them to a unit
 * CRC check; the mismatching units and the partial units at the range's edges together form the
 * damage.
 */
#include "engines/recovery/damage_locator.h"

#include <algorithm>
#include <stdexcept>

#include "engines/pieces/block_buffer.h"
#include "engines/recovery/unit_crcs.h"

namespace vornadel {

std::vector<ByteRange> LocateDamage(const RecoveryDescription& description,
                                    PayloadStreamReader& reader, uint64_t offset, uint64_t length,
                                    size_t block_size, const StreamTick& tick) {
  const RecoveryCoding& c = description.coding;
  if (offset > c.stream_length || length > c.stream_length - offset) {
    throw std::invalid_argument("range outside the payload stream");
  }
  const uint64_t end = offset + length;
  const uint64_t unit = c.unit_size;
  // The whole units within the range; the last unit of the stream is whole at its end.
  const uint64_t first = std::min(end, (offset + unit - 1) / unit * unit);
  // With 4096-byte units, offset 1000 and length 2000, first and last are both 3000, so the whole
  // range is damage and nothing is read.
  const uint64_t last = end == c.stream_length ? end : std::max(first, end / unit * unit);

  StreamDamage damage;
  damage.Add(offset, first - offset);
  damage.Add(last, end - last);
  UnitCrcCheck check(c, description.unit_crcs, first);
  const auto mismatch = [&](uint64_t at, uint64_t n) { damage.Add(at, n); };
  std::vector<uint8_t> block(block_size == 0 ? kDefaultBlockSize : block_size);
  for (uint64_t at = first; at < last;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), last - at));
    reader.Read(at, block.data(), n);
    check.Feed(block.data(), n, mismatch);
    at += n;
    // tick counts from the first whole unit, so edge bytes that are never read are not counted.
    if (tick) tick(at - first);
  }
  return damage.ranges();
}

}  // namespace vornadel
