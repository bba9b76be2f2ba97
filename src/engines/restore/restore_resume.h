// Continues a restore while deleting that was interrupted (power cut, logout, kill): the output
// holds the pieces that were deleted, perhaps followed by some or all of the next piece, and
// the remaining pieces hold the rest. The first piece is gone, so the ordinary restore cannot be
// started again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/sinks.h"
#include "engines/restore/restore_engine.h"
#include "format/piece_name.h"

namespace vornadel {

struct ResumeParams {
  std::string piece_path;     // any piece that remains (UTF-8)
  std::string target_folder;  // folder of the output being continued
  bool delete_after_use = false;
  SyncPolicy sync_policy;  // as RestoreParams::sync_policy
  // Test seam: bytes per streamed block (0: kDefaultBlockSize).
  size_t block_size = 0;
};

enum class ResumeEnd {
  Restored,        // the restore was continued; see restore for how it ended
  NotAPiece,       // the piece named is not a piece this program can read (message shown)
  NameOutsideSet,  // its name does not carry the suffix of its piece number
  NothingDeleted,  // the first piece is still there: an ordinary restore starts from it
  PiecesUnusable,  // a remaining piece is missing or unusable (one line each); nothing changed
  Cancelled,       // cancel while the remaining pieces were checked; nothing changed
  SizeDiffers,     // the remaining pieces hold more than the source size; nothing changed
  BadOutputName,   // the source name cannot be a file name here; nothing changed
  OutputMissing,   // no output to continue (or a link, a folder, a piece); nothing changed
  PrefixTooShort,  // the output holds fewer bytes than the remaining pieces continue from:
                   // bytes were lost; nothing changed
  NoRecord,        // no restore record beside the output (restore_record.h): nothing proves
                   // that it is the output of an interrupted restore; nothing changed
  RecordDiffers,   // the record is of another set, or of another file than the output now
                   // under the name; nothing changed
  Unproven,        // the output or the pieces do not agree with the record (bytes changed,
                   // pieces missing that the restore did not delete); nothing changed
};

struct ResumeResult {
  ResumeEnd end = ResumeEnd::NotAPiece;
  std::string output_path;
  int32_t first_remaining = 0;  // number of the first remaining piece
  int64_t expected = 0;         // bytes the output must hold before it (source size minus the
                                // restored bytes of the remaining pieces)
  int64_t found = -1;           // bytes the output held
  int64_t synced = -1;          // of these, bytes on disk for certain when the restore stopped
  RestoreResult restore;        // set when end is Restored

  bool done() const { return end == ResumeEnd::Restored && restore.result() == 0; }
};

// Finds the remaining run of pieces around params.piece_path (back to the first one that is
// still there, on to the piece flagged last), checks every one of them as the check before a
// restore while deleting does (header, place in the set, payload CRC-16) and works out how many
// bytes the output must hold before them. Nothing is changed unless the restore record beside
// the output proves the case: it must describe this set and the very file under the output's
// name; no piece may be missing that the restore did not delete; the output must still hold the
// bytes the record says are on disk, with their CRC-16; and where those bytes go past what the
// remaining pieces continue from, they must equal the pieces' bytes byte for byte. Only then is
// the output cut back to that length (what follows the durable bytes was written after the last
// sync) and the restore goes on from the first remaining piece, with every guarantee of
// RestoreFile: deletions only after the output was synced and found unchanged, the whole-file
// CRC-16 compared at the end. A shorter output is refused, naming the bytes that are in no
// file. Every refusal is shown through messages and changes nothing. Throws FsError when the
// file system fails.
ResumeResult ResumeRestore(const ResumeParams& params, ProgressSink& progress,
                           MessageSink& messages, AnswerPrompt& prompt);

// The naming parts of the set a piece belongs to, from the piece's path and its number: plain
// (base + "." + suffix) or disguised (base + suffix + extension), with the first suffix of the
// set ("000" or "aaa"). nullopt when the name carries neither suffix of that number.
std::optional<FileNameParts> PartsOfPiece(const std::string& path, int32_t number);

}  // namespace vornadel
