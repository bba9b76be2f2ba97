// CheckSet: verifies the pieces of a set without restoring them and writes the error list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "common/translate.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

// Result bits of a check.
inline constexpr uint8_t kCheckBadPieces = 0x01;  // at least one row was written
inline constexpr uint8_t kCheckFileCrc = 0x02;    // no row, but the whole-file CRC-16 differs
inline constexpr uint8_t kCheckFileSize = 0x04;   // no row, but the pieces do not add up to the
                                                  // header's source size
inline constexpr uint8_t kCheckUnended = 0x08;    // no row, but no piece flagged last ends the
                                                  // set: the names ran out before its piece count

struct CheckParams {
  FileNameParts parts;             // only the folder is used
  std::vector<std::string> names;  // UTF-8 bare piece names; only their final component is used
  bool tolerate_piece_numbers = false;  // re-check: a piece-number difference is not an error
  Header reference;                     // count, source name and size are compared

  // Test seam: bytes per streamed block (0: kDefaultBlockSize).
  size_t block_size = 0;
};

// A check that stopped early is not a sound set, whatever its bits say.
enum class CheckStop {
  None,         // every name examined
  NewerFormat,  // a piece this program cannot read ("最新版をお使いください" was shown)
  Cancelled,    // cancel in the progress box
};

struct CheckResult {
  uint8_t bits = 0;  // kCheckBadPieces | kCheckFileCrc | kCheckFileSize
  CheckStop stop = CheckStop::None;
  size_t rows = 0;        // rows appended to the details list
  std::string last_name;  // the last name examined (kCheckUnended: the next one is missing)

  bool stopped() const { return stop != CheckStop::None; }
  // True only for a check that examined every name and found nothing wrong.
  bool sound() const { return !stopped() && bits == 0; }
};

// What the window and the command line tell the user after a check.
inline constexpr const char* kCheckTitle = N_("チェック中");  // the progress box's title
inline constexpr const char* kCheckSoundText = N_("エラーファイルはありませんでした");
inline constexpr const char* kCheckBadPiecesText = N_("壊れたor足りないファイルがあります");
inline constexpr const char* kCheckFileSizeText = N_("復元後のファイルサイズが合いません");
inline constexpr const char* kCheckFileCrcText = N_("復元後のCRCが合いません");

// Why a check that examined every name did not find the set sound, one warning per text: the
// bad pieces alone when there are rows, otherwise the piece missing after the last name, the
// size and then the CRC-16 of the whole file. Empty for a sound set and for a check that stopped
// early (its stop was shown already, or the user cancelled it).
std::vector<std::string> CheckFailureTexts(const CheckResult& result);

// Checks the pieces named in params.names (in set order for a full check). details is the
// details list (UTF-8 display lines, owned by the caller): the previous error-list block is
// removed, the seven block lines are appended, then one row per bad piece. A piece whose
// last-piece flag is not on exactly the piece number that equals the piece count gets the
// header mark. Without rows, a full check (piece numbers not tolerated) finds the set sound only
// when its last piece is flagged last: when the names run out before the piece count, the next
// piece is missing (kCheckUnended); a full check of no names examines the first piece (a count
// below 1 gives it the header mark). Then the whole file that the pieces would restore is
// compared with the header: its size (kCheckFileSize) and its CRC-16 (kCheckFileCrc). Throws
// FsError when a file that exists cannot be read.
CheckResult CheckSet(const CheckParams& params, std::vector<std::string>& details,
                     ProgressSink& progress, MessageSink& messages);

// The piece names of a full set: count names from the first suffix of parts on, never past
// the last suffix of the sequence ("z99", "zzz").
std::vector<std::string> PieceNamesOfSet(const FileNameParts& parts, int64_t count);
// Their paths in the piece folder, the first piece's at least: what an output of a check (an
// error list) must never replace.
std::vector<std::string> PiecePathsOfSet(const FileNameParts& parts, int64_t count);

}  // namespace vornadel
