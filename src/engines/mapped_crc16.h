// The CRC-16 of a byte range of a file, taken straight from its cached pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/file.h"
#include "engines/block_buffer.h"

namespace vornadel {

// Bytes mapped at a time by Crc16OfFileRange; a window is a multiple of the page size.
inline constexpr size_t kCrcWindowSize = size_t{2} << 20;

// Continues crc over file[begin .. end-1]. The bytes are read through windows of the file mapped
// into memory, which spares the copy into a buffer that a read makes (a check of a set then
// takes less time than `cat` of its pieces); a window that cannot be mapped, or whose pages
// cannot be read after all (the file became shorter, the device failed), is read again through
// the buffer, so that the errors are those of StreamFileRange: a file shorter than end throws the
// short-read error.
uint16_t Crc16OfFileRange(File& file, uint64_t begin, uint64_t end, uint16_t crc,
                          BlockBuffer& buffer, size_t window = kCrcWindowSize);

// Continues crc over n bytes of mapped memory; nullopt when a page of them cannot be read (the
// system reports it with SIGBUS, which is caught for these bytes only, on this thread).
std::optional<uint16_t> GuardedCrc16(uint16_t crc, const uint8_t* data, size_t n);

}  // namespace vornadel
