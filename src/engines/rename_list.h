// The working list of the ReName tab: a folder and its files, renamed to the names stored in
// their piece headers, undone, and kept in a rename history (".rnh").
//
// Line 0 of the list is the folder (ends with the separator); every further line is a file name,
// after a run followed by " > " + the new name or by one of the three result markers. Texts are
// UTF-8; a history file holds code page 932 with CR LF line ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/sinks.h"

namespace vornadel {

inline constexpr const char* kRenameSeparator = " > ";
inline constexpr const char* kNotFoundMarker = " > \"Not Found\"";
inline constexpr const char* kUnknownMarker = " > \"UnKnown\"";
inline constexpr const char* kFailedMarker = " > \"Failed\"";

inline constexpr const char* kNoFilesToRenameText = "ReNameするファイルが見つかりません";
inline constexpr const char* kRenameFinishedText = "作業が終了しました";
inline constexpr const char* kRenameHistoryFilter = "リネーム履歴（*.rnh）|*.rnh";

// Only this many bytes from the start of a file are searched for its header.
inline constexpr size_t kInternalNameSearchBytes = 5'500'000;

// The piece name stored in the header of the file at path (code page 932 bytes), found in its
// first 5,500,000 bytes; nullopt when the file is not recognised (no signature, reserved word not
// 0, newer format). Throws FsError when the file cannot be opened or read.
std::optional<Cp932String> ReadInternalName(const std::string& path);

// The name a history is saved under: ".rnh" appended when the final component has no extension.
std::string WithHistoryExtension(const std::string& path);

class RenameList {
 public:
  // Called after each line is added or handled, with its index, so that the window can select
  // it and process pending events.
  using LineDone = std::function<void(size_t line)>;

  // The lines of the list (ListBox2).
  std::vector<std::string> lines() const;
  // Line i (i < size()), for a window that follows the list line by line.
  const std::string& line(size_t i) const { return rows_.at(i).text; }
  size_t size() const { return rows_.size(); }
  // Button21 "開始" and Button20 "元に戻す"; both disabled at first. Save history is always
  // available.
  bool start_enabled() const { return start_enabled_; }
  bool undo_enabled() const { return undo_enabled_; }

  // SpeedButton3 " 読込": lists the files of folder_text (ComboBox9's text) matching filter
  // (ComboBox10's text; an empty filter lists every file), sorted. When the folder exists,
  // folder_text gets its trailing separator and is recorded in history (ComboBox9's list; an equal
  // entry stays where it is). A folder that does not exist keeps the old list. Returns true when
  // the folder was listed.
  bool List(std::string& folder_text, std::vector<std::string>& history, const std::string& filter,
            const LineDone& line_done = {});

  // Button21 "開始": renames every listed file to its internal name, never replacing a file.
  // A list of one line (or none) shows the "no files" error. A file that cannot be read stops
  // the run with FsError; the lines done so far keep their results.
  void Start(MessageSink& messages, bool announce_end, const LineDone& line_done = {});

  // Button20 "元に戻す": renames every "before > after" line back; can be repeated.
  void Undo(MessageSink& messages, bool announce_end, const LineDone& line_done = {});

  // Button22 "履歴保存": writes line 0 and every successful rename line to path (which already
  // carries its extension, see WithHistoryExtension). EncodingError (before writing) for a text
  // that code page 932 cannot hold. An empty list creates an empty file and then throws
  // std::out_of_range, since it has no folder line.
  void SaveHistory(const std::string& path) const;

  // Button23 "履歴読込": replaces the list with the lines of the history at path.
  void LoadHistory(const std::string& path);

 private:
  struct Row {
    Row(std::string shown, bool is_trusted = true, std::string raw = {})
        : text(std::move(shown)), trusted(is_trusted), undecodable(std::move(raw)) {}
    std::string text;         // UTF-8 as shown
    bool trusted = true;      // names come from the folder listing or were made safe here
    std::string undecodable;  // non-empty: the history's bytes, which are not code page 932
  };

  const std::string& Folder() const;
  bool CheckRunnable(MessageSink& messages) const;
  void StartRow(const std::string& folder, Row& row);
  void UndoRow(const std::string& folder, Row& row);

  std::vector<Row> rows_;
  bool start_enabled_ = false;
  bool undo_enabled_ = false;
};

}  // namespace vornadel
