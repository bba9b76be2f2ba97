// The verdict on one piece of a set: the one rule by which the restore, the set check, the
// mounted set and the resumed restore decide whether a piece may be used where the walk of the
// set found it. Each of them maps the verdict onto its own result.
#pragma once

#include <cstdint>
#include <string>

#include "format/piece_header.h"

namespace vornadel {

enum class PieceVerdict {
  Sound,          // a header of this set in its place, the payload within the file (and, once
                  // streamed, matching its CRC-16)
  Missing,        // no file under the piece's name: "<piece> が見つかりません"
  NotAPiece,      // no header: "Vornadelの分割ファイルではありません"
  NewerFormat,    // a header this program cannot read: "最新版をお使いください"
  SetDiffers,     // count, source name or size differ: "復元ファイル情報が異なります"
  NumberDiffers,  // the piece number differs, or the last-piece flag is not on exactly the piece
                  // whose number is the piece count: "分割ファイルのID情報があいません"
  PayloadDamaged,  // the payload runs past the end of the file or its CRC-16 is wrong:
                   // "<piece> のＣＲＣが違います"
};

// Whether a piece number other than the one expected is a fault: always, except for the
// re-check of an error list's names, which are a part of the set.
enum class PieceNumbers { kMustMatch, kTolerated };

// True for headers this program cannot read although ReadHeader found them: a format word with
// a high byte other than 0, or a wrapping code other than 0x000 and 0x100.
bool IsNewerFormatHeader(const Header& header, const HeaderRead& read);

// The verdict on a piece whose header FindHeader (or ReadHeader) looked for against the
// reference of its place: header is what it filled in, read what it returned, file_size the
// size of the piece file. In this order: a newer format version, no header, a header this
// program cannot read, another set, another piece number (unless tolerated), the last-piece flag
// out of place, a payload that runs past the end of the file. Sound otherwise; the payload's
// CRC-16 is judged by JudgePayload once it has been streamed.
PieceVerdict JudgePiece(const Header& header, const HeaderRead& read, uint64_t file_size,
                        PieceNumbers numbers = PieceNumbers::kMustMatch);

// The verdict on a payload whose stored bytes have the CRC-16 stored_crc.
PieceVerdict JudgePayload(const Header& header, uint16_t stored_crc);

// The one-line text of a piece that cannot be used, naming the piece in every text (what the
// mounted set and the resumed restore report for each such piece).
std::string PieceVerdictText(PieceVerdict verdict, const std::string& name);

}  // namespace vornadel
