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
#include "common/translate.h"
#include "engines/rename/rename_journal.h"

namespace vornadel {

inline constexpr const char* kRenameSeparator = " > ";
inline constexpr const char* kNotFoundMarker = " > \"Not Found\"";
inline constexpr const char* kUnknownMarker = " > \"UnKnown\"";
inline constexpr const char* kFailedMarker = " > \"Failed\"";

inline constexpr const char* kNoFilesToRenameText = N_("ReNameするファイルが見つかりません");
inline constexpr const char* kRenameFinishedText = N_("作業が終了しました");
inline constexpr const char* kRenameHistoryFilter = N_("リネーム履歴（*.rnh）|*.rnh");
// About the cut last line of a history, which the undo refuses ("エラー"); %s is the line.
inline constexpr const char* kCutHistoryLineText =
    N_("履歴の最後の行が途中で切れているため、この行のファイルは元に戻しません: %s");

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
  // the run with FsError; the lines done so far keep their results. With a journal, the line
  // of each rename is in the history on disk before the rename is tried (a few lines made
  // durable at a time), and a history that cannot be written stops the run (FsError) before
  // the renames it would have recorded.
  void Start(MessageSink& messages, bool announce_end, const LineDone& line_done = {},
             RenameJournal* journal = nullptr);

  // Button20 "元に戻す": renames every "before > after" line back; can be repeated. A last line
  // of a loaded history that does not end with its line break (cut short) is refused: it gets
  // the failed marker. The journal as for Start.
  void Undo(MessageSink& messages, bool announce_end, const LineDone& line_done = {},
            RenameJournal* journal = nullptr);
  // After Undo: the files of the list that are under neither name of their line any more, or
  // could not be renamed back (the failed marker).
  size_t left_unrestored() const { return left_unrestored_; }
  // The paths of every file the list names (both names of a line that has two), as far as they
  // may be used in the folder: an output of the run must be none of them.
  std::vector<std::string> NamedPaths() const;
  // The cut last line of the loaded history, as shown; empty when there is none.
  std::string CutLine() const;

  // Button22 "履歴保存": writes line 0 and every successful rename line to path (which already
  // carries its extension, see WithHistoryExtension). EncodingError (before writing) for a text
  // that code page 932 cannot hold. An empty list creates an empty file and then throws
  // std::out_of_range, since it has no folder line.
  void SaveHistory(const std::string& path) const;

  // Button23 "履歴読込": replaces the list with the lines of the history at path.
  void LoadHistory(const std::string& path);

 private:
  struct Row {
    Row(std::string shown, bool is_trusted = true, Cp932String raw = {})
        : text(std::move(shown)), trusted(is_trusted), undecodable(std::move(raw)) {}
    std::string text;         // UTF-8 as shown
    bool trusted = true;      // names come from the folder listing or were made safe here
    Cp932String undecodable;  // non-empty: the history's line, whose bytes are not valid code
                              // page 932
    bool cut = false;         // the last line of a history, without its line break
  };
  // One row of a run, decided up to its rename: the row it becomes when no rename is tried, or
  // the rename to try (names in the folder) with the rows for each outcome.
  struct Step {
    std::optional<Row> final;
    std::string from;
    std::string to;
    std::string done;                // the row after the rename, also the history's line
    std::string failed;              // the row when the rename fails
    bool must_exist = false;         // undo: "from" is looked for when the rename is tried
    std::string not_found;           // the row when it is not there then
    std::string before;              // undo: the name the file had before, for left_unrestored
    bool counts_unrestored = false;  // undo: a final row that leaves a renamed file unrestored
  };

  const std::string& Folder() const;
  bool CheckRunnable(MessageSink& messages) const;
  Step PlanStart(const std::string& folder, const Row& row) const;
  Step PlanUndo(const Row& row) const;
  Row Execute(const std::string& folder, const Step& step);
  void Run(bool undo, const LineDone& line_done, RenameJournal* journal);
  void RunJournaled(bool undo, const LineDone& line_done, RenameJournal& journal);
  void RunGroup(const std::string& folder, size_t first, const std::vector<Step>& steps,
                const LineDone& line_done, RenameJournal& journal);

  std::vector<Row> rows_;
  bool start_enabled_ = false;
  bool undo_enabled_ = false;
  size_t left_unrestored_ = 0;
};

}  // namespace vornadel
