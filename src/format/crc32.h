// Standard CRC-32 (the one of zlib and gzip: reflected 0x04C11DB7, init and final XOR
// 0xFFFFFFFF), as the CRC32 list gives it for every piece file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornadel {

inline constexpr uint32_t kCrc32Init = 0;  // zlib convention: start at 0, result is final

// Continues crc over n bytes, like zlib's crc32(). Uses ISA-L's carry-less-multiply folds where
// the program was built with it (several times zlib's speed), zlib otherwise.
uint32_t Crc32(uint32_t crc, const void* data, size_t n);

// The CRC that Crc32(crc, A+B) gives, from crc_a = Crc32(crc, A), crc_b = Crc32(kCrc32Init, B)
// and the length of B: joins a CRC computed on its own onto a running one without reading B
// again.
uint32_t Crc32Combine(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// Name of the implementation in use ("isa-l" or "zlib").
const char* Crc32Implementation();

}  // namespace vornadel
