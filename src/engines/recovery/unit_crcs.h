// The CRC-32 of each unit of the payload stream: taken while the stream is first read, and
// compared whenever its bytes are read or rebuilt again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "format/recovery_file.h"

namespace vornadel {

// Follows the units of the stream from a unit boundary on as its bytes arrive in order, and
// hands each completed unit's CRC-32 to on_unit (bytes past the stream's end are ignored).
class UnitCrcWalk {
 public:
  // Called with the unit's index, its stream offset and length, and its CRC-32.
  using OnUnit = std::function<void(uint64_t unit, uint64_t offset, uint64_t length, uint32_t crc)>;

  UnitCrcWalk(const RecoveryCoding& coding, uint64_t offset);
  void Feed(const uint8_t* data, size_t n, const OnUnit& on_unit);
  // The stream offset after the last byte fed.
  uint64_t position() const { return position_; }

 private:
  uint64_t unit_size_;
  uint64_t stream_length_;
  uint64_t position_;
  uint32_t crc_ = 0;
};

// Takes the unit CRCs of the whole stream as its bytes arrive in order.
class UnitCrcRecorder {
 public:
  explicit UnitCrcRecorder(const RecoveryCoding& coding);
  // Refuses (std::logic_error) bytes beyond the stream's end.
  void Feed(const uint8_t* data, size_t n);
  // Complete once every byte of the stream was fed.
  const std::vector<uint32_t>& crcs() const { return crcs_; }

 private:
  uint64_t stream_length_;
  UnitCrcWalk walk_;
  std::vector<uint32_t> crcs_;
};

// Compares the units of the stream from a unit boundary on with their CRCs as the bytes arrive.
class UnitCrcCheck {
 public:
  // Called with the stream offset and length of a completed unit whose CRC differs.
  using Mismatch = std::function<void(uint64_t offset, uint64_t length)>;

  UnitCrcCheck(const RecoveryCoding& coding, const std::vector<uint32_t>& crcs, uint64_t offset)
      : crcs_(crcs), walk_(coding, offset) {}
  void Feed(const uint8_t* data, size_t n, const Mismatch& mismatch);
  uint64_t position() const { return walk_.position(); }

 private:
  const std::vector<uint32_t>& crcs_;
  UnitCrcWalk walk_;
};

}  // namespace vornadel
