#include "engines/rename/rename_list.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "common/cp932.h"
#include "common/file.h"
#include "common/file_list.h"
#include "common/fs_error.h"
#include "common/path_text.h"
#include "common/text_lines.h"
#include "common/translate.h"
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
    throw EncodingError(
        FormatText(N_("フォルダ名 '%s' はシフトJISとして読めません"), {QuotedInput(row.text)}));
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

RenameList::Step RenameList::PlanStart(const std::string& folder, const Row& row) const {
  Step step;
  // A name holding the separator would make a line that the undo splits in the wrong place.
  if (!row.undecodable.empty() || Contains(row.text, kRenameSeparator)) {
    step.final = Row(row.text + kFailedMarker);
    return step;
  }
  const std::optional<std::string> name = UsableName(row.text, row.trusted);
  if (!name || !FileExists(folder + *name)) {
    step.final = Row(row.text + kNotFoundMarker);
    return step;
  }
  const std::optional<Cp932String> internal = ReadInternalName(folder + *name);
  if (!internal) {
    step.final = Row(row.text + kUnknownMarker);
    return step;
  }
  // The header's name is code page 932 and leaves the folder by nothing but its final
  // component; a name that is not valid code page 932 is never guessed.
  std::optional<std::string> target;
  if (std::optional<std::string> utf8 = internal->ToUtf8()) target = SafeFinalComponent(*utf8);
  // The new name comes first on the line after an undo, where the separator would split it.
  if (!target || Contains(*target, kRenameSeparator)) {
    step.final = Row(row.text + kFailedMarker);
    return step;
  }
  step.from = *name;
  step.to = *target;
  step.done = *name + kRenameSeparator + *target;
  step.failed = row.text + kFailedMarker;
  return step;
}

RenameList::Step RenameList::PlanUndo(const Row& row) const {
  Step step;
  step.final = row;
  const size_t split = row.text.find(kRenameSeparator);
  if (split == std::string::npos) return step;
  // A failed line keeps its marker, also when its name holds the separator.
  if (row.text.ends_with(kFailedMarker) || row.text.ends_with(kUnknownMarker)) return step;
  const std::string before = row.text.substr(0, split);
  const std::string after = row.text.substr(split + std::string_view(kRenameSeparator).size());
  if (after == kUnknownWord || after == kFailedWord) return step;
  // From here on the line names a renamed file that stays where it is unless it goes back.
  step.counts_unrestored = true;
  // A history's last line that lost its end may name a file it never meant.
  if (row.cut) {
    step.final = Row(row.text + kFailedMarker);
    return step;
  }
  if (!row.undecodable.empty()) {
    step.final = Row(after + kFailedMarker);
    return step;
  }
  const std::optional<std::string> from = UsableName(after, row.trusted);
  const std::optional<std::string> to = UsableName(before, row.trusted);
  if (!from) {
    step.final = Row(after + kNotFoundMarker);
    return step;
  }
  step.final.reset();
  step.must_exist = true;
  step.from = *from;
  step.not_found = *from + kNotFoundMarker;
  step.failed = *from + kFailedMarker;
  if (to) {
    // Without a usable old name the file is not renamed: it fails when it is there.
    step.to = *to;
    step.before = *to;
    step.done = *from + kRenameSeparator + *to;
  }
  return step;
}

RenameList::Row RenameList::Execute(const std::string& folder, const Step& step) {
  if (step.final) {
    if (step.counts_unrestored) ++left_unrestored_;
    return *step.final;
  }
  if (step.must_exist && !FileExists(folder + step.from)) {
    // A file under its old name again is restored (a rename its history promised and that
    // never happened); one under neither name is not.
    if (step.before.empty() || !FileExists(folder + step.before)) ++left_unrestored_;
    return Row(step.not_found);
  }
  if (!step.done.empty() &&
      (step.to == step.from || MoveFileNoReplace(folder + step.from, folder + step.to))) {
    return Row(step.done);
  }
  if (step.must_exist) ++left_unrestored_;
  return Row(step.failed);
}

void RenameList::Run(bool undo, const LineDone& line_done, RenameJournal* journal) {
  left_unrestored_ = 0;
  if (journal != nullptr) {
    RunJournaled(undo, line_done, *journal);
    return;
  }
  const std::string folder = WithTrailingSeparator(Folder());
  for (size_t i = 1; i < rows_.size(); ++i) {
    rows_[i] = Execute(folder, undo ? PlanUndo(rows_[i]) : PlanStart(folder, rows_[i]));
    if (line_done) line_done(i);
  }
}

