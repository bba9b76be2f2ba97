#include "engines/recovery/unit_crcs.h"

#include <algorithm>
#include <stdexcept>

#include "format/crc32.h"

namespace vornadel {

UnitCrcRecorder::UnitCrcRecorder(const RecoveryCoding& coding)
    : unit_size_(coding.unit_size), stream_length_(coding.stream_length) {
  crcs_.reserve(static_cast<size_t>(coding.stream_units()));
}

void UnitCrcRecorder::Feed(const uint8_t* data, size_t n) {
  if (n > stream_length_ - position_) throw std::logic_error("more bytes than the stream holds");
  while (n > 0) {
    const uint64_t unit_end = std::min(stream_length_, (position_ / unit_size_ + 1) * unit_size_);
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, unit_end - position_));
    crc_ = Crc32(crc_, data, part);
    position_ += part;
    data += part;
    n -= part;
    if (position_ == unit_end) {
      crcs_.push_back(crc_);
      crc_ = kCrc32Init;
    }
  }
}

UnitCrcCheck::UnitCrcCheck(const RecoveryCoding& coding, const std::vector<uint32_t>& crcs,
                           uint64_t offset)
    : crcs_(crcs),
      unit_size_(coding.unit_size),
      stream_length_(coding.stream_length),
      position_(offset) {
  if (offset % unit_size_ != 0) throw std::logic_error("a unit check starts at a unit");
}

void UnitCrcCheck::Feed(const uint8_t* data, size_t n, const Mismatch& mismatch) {
  n = static_cast<size_t>(std::min<uint64_t>(n, stream_length_ - std::min(position_, stream_length_)));
  while (n > 0) {
    const uint64_t unit = position_ / unit_size_;
    const uint64_t unit_end = std::min(stream_length_, (unit + 1) * unit_size_);
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, unit_end - position_));
    crc_ = Crc32(crc_, data, part);
    position_ += part;
    data += part;
    n -= part;
    if (position_ == unit_end) {
      if (crc_ != crcs_.at(static_cast<size_t>(unit))) {
        mismatch(unit * unit_size_, unit_end - unit * unit_size_);
      }
      crc_ = kCrc32Init;
    }
  }
}

}  // namespace vornadel
