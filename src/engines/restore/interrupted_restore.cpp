/*
 * Works out, from the set's piece names and what is on disk, what a stopped restore while deleting
 * left behind and how it may go on. PieceNamesOfSet lists names from a run's first suffix, and
 * EntryExists decides for each whether it is gone or still there. The notice texts are built from
 * that split and from the run's result.
 */
#include "engines/restore/interrupted_restore.h"

#include "common/file.h"
#include "common/group_digits.h"
#include "common/path_text.h"
#include "common/translate.h"
#include "common/visible_text.h"
#include "engines/restore/set_check.h"

namespace vornadel {

namespace {

// "a" alone, or "a ～ b".
std::string NameRange(const std::vector<std::string>& names) {
  // Only called with a non-empty list; StoppedRestoreText returns early when nothing was deleted.
  if (names.size() == 1) return names.front();
  return names.front() + " ～ " + names.back();
}

}  // namespace

bool MayContinueInterruptedRestore(const std::string& path, const Header& header) {
  // Piece 1 is where a normal restore starts, so only later pieces may continue an interrupted
  // one.
  if (header.piece_number <= 1) return false;
  const std::optional<FileNameParts> parts = PartsOfPiece(path, header.piece_number);
  if (!parts) return false;
  const std::vector<std::string> first = PieceNamesOfSet(*parts, 1);
  // The first piece's name must hold no entry at all, file or folder.
  return !first.empty() && !EntryExists(WithTrailingSeparator(parts->folder) + first.front());
}

StoppedRestore PiecesOfStoppedRestore(const FileNameParts& run_parts, const RestoreResult& result) {
  StoppedRestore stopped;
  const std::string folder = WithTrailingSeparator(run_parts.folder);
  // One name past pieces_used is listed so a next piece can be found. With pieces_used 3, if names
  // 0 and 1 are gone and 2 is there, deleted holds two names and next is names[2].
  const std::vector<std::string> names = PieceNamesOfSet(run_parts, result.pieces_used + 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const bool there = EntryExists(folder + names[i]);
    // Pieces go in batches after the sync that covers them, so the first piece still there
    // may be one whose payload already reached the output.
    if (static_cast<int64_t>(i) < result.pieces_used && !there) {
      stopped.deleted.push_back(names[i]);
    } else if (there && !stopped.next) {
      stopped.next = names[i];
    }
  }
  return stopped;
}

std::optional<std::string> StoppedRestoreText(const FileNameParts& run_parts,
                                              const RestoreResult& result) {
  const StoppedRestore stopped = PiecesOfStoppedRestore(run_parts, result);
  if (stopped.deleted.empty()) return std::nullopt;
  std::string text = FormatText(
      N_("復元を途中で終えました。分割ファイル %s（%s 個）は削除済みで、その中身は復元先のファイル "
         "%s にあります（%s バイト）。"),
      {QuotedInput(NameRange(stopped.deleted)),
       GroupDigits(static_cast<int64_t>(stopped.deleted.size())), QuotedPath(result.output_path),
       GroupDigits(result.bytes_written)});
  if (stopped.next) {
    // The button is named as the window's catalog names it.
    text += FormatText(N_("残りの分割ファイル %s を先頭ファイルに指定して「%s」を押すと、続きを復元"
                          "できます"),
                       {QuotedInput(*stopped.next), Translate(kResumeRestoreCaption)});
  } else {
    text += Translate(N_("復元先のファイルと残りの分割ファイルは消さずに残してください"));
  }
  // Any kept-piece notice follows on its own line.
  if (const std::string kept = KeptPiecesText(result); !kept.empty()) text += "\n" + kept;
  return text;
}

std::optional<FileNameParts> ContinuedRunParts(const std::string& piece_path, int32_t piece_number,
                                               int32_t first_remaining) {
  std::optional<FileNameParts> parts = PartsOfPiece(piece_path, piece_number);
  // A first_remaining below 1 names no piece.
  if (!parts || first_remaining < 1) return std::nullopt;
  const std::vector<std::string> names = PieceNamesOfSet(*parts, first_remaining);
  // A set that cannot name first_remaining pieces cannot reach that piece.
  if (static_cast<int32_t>(names.size()) < first_remaining) return std::nullopt;
  // The suffix advances first_remaining − 1 times; for example, 3 takes two NextPieceName steps.
  for (int32_t i = 1; i < first_remaining; ++i) parts->suffix = NextPieceName(parts->suffix, true);
  return parts;
}

std::optional<std::string> ResumeCutText(const ResumeResult& result) {
  // An output no longer than expected had nothing cut, so there is no notice.
  if (result.found <= result.expected) return std::nullopt;
  return FormatText(
      N_("復元先のファイル %s は %s バイトあったため、%s バイトから後の %s バイトを切"
         "り詰めました（%s 番目の分割ファイルにまだあるバイトです）"),
      {QuotedPath(result.output_path), GroupDigits(result.found), GroupDigits(result.expected),
       GroupDigits(result.found - result.expected), GroupDigits(result.first_remaining)});
}

}  // namespace vornadel
