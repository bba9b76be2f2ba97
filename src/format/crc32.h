// Standard CRC-32 (zlib).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornadel {

inline constexpr uint32_t kCrc32Init = 0;  // zlib convention: start at 0, result is final

uint32_t Crc32(uint32_t crc, const void* data, size_t n);

}  // namespace vornadel
