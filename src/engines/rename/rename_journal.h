// A rename history written while the renames happen (the command line's --history): every line
// is on disk before the rename it records, so that a full disk or a kill part way through never
// leaves a renamed file that the history does not name.
#pragma once

#include <string>
#include <vector>

#include "common/file.h"
#include "common/fs_error.h"

namespace vornadel {

class RenameJournal {
 public:
  // Creates the history at path (replace: a regular file there may be replaced; otherwise the
  // name must hold nothing) and makes its first line, the folder, durable. Throws FsError,
  // EncodingError for a folder that code page 932 cannot hold.
  RenameJournal(const std::string& path, bool replace, const std::string& folder_line);

  // Appends the lines (UTF-8 "before > after") of renames about to be tried, in the order they
  // will be tried, and makes them durable. A failure (a full disk) cuts the history back to its
  // complete lines and throws an FsError that names the history: the renames must then not be
  // tried.
  void Promise(const std::vector<std::string>& lines);
  // The renames of the last Promise happened up to, not including, line `first_not_done`: its
  // line and the lines after it are cut off again (none of them happened). A line that a crash
  // leaves behind only names a rename that did not happen, which an undo never mistakes for
  // another: it replaces no file.
  void Retract(size_t first_not_done);
  // Closes the history; a failure is reported as for Promise.
  void Close();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void Fail(const FsError& error);
  std::string path_;
  File file_;
  uint64_t settled_end_ = 0;           // the history up to here holds complete lines
  std::vector<uint64_t> line_starts_;  // of the lines of the last Promise
};

}  // namespace vornadel
