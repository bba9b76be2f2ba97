#include "format/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vornadel {

uint32_t Crc32(uint32_t crc, const void* data, size_t n) {
  const auto* p = static_cast<const Bytef*>(data);
  uLong value = crc;
  // zlib takes the length as uInt; feed large buffers in parts.
  while (n > 0) {
    const size_t part = std::min<size_t>(n, std::numeric_limits<uInt>::max());
    value = crc32(value, p, static_cast<uInt>(part));
    p += part;
    n -= part;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace vornadel
