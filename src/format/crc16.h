// The one CRC-16 of the system: CRC-16/MCRF4XX (reflected 0x1021, init 0xFFFF, no final XOR).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornadel {

inline constexpr uint16_t kCrc16Init = 0xFFFF;

// Continues crc over n bytes. Bit-identical to the byte-at-a-time table definition; uses a
// carry-less-multiply fold where the processor has it, slice-by-16 otherwise.
uint16_t Crc16(uint16_t crc, const void* data, size_t n);

// The plain table definition, one lookup per byte (reference for tests and benchmarks).
uint16_t Crc16Bytewise(uint16_t crc, const void* data, size_t n);

// The CRC that Crc16(crc, A+B) gives, from crc_ab = Crc16(crc, A), crc_b = Crc16(kCrc16Init, B)
// and the length of B: joins a CRC computed on its own onto a running one without reading B
// again.
uint16_t Crc16Combine(uint16_t crc_a, uint16_t crc_b, uint64_t length_b);

// Name of the implementation chosen at run time ("vpclmulqdq", "pclmulqdq", "slice16").
const char* Crc16Implementation();

}  // namespace vornadel
