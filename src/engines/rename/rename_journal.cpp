/*
 * Keeps a history file of renames whose lines are synced before the renames happen. Promise writes
 * and syncs a batch's lines, and Retract cuts those of renames that were not done. settled_end_
 * marks the end of the complete, synced lines. After a failed write, the file is truncated back to
 * settled_end_ before the failure is thrown with a note that the history is intact.
 */
#include "engines/rename/rename_journal.h"

#include "common/cp932.h"
#include "common/fs_error.h"
#include "common/partial_output.h"
#include "common/text_lines.h"
#include "common/translate.h"

namespace vornadel {

namespace {

constexpr const char* kHistoryIntact =
    N_("履歴にはそれまでに名前を変えたファイルがすべて書かれています。残りのファイルの名前は変え"
       "ていません");

std::string LinesText(const std::vector<std::string>& lines) {
  std::vector<Cp932String> cp932;
  cp932.reserve(lines.size());
  for (const std::string& line : lines) cp932.push_back(Cp932String::FromUtf8OrThrow(line));
  return JoinLinesCrLf(cp932);
}

}  // namespace

RenameJournal::RenameJournal(const std::string& path, bool replace, const std::string& folder_line)
    : path_(path) {
  const std::string first = LinesText({folder_line});
  file_ = File::CreateOutput(path, replace);
  try {
    file_.Write(first);
    file_.Sync();
  } catch (const FsError& error) {
    Fail(error);
  }
  settled_end_ = first.size();
}

void RenameJournal::Fail(const FsError& error) {
  // A cut line would be read back as a rename: the history keeps its complete lines only.
  try {
    file_.Truncate(settled_end_);
    file_.Sync();
  } catch (const FsError&) {
    // The undo refuses a last line that does not end with its line break.
  }
  ThrowWriteFailure(path_, error, kHistoryIntact);
}

void RenameJournal::Promise(const std::vector<std::string>& lines) {
  line_starts_.clear();
  std::string text;
  for (const std::string& line : lines) {
    // Each line's start is kept for Retract: from settled_end_ 40, lines of 12 and 15 bytes start
    // at 40 and 52, and Retract(1) cuts the file at 52.
    line_starts_.push_back(settled_end_ + text.size());
    text += LinesText({line});
  }
  if (text.empty()) return;
  try {
    // Writes at the settled end, whatever the file position is.
    file_.Seek(settled_end_);
    file_.Write(text);
    file_.Sync();
  } catch (const FsError& error) {
    // Cleared first, so a later Retract cannot cut at starts that were never settled.
    line_starts_.clear();
    Fail(error);
  }
  settled_end_ += text.size();
}

void RenameJournal::Retract(size_t first_not_done) {
  if (first_not_done >= line_starts_.size()) return;
  const uint64_t end = line_starts_[first_not_done];
  line_starts_.resize(first_not_done);
  try {
    file_.Truncate(end);
    file_.Sync();
  } catch (const FsError& error) {
    ThrowWriteFailure(path_, error, kHistoryIntact);
  }
  settled_end_ = end;
}

void RenameJournal::Close() {
  try {
    file_.Close();
  } catch (const FsError& error) {
    ThrowWriteFailure(path_, error, kHistoryIntact);
  }
}

}  // namespace vornadel
