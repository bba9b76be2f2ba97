// RestoreFile: joins the pieces of a split set back into the source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/file.h"
#include "common/sinks.h"
#include "engines/pieces/block_buffer.h"
#include "engines/restore/deletion_batch.h"
#include "format/piece_header.h"
#include "format/piece_name.h"

namespace vornadel {

// The inputs of a restore. parts and target_folder are UTF-8 paths; the reference header holds
// code page 932 texts exactly as the first piece carries them.
struct RestoreParams {
  FileNameParts parts;        // naming parts of the first piece
  std::string target_folder;  // folder of the output file (a separator is added when missing)
  bool delete_after_use = false;
  Header reference;  // the first piece's header as the inspection read it
  bool ask_before_overwrite = false;

  // Continues an interrupted restore (restore_resume.h), which has opened the output and proved
  // that its first `restored` bytes, whose CRC-16 is restored_crc, are the payloads of the
  // pieces before parts.suffix (piece number first_number). The restore takes the output over,
  // cuts off whatever follows those bytes and goes on. No overwrite question is asked.
  struct Continuation {
    int32_t first_number = 1;
    int64_t restored = 0;
    uint16_t restored_crc = 0xFFFF;
    File* output = nullptr;  // open and locked; moved from
  };
  std::optional<Continuation> continuation;

  // While deleting: how often the output is synced and the pieces that sync covered deleted.
  SyncPolicy sync_policy;

  // A refusal for a fault of a piece (missing, damaged, not a piece, of another set or number)
  // removes the partial output when this run created it and deleted no piece, so that another
  // way of restoring (the recovery files) can write it whole: when recovery files of the set lie
  // beside its pieces (FindRecoveryFiles with the reference header). They are looked for only
  // then: a restore that meets no fault never reads them.
  bool remove_output_on_piece_fault = false;

  // Test seams: bytes per streamed block (0: kDefaultBlockSize); a call after the output name
  // was examined and before the output is created (another process's file appearing there).
  size_t block_size = 0;
  std::function<void()> before_output_created;
};

// The end-of-work notices of a restore in the window and on the command line.
inline constexpr const char* kRestoreDoneText = N_("復元が終了しました");
inline constexpr const char* kRestoreFailedText = N_("復元に失敗しました");

// Why a restore ended.
enum class RestoreEnd {
  NotRun,            // a record no restore has filled in yet
  Done,              // whole file written, CRC-16 matched
  BadOutputName,     // the header's source name cannot be a file name here (nothing created)
  OutputIsPiece,     // the output would replace a piece of the set (nothing created)
  OutputIsLink,      // a symbolic link has the output's name (never followed; nothing created)
  OverwriteRefused,  // the overwrite question was not answered Yes (nothing written)
  PieceMissing,      // "<piece> が見つかりません"
  NewerFormat,       // "最新版をお使いください"
  NotAPiece,         // "Vornadelの分割ファイルではありません"
  SetDiffers,        // "復元ファイル情報が異なります"
  NumberDiffers,  // "分割ファイルのID情報があいません" (also: the last-piece flag is not on
                  // exactly the piece whose number is the piece count)
  PieceCrc,         // "<piece> のＣＲＣが違います" (payload past the end or CRC wrong)
  AnswerCancelled,  // the password prompt was cancelled (no message)
  WrongAnswer,      // "パスワードが違います"
  Cancelled,        // cancel in the progress box (no message)
  SizeDiffers,  // "<source> のファイルサイズが違います": the pieces hold more or fewer
                // bytes than the header's source size
  FileCrc,      // "<source> のＣＲＣが違います": complete output kept
  OutputChanged,    // the output was moved, removed or changed by someone else meanwhile
  RecordNameTaken,  // while deleting: a file that is not a restore record has the record's
                    // name beside the output (nothing created)
};

struct RestoreResult {
  RestoreEnd end = RestoreEnd::NotRun;  // every restore sets it
  std::string output_path;              // UTF-8; empty when the name was refused
  int64_t bytes_written = 0;            // restored bytes in the output when the restore ended
  int64_t pieces_used = 0;              // pieces whose payload reached the output
  // While deleting: pieces deleted, and pieces that were not (the deletion failed, or another
  // file was under the name by then); the first of these, and a file that had to be left under
  // another name (DeletionBatch::kept_aside).
  int64_t pieces_deleted = 0;
  int64_t pieces_kept = 0;
  std::string first_kept;
  std::string kept_aside;
  bool output_removed = false;  // remove_output_on_piece_fault removed the partial output
  // With output_removed: the recovery files found beside the set (for the restore from them).
  std::vector<std::string> recovery_files;
  // While deleting, after a complete restore: the set's recovery files deleted with the pieces.
  int64_t recovery_files_deleted = 0;
  // Recovery files that were not deleted: the deletion failed, or another file (or the same one
  // changed) was under the name by then. first_kept and kept_aside name one when no piece was
  // kept.
  int64_t recovery_files_kept = 0;

  // RestoreFile's result byte: 0 when the whole file was written and its CRC-16 matched, 1 in
  // every other case.
  uint8_t result() const { return end == RestoreEnd::Done ? 0 : 1; }
};

// Whether a restore ended on a fault of a piece (missing, damaged, not a piece, of another set or
// number): what recovery files can make up for.
bool EndedOnPieceFault(RestoreEnd end);

// The end-of-work notice: kRestoreDoneText or kRestoreFailedText, then, on lines of their own,
// how many pieces could not be deleted and, after a failure that deleted pieces, that the output
// holds their bytes.
std::string RestoreEndNotice(const RestoreResult& result);
// Those two lines alone (each empty when it does not apply).
std::string KeptPiecesText(const RestoreResult& result);
std::string DeletedPiecesHeldText(const RestoreResult& result);
// The same for any files of a set: how many were not deleted, the first of them, and where a
// file that had to be left under another name is (empty: none).
std::string KeptFilesText(int64_t kept, const std::string& first_kept,
                          const std::string& kept_aside);

// Runs the restore. Every refusal is shown through messages (caption "エラー") and ends with
// result 1; the output keeps what was written. The output never follows a symbolic link, never
// replaces a file that the overwrite rule did not allow (one that appears after the check
// included) and is locked against a second run. The piece last in the set (by its flag, at
// the piece count) is accepted only when the output then holds exactly the source size and its
// CRC-16 matches. With delete_after_use a piece is deleted only after its payload has been
// flushed to disk and the output path still names the file being written, at the length
// written, and only while its name still holds the file that was read; the pieces are deleted
// in batches, one sync covering many (sync_policy), and the restore record (restore_record.h)
// is on disk before each batch is deleted. Nothing is deleted once the set is known not to end
// soundly; a cancel deletes the pieces whose bytes are in the output. Once the whole output is
// durable and matches, the set's recovery files in the pieces' folder are deleted too. A set whose
// piece count needs more names than its suffixes have is refused before the output is created.
//
// Throws FsError when the file system fails, after closing the piece and the output and
// finishing the progress box; its text then names the output (for a failed write) and tells
// whether the partial output was removed (a file this run created, while no piece was deleted)
// or left.
RestoreResult RestoreFile(const RestoreParams& params, ProgressSink& progress,
                          MessageSink& messages, AnswerPrompt& prompt);

// The output path of a restore: target folder + the final component of the header's source
// name (code page 932 converted to UTF-8). nullopt when the name is empty, ".", ".." or not
// valid code page 932.
std::optional<std::string> RestoreOutputPath(const std::string& target_folder,
                                             const Cp932String& source_name);

}  // namespace vornadel
