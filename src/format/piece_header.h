// The piece header: record, byte layout, writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/cp932.h"
#include "common/file.h"

namespace vornadel {

// Texts are code page 932 bytes without terminator.
struct Header {
  uint8_t version = 0;
  uint16_t flags = 0;  // bit 0 first, bit 1 last, bits 8-11 wrapping code
  uint16_t format_word = 0;
  int32_t piece_count = 0;
  int32_t piece_number = 0;
  uint16_t piece_name_length = 0;
  Cp932String piece_name;
  int32_t payload_length = 0;  // read as stored: the 32 bits interpreted as signed
  uint16_t payload_crc = 0;
  uint16_t source_name_length = 0;
  Cp932String source_name;
  int64_t source_size = 0;
  uint16_t file_crc = 0;
  uint16_t question_length = 0;
  Cp932String question;
  uint16_t answer_check = 0;
  uint16_t reserved = 0;
};

inline constexpr uint16_t kFlagFirst = 0x0001;
inline constexpr uint16_t kFlagLast = 0x0002;
inline constexpr uint16_t kWrapMask = 0x0F00;
inline constexpr uint16_t kWrapBlocks = 0x0100;

// Status byte of ReadHeader.
inline constexpr uint8_t kHeaderOk = 0;
inline constexpr uint8_t kHeaderNotFound = 1;
inline constexpr uint8_t kHeaderNewerVersion = 2;
inline constexpr uint8_t kHeaderSetDiffers = 0x10;
inline constexpr uint8_t kHeaderNumberDiffers = 0x20;

// The longest header there can be: three texts of 65535 bytes.
inline constexpr size_t kMaxHeaderSize = 43 + 3 * size_t{0xFFFF};

// 43 + p + s + q.
size_t HeaderSize(const Header& header);

// The header bytes: sets the three length fields of header from its texts; flags is ORed into
// the stored flags; the whole-file CRC-16 is stored only when flags has the last-piece bit.
std::string SerializeHeader(Header& header, uint16_t flags, uint8_t key);
// Writes SerializeHeader(...) at the file's position with one write.
void WriteHeader(File& file, Header& header, uint16_t flags, uint8_t key);

struct HeaderRead {
  uint64_t payload_offset = 0;
  uint8_t status = kHeaderNotFound;
};

// Looks for a header in buffer[0 .. length-1]; never reads outside it. reference may be the
// same object as header.
HeaderRead ReadHeader(const uint8_t* buffer, size_t length, Header& header,
                      const Header& reference);

// The same result as ReadHeader over the whole file, without loading the file: reads the head
// of the file and more only while the signature has not been found (a camouflage prefix can be
// up to several MiB long). With search_end, only headers that start below it are looked for, so
// that no more than search_end bytes and one header are read whatever the file's size. Throws
// FsError when the file cannot be read.
HeaderRead FindHeader(File& file, Header& header, const Header& reference,
                      uint64_t search_end = UINT64_MAX);

}  // namespace vornadel
