// The payload stream of a set as the recovery coding reads it again: the payloads as stored, in
// piece order, addressed by their offset in the stream. The split's second pass reads it from
// the pieces it wrote, the rebuilding of lost bytes from the pieces that are left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace vornadel {

class PayloadStreamReader {
 public:
  virtual ~PayloadStreamReader() = default;
  // Fills data with the n stream bytes from offset (all of them within the stream). Throws
  // FsError when they cannot be read.
  virtual void Read(uint64_t offset, uint8_t* data, size_t n) = 0;
};

// Called between blocks of a long pass over the stream with the bytes handled so far.
using StreamTick = std::function<void(uint64_t bytes)>;

// Bytes of the stream differ from what their unit CRC-32 says: a piece changed after the
// recovery data was begun, or the rebuilt bytes are not the ones that were lost. what() is a
// UTF-8 text for a message box.
class RecoveryDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a RecoveryDataError for the unit at stream offset `offset`.
std::string ChangedUnitText(uint64_t offset);
std::string WrongRebuildText(uint64_t offset);

}  // namespace vornadel
