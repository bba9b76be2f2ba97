// Camouflage prefixes and the block wrapping of a payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file.h"

namespace vornadel {

// Images below this size (bytes) are usable as camouflage.
inline constexpr int64_t kCamouflageSizeLimit = 5120000;

// The entry of the disguising extensions ("Extend.ini", the Split tab's ComboBox1) that chooses no
// disguise at all.
inline constexpr const char* kNoCamouflageEntry = "[non]";

// What a camouflage prefix written was: its length, its CRC-32 (for the CRC32 list) and its
// CRC-16 (by which recovery files name the image).
struct PrefixSums {
  uint64_t size = 0;
  uint32_t crc32 = 0;
  uint16_t crc16 = 0xFFFF;
};

// Reads the image whole, writes it at the file's position and returns the key byte. When sums is
// given it describes the bytes written.
uint8_t WriteCamouflage(File& file, const std::string& image_path, PrefixSums* sums = nullptr);

// Wrapping code 0x100: removes the block length bytes of buffer[offset .. length-1] in place and
// returns the new payload length. Never reads or writes outside buffer[offset .. length-1] and
// never returns a negative length: the result is the number of payload bytes of the complete
// blocks (a block running past the end ends the walk), which is n - o - blocks - 2 for a
// well-formed chain. Any other wrapping code changes nothing and returns length - offset.
int64_t UnwrapPayload(uint8_t* buffer, size_t length, size_t payload_offset, uint16_t wrapping);

// Streaming form of UnwrapPayload for a payload that runs from the payload offset to the end of
// the piece file: feed the wrapped bytes in order (any block sizes). Every block is handed out as
// it arrives, so nothing is due at the end. The bytes handed to the output, in order, are exactly
// buffer[offset .. offset+returned-1] of UnwrapPayload over the whole file.
class PayloadUnwrapper {
 public:
  // total: number of bytes from the payload offset to the end of the piece file (n - o).
  explicit PayloadUnwrapper(uint64_t total);
  // Appends the unwrapped bytes of this block to out.
  void Feed(const uint8_t* data, size_t n, std::string& out);
  // The payload bytes handed out so far; after the last block, the payload length UnwrapPayload
  // would return.
  int64_t UnwrappedLength() const { return static_cast<int64_t>(emitted_); }

 private:
  uint64_t total_;
  uint64_t pos_ = 0;        // position relative to the payload offset
  uint64_t block_end_ = 0;  // one past the last byte of the current block
  uint64_t blocks_ = 0;
  uint64_t emitted_ = 0;
  bool ended_ = false;  // the walk has stopped: the rest is not payload
};

}  // namespace vornadel
