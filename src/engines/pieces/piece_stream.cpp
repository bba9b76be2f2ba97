#include "engines/pieces/piece_stream.h"

#include <fcntl.h>

#include "format/crc16.h"

namespace vornadel {

namespace {

// The read-ahead is asked for in steps of this much, so that a block costs no extra call.
constexpr uint64_t kReadAheadStep = uint64_t{2} << 20;

// Asks the disk to read file[begin .. end-1] ahead, in steps, never twice for the same bytes.
class ReadAhead {
 public:
  ReadAhead(const File& file, uint64_t begin, uint64_t end)
      : descriptor_(file.descriptor()), advised_end_(begin), end_(end) {}

  // The reads have come up to pos.
  void ReachedPosition(uint64_t pos) {
    const uint64_t ahead_end = std::min(end_, pos + kCrcReadAhead);
    if (ahead_end < advised_end_ + kReadAheadStep && (ahead_end < end_ || advised_end_ >= end_)) {
      return;
    }
    // Only a hint: when it fails, the reads still read.
    ::posix_fadvise(descriptor_, static_cast<off_t>(advised_end_),
                    static_cast<off_t>(ahead_end - advised_end_), POSIX_FADV_WILLNEED);
    advised_end_ = ahead_end;
  }

 private:
  int descriptor_;
  uint64_t advised_end_;  // what the disk was asked to read up to
  uint64_t end_;
};

}  // namespace

uint16_t Crc16OfFileRange(File& file, uint64_t begin, uint64_t end, uint16_t crc,
                          BlockBuffer& buffer) {
  ReadAhead read_ahead(file, begin, end);
  read_ahead.ReachedPosition(begin);
  uint64_t pos = begin;
  StreamFileRange(file, begin, end, buffer, [&](const uint8_t* data, size_t n) {
    pos += n;
    read_ahead.ReachedPosition(pos);
    crc = Crc16(crc, data, n);
  });
  return crc;
}

}  // namespace vornadel
