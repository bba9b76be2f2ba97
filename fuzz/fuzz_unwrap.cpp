// UnwrapPayload over arbitrary block chains against the streaming PayloadUnwrapper: the same
// bytes and the same length, never a negative length, nothing touched before the offset.
//
// Input: byte 0 gives the payload offset (0..31), byte 1 seeds the sizes of the fed parts; the
// rest is the piece from the offset on, after `offset` filler bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/camouflage.h"
#include "format/piece_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t offset = data[0] % 32;
  uint32_t seed = data[1] | 1u;
  const uint8_t* stored = data + 2;
  const size_t stored_size = size - 2;
  const size_t length = offset + stored_size;

  std::unique_ptr<uint8_t[]> buffer(new uint8_t[length + (length == 0 ? 1 : 0)]);
  std::memset(buffer.get(), 0xA5, offset);
  if (stored_size) std::memcpy(buffer.get() + offset, stored, stored_size);
  const int64_t n = vornadel::UnwrapPayload(buffer.get(), length, offset, vornadel::kWrapBlocks);
  if (n < 0 || static_cast<size_t>(n) > stored_size) std::abort();
  for (size_t i = 0; i < offset; ++i) {
    if (buffer[i] != 0xA5) std::abort();
  }

  vornadel::PayloadUnwrapper streaming(stored_size);
  std::string out;
  size_t pos = 0;
  while (pos < stored_size) {
    seed = seed * 1103515245u + 12345u;
    const size_t part = std::min<size_t>(stored_size - pos, (seed >> 16) % 300);
    streaming.Feed(stored + pos, part, out);
    pos += part;
  }
  if (streaming.UnwrappedLength() != n) std::abort();
  if (out.size() != static_cast<size_t>(n) ||
      std::memcmp(out.data(), buffer.get() + offset, out.size()) != 0) {
    std::abort();
  }
  return 0;
}
