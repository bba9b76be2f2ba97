// Streaming reads of a piece's payload, shared by the restore and the set check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "common/file.h"
#include "common/fs_error.h"
#include "engines/pieces/block_buffer.h"
#include "format/piece_header.h"

namespace vornadel {

// The payload length as a count of bytes: the 32 stored bits read without sign, so that a
// damaged header can never make a negative length.
inline uint64_t PayloadLength(const Header& header) {
  return static_cast<uint32_t>(header.payload_length);
}

// Hands the bytes file[begin .. end-1] to fn(data, n) in blocks of at most buffer.size() bytes,
// read from page boundaries after the first. An fn
// that returns bool stops the walk by returning false; the result is false then, true when
// every block was handed over. A file that became shorter meanwhile ends with a read error.
template <class Fn>
bool StreamFileRange(File& file, uint64_t begin, uint64_t end, BlockBuffer& buffer, Fn&& fn) {
  uint64_t pos = begin;
  while (pos < end) {
    const size_t n = buffer.ReadLength(pos, end);
    uint8_t* data = buffer.For(pos);
    size_t got = file.ReadAt(pos, data, n);
    if (got != n) ThrowShortRead();
    if constexpr (std::is_same_v<std::invoke_result_t<Fn&, uint8_t*, size_t>, bool>) {
      if (!fn(data, n)) return false;
    } else {
      fn(data, n);
    }
    pos += n;
  }
  return true;
}

// How far ahead of the block being checked Crc16OfFileRange asks the disk to read.
inline constexpr uint64_t kCrcReadAhead = uint64_t{8} << 20;

// Continues crc over file[begin .. end-1], read block by block into buffer (StreamFileRange): a
// file shorter than end throws the short-read error. The blocks are plain reads into the one
// buffer, not mappings of the file: the CRC of a mapped page costs a TLB miss per 4 KiB page,
// which made a check several times slower than `cat` of the pieces on a virtual machine, while
// reads into a buffer that stays in the cache ran at `cat`'s speed on every machine measured.
// The disk is asked to read the next kCrcReadAhead bytes while a block is checked (pieces that
// were not in the page cache were checked in about three quarters of the time with it).
uint16_t Crc16OfFileRange(File& file, uint64_t begin, uint64_t end, uint16_t crc,
                          BlockBuffer& buffer);

}  // namespace vornadel
