/*
 * Writes an output under a hidden name beside its target and, on Name, renames it into place. The
 * destructor closes the file and deletes the hidden file unless a rename succeeded, so an
 * unfinished run leaves nothing under the target name.
 */
#include "common/hidden_output.h"

#include <cerrno>
#include <cstdio>

#include "common/fs_error.h"

namespace vornadel {

HiddenOutput::HiddenOutput(const std::string& folder, const std::string& name)
    : path_(folder + HiddenNameBeside(name, kEnding)), file_(File::CreateNew(path_)) {}

HiddenOutput::~HiddenOutput() {
  if (file_.is_open()) file_.Close();
  // named_ stays false after a refused non-replacing rename, so the hidden file is removed here
  // then too.
  if (!named_) DeleteFileQuietly(path_);
}

void HiddenOutput::Close() {
  if (!file_.is_open()) return;
  file_.Sync();
  file_.Close();
}

bool HiddenOutput::Name(const std::string& target, bool replace, Durability durability) {
  // Close syncs before closing; with Unsynced only the plain close below runs.
  if (durability == Durability::Synced) Close();
  if (file_.is_open()) file_.Close();
  if (replace) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) ThrowErrno(errno);
    named_ = true;
  } else {
    named_ = RenameWithoutReplacing(path_, target);
  }
  return named_;
}

}  // namespace vornadel