// Rows in groups: the lines of a group's renames go to the history and are made durable with
// one sync, then the renames are tried in order. A rename that does not happen has its line and
// those after it taken back, and the rest of the group is promised anew.
void RenameList::RunJournaled(bool undo, const LineDone& line_done, RenameJournal& journal) {
  constexpr size_t kRowsPerSync = 256;
  const std::string folder = WithTrailingSeparator(Folder());
  for (size_t group = 1; group < rows_.size(); group += kRowsPerSync) {
    std::vector<Step> steps;
    // A file whose header cannot be read ends the run at its line, after the lines before it.
    std::exception_ptr unreadable;
    for (size_t i = group; i < std::min(rows_.size(), group + kRowsPerSync); ++i) {
      try {
        steps.push_back(undo ? PlanUndo(rows_[i]) : PlanStart(folder, rows_[i]));
      } catch (const FsError&) {
        unreadable = std::current_exception();
        break;
      }
    }
    RunGroup(folder, group, steps, line_done, journal);
    if (unreadable) std::rethrow_exception(unreadable);
  }
}

void RenameList::RunGroup(const std::string& folder, size_t first, const std::vector<Step>& steps,
                          const LineDone& line_done, RenameJournal& journal) {
  const size_t end = first + steps.size();
  size_t next = first;
  while (next < end) {
    std::vector<std::string> lines;
    for (size_t i = next; i < end; ++i) {
      const Step& step = steps[i - first];
      if (!step.final && !step.done.empty()) lines.push_back(step.done);
    }
    journal.Promise(lines);
    size_t promised = 0;  // lines of this promise whose renames happened
    bool retracted = false;
    try {
      for (size_t i = next; i < end && !retracted; ++i) {
        const Step& step = steps[i - first];
        rows_[i] = Execute(folder, step);
        next = i + 1;
        if (!step.final && !step.done.empty()) {
          if (rows_[i].text == step.done) {
            ++promised;
          } else {
            journal.Retract(promised);
            retracted = true;
          }
        }
        if (line_done) line_done(i);
      }
    } catch (...) {
      journal.Retract(promised);
      throw;
    }
  }
}

void RenameList::Start(MessageSink& messages, bool announce_end, const LineDone& line_done,
                       RenameJournal* journal) {
  if (!CheckRunnable(messages)) return;
  Run(false, line_done, journal);
  undo_enabled_ = true;
  start_enabled_ = false;
  if (announce_end) ShowInformation(messages, kRenameFinishedText);
}

void RenameList::Undo(MessageSink& messages, bool announce_end, const LineDone& line_done,
                      RenameJournal* journal) {
  if (!CheckRunnable(messages)) return;
  Run(true, line_done, journal);
  if (announce_end) ShowInformation(messages, kRenameFinishedText);
}

std::vector<std::string> RenameList::NamedPaths() const {
  std::vector<std::string> paths;
  if (rows_.empty() || !rows_.front().undecodable.empty()) return paths;
  const std::string folder = WithTrailingSeparator(rows_.front().text);
  for (size_t i = 1; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    const std::string& text = row.text;
    const size_t split = text.find(kRenameSeparator);
    std::vector<std::string> names = {text.substr(0, split)};
    if (split != std::string::npos) {
      names.push_back(text.substr(split + std::string_view(kRenameSeparator).size()));
    }
    for (const std::string& name : names) {
      if (std::optional<std::string> usable = UsableName(name, false)) {
        paths.push_back(folder + *usable);
      }
    }
  }
  return paths;
}

std::string RenameList::CutLine() const {
  if (rows_.size() > 1 && rows_.back().cut) return rows_.back().text;
  return {};
}

void RenameList::SaveHistory(const std::string& path) const {
  std::vector<Cp932String> lines;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    if (i > 0 && (!Contains(row.text, kRenameSeparator) || Contains(row.text, kNotFoundMarker) ||
                  Contains(row.text, kUnknownMarker) || Contains(row.text, kFailedMarker))) {
      continue;
    }
    lines.push_back(row.undecodable.empty() ? Cp932String::FromUtf8OrThrow(row.text)
                                            : row.undecodable);
  }
  WriteTextLines(path, lines);
  if (rows_.empty()) throw std::out_of_range("リストのインデックスが範囲を超えています (0)");
}

void RenameList::LoadHistory(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  // Every line written ends with its line break: a last line without one was cut short.
  const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\x1A'));
  const bool cut = !text.empty() && !text.ends_with('\r') && !text.ends_with("\r\n");
  std::vector<Cp932String> lines = SplitLines(bytes);
  rows_.clear();
  for (Cp932String& line : lines) {
    if (std::optional<std::string> utf8 = line.ToUtf8()) {
      rows_.push_back({*utf8, /*trusted=*/false});
    } else {
      rows_.push_back({line.ToUtf8ForDisplay(), false, std::move(line)});
    }
  }
  if (cut && !rows_.empty()) rows_.back().cut = true;
  if (rows_.size() > 1) {
    undo_enabled_ = true;
    start_enabled_ = false;
  }
}

}  // namespace vornadel
