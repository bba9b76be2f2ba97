#include "format/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#ifdef VORNADEL_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace vornadel {

static_assert(sizeof(z_off_t) >= sizeof(int64_t), "zlib with 64-bit offsets is required");

uint32_t Crc32(uint32_t crc, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
#ifdef VORNADEL_HAVE_ISAL
  // Same convention as zlib: the value passed in and the one returned are final CRCs.
  return crc32_gzip_refl(crc, p, n);
#else
  uLong value = crc;
  // zlib takes the length as uInt; feed large buffers in parts.
  while (n > 0) {
    const size_t part = std::min<size_t>(n, std::numeric_limits<uInt>::max());
    value = crc32(value, p, static_cast<uInt>(part));
    p += part;
    n -= part;
  }
  return static_cast<uint32_t>(value);
#endif
}

uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
  return static_cast<uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(length_b)));
}

const char* Crc32Implementation() {
#ifdef VORNADEL_HAVE_ISAL
  return "isa-l";
#else
  return "zlib";
#endif
}

}  // namespace vornadel
