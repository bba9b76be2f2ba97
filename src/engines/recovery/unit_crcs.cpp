/*
 * Cuts the payload stream into units as its bytes arrive and computes each unit's CRC-32.
 * UnitCrcWalk does the cutting, UnitCrcRecorder stores each CRC in order, and UnitCrcCheck
 * compares each with a stored list.
 */
#include "engines/recovery/unit_crcs.h"

#include <algorithm>
#include <stdexcept>

#include "format/crc32.h"

namespace vornadel {

UnitCrcWalk::UnitCrcWalk(const RecoveryCoding& coding, uint64_t offset)
    : unit_size_(coding.unit_size), stream_length_(coding.stream_length), position_(offset) {
  if (offset % unit_size_ != 0) throw std::logic_error("a unit walk starts at a unit");
}

void UnitCrcWalk::Feed(const uint8_t* data, size_t n, const OnUnit& on_unit) {
  // Bytes past the stream's end are dropped, and a position already past it takes nothing.
  n = static_cast<size_t>(
      std::min<uint64_t>(n, stream_length_ - std::min(position_, stream_length_)));
  while (n > 0) {
    const uint64_t unit = position_ / unit_size_;
    // The last unit may be short: with stream_length 250 and unit_size 100, unit 2 is [200, 250)
    // and is reported with length 50.
    const uint64_t unit_end = std::min(stream_length_, (unit + 1) * unit_size_);
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, unit_end - position_));
    crc_ = Crc32(crc_, data, part);
    position_ += part;
    data += part;
    n -= part;
    if (position_ == unit_end) {
      on_unit(unit, unit * unit_size_, unit_end - unit * unit_size_, crc_);
      crc_ = kCrc32Init;
    }
  }
}

UnitCrcRecorder::UnitCrcRecorder(const RecoveryCoding& coding)
    : stream_length_(coding.stream_length), walk_(coding, 0) {
  crcs_.reserve(static_cast<size_t>(coding.stream_units()));
}

void UnitCrcRecorder::Feed(const uint8_t* data, size_t n) {
  // Unlike the walk, which drops excess bytes, the recorder refuses them.
  if (n > stream_length_ - walk_.position()) {
    throw std::logic_error("more bytes than the stream holds");
  }
  walk_.Feed(data, n, [this](uint64_t, uint64_t, uint64_t, uint32_t crc) { crcs_.push_back(crc); });
}

void UnitCrcCheck::Feed(const uint8_t* data, size_t n, const Mismatch& mismatch) {
  walk_.Feed(data, n, [&](uint64_t unit, uint64_t offset, uint64_t length, uint32_t crc) {
    if (crc != crcs_.at(static_cast<size_t>(unit))) mismatch(offset, length);
  });
}

}  // namespace vornadel
