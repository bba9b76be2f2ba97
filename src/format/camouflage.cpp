#include "format/camouflage.h"

#include <algorithm>
#include <cstring>

#include "format/bit_permutation.h"
#include "format/crc16.h"
#include "format/crc32.h"
#include "format/piece_header.h"

namespace vornadel {

uint8_t WriteCamouflage(File& file, const std::string& image_path, PrefixSums* sums) {
  // Camouflage images are below kCamouflageSizeLimit bytes: read whole, written with one write.
  const std::string image = ReadWholeFile(image_path);
  if (!image.empty()) file.Write(image);
  if (sums != nullptr) {
    sums->size = image.size();
    sums->crc32 = Crc32(kCrc32Init, image.data(), image.size());
    sums->crc16 = Crc16(kCrc16Init, image.data(), image.size());
  }
  return KeyForPrefix(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

// The walk follows the block chain from the payload offset: a length byte L, then L payload
// bytes, until fewer than three bytes are left (the two closing bytes 0x00 0x3B). A block whose
// bytes would run past the end of the buffer ends the walk and is dropped. The result is the
// number of payload bytes moved into place, which for a well-formed chain is n - o - k - 2
// (k blocks); for a malformed chain it is still the exact count of contiguous payload bytes,
// never negative and never more than n - o.
int64_t UnwrapPayload(uint8_t* buffer, size_t length, size_t payload_offset, uint16_t wrapping) {
  if (payload_offset >= length) return 0;
  if ((wrapping & kWrapMask) != kWrapBlocks) {
    // No other wrapping is defined: the payload stays as it is.
    return static_cast<int64_t>(length - payload_offset);
  }
  size_t pos = payload_offset;
  size_t blocks = 0;
  size_t moved = 0;
  while (pos + 2 < length) {
    const size_t block = buffer[pos];
    if (block > length - 1 - pos) break;
    std::memmove(buffer + pos - blocks, buffer + pos + 1, block);
    ++blocks;
    moved += block;
    pos += block + 1;
  }
  return static_cast<int64_t>(moved);
}

PayloadUnwrapper::PayloadUnwrapper(uint64_t total) : total_(total) {}

void PayloadUnwrapper::Feed(const uint8_t* data, size_t n, std::string& out) {
  // Bytes past the announced total are not part of the payload.
  if (pos_ >= total_) return;
  n = static_cast<size_t>(std::min<uint64_t>(n, total_ - pos_));
  size_t i = 0;
  while (i < n) {
    if (pos_ < block_end_) {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(block_end_ - pos_, n - i));
      out.append(reinterpret_cast<const char*>(data + i), take);
      emitted_ += take;
      pos_ += take;
      i += take;
      continue;
    }
    if (ended_) {
      pos_ += n - i;
      return;
    }
    // pos_ is the next length byte.
    const uint64_t block = data[i];
    if (pos_ + 2 >= total_ || block > total_ - 1 - pos_) {
      ended_ = true;
      continue;
    }
    ++blocks_;
    block_end_ = pos_ + 1 + block;
    ++pos_;
    ++i;
  }
}

}  // namespace vornadel
