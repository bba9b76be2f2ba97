// The divide log writer: base + ".log", code page 932 lines with CR LF.
//
// The log is what a repair needs after a split that did not end, so it is never buffered: the
// opening lines, each piece row and the closing lines each go to the file with one write before
// the writer returns, so that a killed or crashed run leaves every row it wrote. A write that
// fails part-way (a full disk) is cut back, so that the log always ends with its last complete
// line. The opening lines, the closing lines and the log as it is closed are made durable
// (fdatasync) at once; rows at least once a second (kSyncInterval), because a sync per row
// costs several milliseconds per piece and would slow a split of many small pieces manyfold.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/cp932.h"
#include "common/file.h"

namespace vornadel {

class DivideLogWriter {
 public:
  // Longest time a written row waits for fdatasync.
  static constexpr std::chrono::milliseconds kSyncInterval{1000};

  // Creates the file and writes the opening lines up to "[SplitFiles]". replace: a regular file
  // of that name is replaced (File::Create); otherwise the log is created only when nothing is
  // under the name (File::CreateNew). source_name, question and answer are code page 932; an
  // empty question writes no question block. When the opening lines cannot be written, the file
  // is removed and the FsError says so.
  DivideLogWriter(const std::string& path, const Cp932String& source_name, int64_t source_size,
                  const Cp932String& question, const Cp932String& answer, bool replace = true);
  // display_name is the piece name, or "name > new name" (code page 932).
  void AddRow(const Cp932String& display_name, int32_t number, int64_t offset, int64_t size);
  // "[FileCRC]" and four upper-case hexadecimal digits.
  void Finish(uint16_t file_crc);
  // Makes the log durable and closes it.
  void Close();
  // Closes like Close on the way out of a failure, without throwing.
  ~DivideLogWriter();
  DivideLogWriter(DivideLogWriter&&) = default;

 private:
  // Writes text with one write and, when sync is set, makes the log durable. On failure cuts
  // the file back to its complete lines and throws the FsError that names the log.
  void Append(const std::string& text, bool sync);

  File file_;
  uint64_t complete_ = 0;  // bytes of complete lines in the file
  std::chrono::steady_clock::time_point last_sync_;
};

}  // namespace vornadel
