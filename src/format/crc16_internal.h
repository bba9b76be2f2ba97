// The implementations behind Crc16, exposed for tests and benchmarks. Every function continues
// crc over n bytes exactly like Crc16Bytewise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vornadel::crc16_internal {

// Slice-by-16 tables: kTables[k][b] is the CRC (from 0) of byte b followed by k zero bytes.
using Crc16Tables = std::array<std::array<uint16_t, 256>, 16>;
const Crc16Tables& Tables();

uint16_t Slice16(uint16_t crc, const uint8_t* data, size_t n);

// Carry-less-multiply folds (x86-64 only). Call only when the matching Has...() is true.
bool HasPclmul();
bool HasVpclmul();
uint16_t Pclmul(uint16_t crc, const uint8_t* data, size_t n);
uint16_t Vpclmul(uint16_t crc, const uint8_t* data, size_t n);

}  // namespace vornadel::crc16_internal
