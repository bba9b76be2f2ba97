#include "engines/rename_list.h"

#include <stdexcept>
#include <string_view>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/text_lines.h"
#include "common/visible_text.h"
#include "format/piece_header.h"

namespace vornadel {
namespace {

// The low four bits of the status say that no usable header was found; the comparison bits
// mean nothing against an empty reference.
constexpr uint8_t kNotRecognisedBits = 0x0F;

constexpr std::string_view kUnknownWord = "\"UnKnown\"";
constexpr std::string_view kFailedWord = "\"Failed\"";

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A name that may go after the folder: trusted names (listed from the folder, or made safe
// before) as they are; names from a history by their final component only.
std::optional<std::string> UsableName(const std::string& name, bool trusted) {
  if (trusted) return name;
  return SafeFinalComponent(name);
}

}  // namespace

std::optional<Cp932String> ReadInternalName(const std::string& path) {
  File file = File::OpenRead(path);
  const uint64_t size = file.Size();
  const size_t length =
      static_cast<size_t>(size < kInternalNameSearchBytes ? size : kInternalNameSearchBytes);
  std::string buffer(length, '\0');
  const size_t read = file.Read(buffer.data(), length);
  file.Close();
  Header header;
  const Header reference;
  const HeaderRead result =
      ReadHeader(reinterpret_cast<const uint8_t*>(buffer.data()), read, header, reference);
  if ((result.status & kNotRecognisedBits) != 0) return std::nullopt;
  return header.piece_name;
}

std::string WithHistoryExtension(const std::string& path) {
  const std::string name = NameOf(path);
  if (name.find('.') != std::string::npos) return path;
  return path + ".rnh";
}

std::vector<std::string> RenameList::lines() const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  for (const Row& row : rows_) out.push_back(row.text);
  return out;
}

bool RenameList::List(std::string& folder_text, std::vector<std::string>& history,
                      const std::string& filter, const LineDone& line_done) {
  bool listed = false;
  if (FolderExists(folder_text)) {
    folder_text = WithTrailingSeparator(folder_text);
    std::string shown = folder_text;
    RememberFolder(history, shown, folder_text, /*keep_position=*/true);
    rows_.clear();
    rows_.push_back({folder_text});
    SortedNameList files;
    // No filter (a first start without "Extend.ini" leaves the field empty): every file.
    CollectFiles(files, folder_text, "", filter.empty() ? std::string("*.*") : filter, -1);
    for (const std::string& path : files.items()) {
      rows_.push_back({NameOf(path)});
      if (line_done) line_done(rows_.size() - 1);
    }
    listed = true;
  }
  if (rows_.size() > 1) {
    undo_enabled_ = false;
    start_enabled_ = true;
  }
  return listed;
}

const std::string& RenameList::Folder() const {
  const Row& row = rows_.front();
  if (!row.undecodable.empty()) {
    throw EncodingError("フォルダ名 '" + QuotedInput(row.text) + "' はシフトJISとして読めません");
  }
  return row.text;
}

bool RenameList::CheckRunnable(MessageSink& messages) const {
  if (rows_.size() <= 1) {
    ShowError(messages, kNoFilesToRenameText);
    return false;
  }
  return true;
}

void RenameList::StartRow(const std::string& folder, Row& row) {
  // A name holding the separator would make a line that the undo splits in the wrong place.
  if (!row.undecodable.empty() || Contains(row.text, kRenameSeparator)) {
    row = {row.text + kFailedMarker};
    return;
  }
  const std::optional<std::string> name = UsableName(row.text, row.trusted);
  if (!name || !FileExists(folder + *name)) {
    row = {row.text + kNotFoundMarker};
    return;
  }
  const std::optional<Cp932String> internal = ReadInternalName(folder + *name);
  if (!internal) {
    row = {row.text + kUnknownMarker};
    return;
  }
  // The header's name is code page 932 and leaves the folder by nothing but its final
  // component; a name that is not valid code page 932 is never guessed.
  std::optional<std::string> target;
  if (std::optional<std::string> utf8 = internal->ToUtf8()) target = SafeFinalComponent(*utf8);
  // The new name comes first on the line after an undo, where the separator would split it.
  if (!target || Contains(*target, kRenameSeparator)) {
    row = {row.text + kFailedMarker};
    return;
  }
  // A file that already carries its internal name counts as renamed.
  if (*target == *name || MoveFileNoReplace(folder + *name, folder + *target)) {
    row = {*name + kRenameSeparator + *target};
  } else {
    row = {row.text + kFailedMarker};
  }
}

void RenameList::UndoRow(const std::string& folder, Row& row) {
  const size_t split = row.text.find(kRenameSeparator);
  if (split == std::string::npos) return;
  // A failed line keeps its marker, also when its name holds the separator.
  if (row.text.ends_with(kFailedMarker) || row.text.ends_with(kUnknownMarker)) return;
  const std::string before = row.text.substr(0, split);
  const std::string after = row.text.substr(split + std::string_view(kRenameSeparator).size());
  if (after == kUnknownWord || after == kFailedWord) return;
  if (!row.undecodable.empty()) {
    row = {after + kFailedMarker};
    return;
  }
  const std::optional<std::string> from = UsableName(after, row.trusted);
  if (!from || !FileExists(folder + *from)) {
    row = {(from ? *from : after) + kNotFoundMarker};
    return;
  }
  const std::optional<std::string> to = UsableName(before, row.trusted);
  if (to && (*to == *from || MoveFileNoReplace(folder + *from, folder + *to))) {
    row = {*from + kRenameSeparator + *to};
  } else {
    row = {*from + kFailedMarker};
  }
}

void RenameList::Start(MessageSink& messages, bool announce_end, const LineDone& line_done) {
  if (!CheckRunnable(messages)) return;
  const std::string folder = WithTrailingSeparator(Folder());
  for (size_t i = 1; i < rows_.size(); ++i) {
    StartRow(folder, rows_[i]);
    if (line_done) line_done(i);
  }
  undo_enabled_ = true;
  start_enabled_ = false;
  if (announce_end) ShowInformation(messages, kRenameFinishedText);
}

void RenameList::Undo(MessageSink& messages, bool announce_end, const LineDone& line_done) {
  if (!CheckRunnable(messages)) return;
  const std::string folder = WithTrailingSeparator(Folder());
  for (size_t i = 1; i < rows_.size(); ++i) {
    UndoRow(folder, rows_[i]);
    if (line_done) line_done(i);
  }
  if (announce_end) ShowInformation(messages, kRenameFinishedText);
}

void RenameList::SaveHistory(const std::string& path) const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    if (i > 0 && (!Contains(row.text, kRenameSeparator) || Contains(row.text, kNotFoundMarker) ||
                  Contains(row.text, kUnknownMarker) || Contains(row.text, kFailedMarker))) {
      continue;
    }
    lines.push_back(row.undecodable.empty() ? Cp932FromUtf8OrThrow(row.text) : row.undecodable);
  }
  WriteTextLines(path, lines);
  if (rows_.empty()) throw std::out_of_range("リストのインデックスが範囲を超えています (0)");
}

void RenameList::LoadHistory(const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path);
  rows_.clear();
  for (std::string& line : lines) {
    if (std::optional<std::string> utf8 = Cp932ToUtf8(line)) {
      rows_.push_back({*utf8, /*trusted=*/false});
    } else {
      rows_.push_back({Cp932ToUtf8ForDisplay(line), false, std::move(line)});
    }
  }
  if (rows_.size() > 1) {
    undo_enabled_ = true;
    start_enabled_ = false;
  }
}

}  // namespace vornadel
