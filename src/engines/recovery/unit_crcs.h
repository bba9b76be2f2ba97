// The CRC-32 of each unit of the payload stream: taken while the stream is first read, and
// compared whenever its bytes are read or rebuilt again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "format/recovery_file.h"

namespace vornadel {

// Takes the unit CRCs of the stream as its bytes arrive in order.
class UnitCrcRecorder {
 public:
  explicit UnitCrcRecorder(const RecoveryCoding& coding);
  void Feed(const uint8_t* data, size_t n);
  // Complete once every byte of the stream was fed.
  const std::vector<uint32_t>& crcs() const { return crcs_; }

 private:
  uint64_t unit_size_;
  uint64_t stream_length_;
  uint64_t position_ = 0;
  uint32_t crc_ = 0;
  std::vector<uint32_t> crcs_;
};

// Follows the units of the stream from a unit boundary on as its bytes arrive in order (bytes
// past the stream's end are ignored) and compares each unit with its CRC when it is complete.
class UnitCrcCheck {
 public:
  // Called with the stream offset and length of a completed unit whose CRC differs.
  using Mismatch = std::function<void(uint64_t offset, uint64_t length)>;

  UnitCrcCheck(const RecoveryCoding& coding, const std::vector<uint32_t>& crcs, uint64_t offset);
  void Feed(const uint8_t* data, size_t n, const Mismatch& mismatch);
  uint64_t position() const { return position_; }

 private:
  const std::vector<uint32_t>& crcs_;
  uint64_t unit_size_;
  uint64_t stream_length_;
  uint64_t position_;
  uint32_t crc_ = 0;
};

}  // namespace vornadel
