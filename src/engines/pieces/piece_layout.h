// Where the restored bytes of one piece lie in its file, and the check of its payload: what a
// mounted set and a resumed restore learn about a piece before they use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/pieces/block_buffer.h"
#include "engines/pieces/piece_verdict.h"
#include "format/camouflage.h"
#include "format/crc16.h"
#include "format/piece_header.h"

namespace vornadel {

struct PieceLayout {
  PieceVerdict verdict = PieceVerdict::Missing;
  Header header;
  uint64_t payload_offset = 0;
  uint64_t stored_end = 0;  // payload offset + the header's payload length
  uint64_t file_end = 0;    // size of the piece file: a wrapped payload is unwrapped up to here

  bool wrapped() const { return (header.flags & kWrapMask) == kWrapBlocks; }
  bool protected_piece() const { return !header.question.empty(); }
  // Restored bytes of a payload stored as it is restored; a wrapped one is known only after
  // CheckPayload.
  int64_t plain_length() const { return static_cast<int64_t>(stored_end - payload_offset); }
};

// Reads the header of the piece at path (only as far as the header) and judges it (JudgePiece)
// against reference, whose piece number is the number expected there. Throws FsError when an
// existing file cannot be read.
PieceLayout ReadPieceLayout(const std::string& path, const Header& reference);

// What the check of a payload found.
struct PayloadCheck {
  bool sound = false;         // the stored payload matches its CRC-16
  int64_t length = 0;         // bytes it restores (unwrapped; for a plain payload as stored)
  uint16_t crc = kCrc16Init;  // CRC-16 of those bytes (before any unscrambling)
};

// Called after each block of a check with the file position after the block, the unwrapper as it
// stands then (nullptr for a plain payload) and the block's restored bytes, which it may change.
using PayloadVisit = std::function<void(uint64_t file_pos, const PayloadUnwrapper* unwrapper,
                                        uint8_t* data, size_t n)>;

// Streams the payload of a piece whose header is sound through buffer: the CRC-16 of the stored
// bytes, and for a wrapped payload its unwrapping up to the end of the file, as the restore does.
PayloadCheck CheckPayload(File& file, const PieceLayout& layout, BlockBuffer& buffer,
                          const PayloadVisit& visit = {});

}  // namespace vornadel
