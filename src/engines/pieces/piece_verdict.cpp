#include "engines/pieces/piece_verdict.h"

#include "engines/pieces/engine_texts.h"
#include "engines/pieces/piece_stream.h"

namespace vornadel {

bool IsNewerFormatHeader(const Header& header, const HeaderRead& read) {
  if (read.status == kHeaderNotFound || read.status == kHeaderNewerVersion) return false;
  if ((header.format_word & 0xFF00) != 0) return true;
  // The reader stops after the format word of such a header and reports offset 0.
  if (read.status == kHeaderOk && read.payload_offset == 0) return true;
  uint16_t wrapping = header.flags & kWrapMask;
  return wrapping != 0 && wrapping != kWrapBlocks;
}

PieceVerdict JudgePiece(const Header& header, const HeaderRead& read, uint64_t file_size,
                        PieceNumbers numbers) {
  if (read.status == kHeaderNewerVersion) return PieceVerdict::NewerFormat;
  if (read.status == kHeaderNotFound) return PieceVerdict::NotAPiece;
  // A header this program cannot read: its bytes are never taken as payload.
  if (IsNewerFormatHeader(header, read)) return PieceVerdict::NewerFormat;
  if (read.status & kHeaderSetDiffers) return PieceVerdict::SetDiffers;
  if ((read.status & kHeaderNumberDiffers) && numbers == PieceNumbers::kMustMatch) {
    return PieceVerdict::NumberDiffers;
  }
  // The flag of the last piece belongs to exactly the piece whose number is the piece count: a
  // flag before it would end the set early, a missing one would walk past it.
  const bool flagged_last = (header.flags & kFlagLast) != 0;
  const bool at_count = header.piece_number == header.piece_count;
  if (flagged_last != at_count || header.piece_number > header.piece_count) {
    return PieceVerdict::NumberDiffers;
  }
  if (read.payload_offset + PayloadLength(header) > file_size) return PieceVerdict::PayloadDamaged;
  return PieceVerdict::Sound;
}

PieceVerdict JudgePayload(const Header& header, uint16_t stored_crc) {
  return stored_crc == header.payload_crc ? PieceVerdict::Sound : PieceVerdict::PayloadDamaged;
}

std::string PieceVerdictText(PieceVerdict verdict, const std::string& name) {
  switch (verdict) {
    case PieceVerdict::Sound:
      return name;
    case PieceVerdict::Missing:
      return PieceMissingText(name);
    case PieceVerdict::NotAPiece:
      return name + " : " + Translate(kNotAPieceText);
    case PieceVerdict::NewerFormat:
      return name + " : " + Translate(kNewerFormatText);
    case PieceVerdict::SetDiffers:
      return name + " : " + Translate(kSetDiffersText);
    case PieceVerdict::NumberDiffers:
      return name + " : " + Translate(kNumberDiffersText);
    case PieceVerdict::PayloadDamaged:
      return CrcDiffersText(name);
  }
  return name;
}

}  // namespace vornadel
