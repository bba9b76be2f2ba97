// RestoreFile: joins the pieces of a split set back into the source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/sinks.h"
#include "engines/block_buffer.h"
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

  // Continues an interrupted restore (restore_resume.h): the output exists, its first
  // `restored` bytes are the payloads of the pieces before parts.suffix, which is piece number
  // first_number, and whatever follows them is cut off. No overwrite question is asked.
  struct Continuation {
    int32_t first_number = 1;
    int64_t restored = 0;
  };
  std::optional<Continuation> continuation;

  // Test seams: bytes per streamed block (0: kDefaultBlockSize); a call after the output name
  // was examined and before the output is created (another process's file appearing there).
  size_t block_size = 0;
  std::function<void()> before_output_created;
};

// The end-of-work notices of a restore in the window and on the command line.
inline constexpr const char* kRestoreDoneText = "復元が終了しました";
inline constexpr const char* kRestoreFailedText = "復元に失敗しました";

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
  OutputChanged,  // the output was moved, removed or changed by someone else meanwhile
};

struct RestoreResult {
  uint8_t result = 1;                   // 0 success, 1 in every other case
  RestoreEnd end = RestoreEnd::NotRun;  // every restore sets it
  std::string output_path;              // UTF-8; empty when the name was refused
  int64_t bytes_written = 0;            // restored bytes in the output when the restore ended
  int64_t pieces_used = 0;              // pieces whose payload reached the output
};

// Runs the restore. Every refusal is shown through messages (caption "エラー") and ends with
// result 1; the output keeps what was written. The output never follows a symbolic link, never
// replaces a file that the overwrite rule did not allow (one that appears after the check
// included) and is locked against a second run. The piece last in the set (by its flag, at
// the piece count) is accepted only when the output then holds exactly the source size and its
// CRC-16 matches. With delete_after_use a piece is deleted only after its payload has been
// flushed to disk and the output path still names the file being written, at the length
// written; nothing is deleted once the set is known not to end soundly.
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
