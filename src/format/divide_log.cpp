/*
 * Writes the divide log in whole-line appends. The constructor creates the file and writes the
 * opening block with a sync, AddRow appends one piece row, Finish appends the "[FileCRC]" block
 * with a sync, and Close or the destructor syncs and closes. Every write goes through Append,
 * which counts the bytes of complete lines in complete_ so that a failed write can be cut back to
 * the last whole line.
 */
#include "format/divide_log.h"

#include <cstdio>

#include "common/fs_error.h"
#include "common/partial_output.h"
#include "common/text_lines.h"
#include "common/translate.h"

namespace vornadel {

DivideLogWriter::DivideLogWriter(const std::string& path, const Cp932String& source_name,
                                 int64_t source_size, const Cp932String& question,
                                 const Cp932String& answer, bool replace)
    : file_(File::CreateOutput(path, replace)) {
  std::vector<Cp932String> lines = {
      Cp932String("DivideLog for Vornadel"), Cp932String("[FileName]"), source_name,
      Cp932String("[FileSize]"), Cp932String(std::to_string(source_size))};
  if (!question.empty()) {
    lines.insert(lines.end(),
                 {Cp932String("[Question]"), question, Cp932String("[Answer]"), answer});
  }
  lines.push_back(Cp932String("[SplitFiles]"));
  // Taken right after creation, before any write, and passed with the path to RemovePartialOutput
  // if the opening block fails.
  const FileIdentity identity = file_.Identity();
  try {
    Append(JoinLinesCrLf(lines), true);
  } catch (const FsError& error) {
    // A log without its opening lines describes nothing: it goes.
    const bool removed = RemovePartialOutput(path, identity);
    ThrowWriteFailure(path, error, removed ? kPartialFileRemoved : kPartialFileLeft);
  }
}

void DivideLogWriter::AddRow(const Cp932String& display_name, int32_t number, int64_t offset,
                             int64_t size) {
  // The constructor's synced append set last_sync_, so a row syncs only when 1000 ms have passed
  // since the last sync; with rows every 200 ms, about every fifth row syncs.
  const bool sync = std::chrono::steady_clock::now() - last_sync_ >= kSyncInterval;
  Append(display_name.bytes() + "," + std::to_string(number) + "," + std::to_string(offset) + "," +
             std::to_string(size) + "\r\n",
         sync);
}

void DivideLogWriter::Finish(uint16_t file_crc) {
  char digits[8];
  // A 16-bit value gives at most four digits plus the terminator; for example, 0x0A3F gives
  // "0A3F".
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(file_crc));
  Append(std::string("[FileCRC]\r\n") + digits + "\r\n", true);
}

void DivideLogWriter::Close() {
  // A closed file is skipped, so the destructor after an explicit Close neither syncs nor closes
  // again.
  if (!file_.is_open()) return;
  file_.Sync();
  file_.Close();
}

DivideLogWriter::~DivideLogWriter() {
  try {
    Close();
  } catch (const FsError&) {
    // On the way out of a failure that is being reported already.
  }
}

void DivideLogWriter::Append(const std::string& text, bool sync) {
  try {
    file_.Write(text);
    if (sync) {
      file_.Sync();
      last_sync_ = std::chrono::steady_clock::now();
    }
    complete_ += text.size();
  } catch (const FsError& error) {
    // Only the opening block fails with nothing complete; the error is rethrown unchanged so that
    // the constructor's catch removes the file.
    if (complete_ == 0) throw;  // the opening lines: the constructor removes the file
    bool cut_back = true;
    try {
      // The file is cut back to the complete lines and the position moved there. If 120 bytes were
      // complete and a 30-byte row failed after 12, the file returns to 120 bytes.
      file_.Truncate(complete_);
      file_.Seek(complete_);
    } catch (const FsError&) {
      cut_back = false;
    }
    ThrowWriteFailure(file_.path(), error,
                      cut_back ? N_("分割ログには書き終えた行までが残っています")
                               : N_("分割ログの最後の行は書きかけです"));
  }
}

}  // namespace vornadel
