#include "common/checked_delete.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/path_text.h"

namespace vornadel {

namespace {

constexpr int kAsideNameTries = 16;

// Renames from to the new name `to`, which must not exist: with the no-replace flag, or where
// the file system refuses it, over an empty file created exclusively for the purpose (a plain
// rename is atomic everywhere, and replaces only that placeholder).
bool RenameToFreshName(const std::string& from, const std::string& to) {
  if (RenameWithoutReplacing(from, to)) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return false;
}

}  // namespace

CheckedDeleteResult DeleteIfUnchanged(const std::string& path, const FileStamp& stamp) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  std::string aside;
  bool moved = false;
  for (int attempt = 0; attempt < kAsideNameTries && !moved; ++attempt) {
    aside = folder + HiddenNameBeside(name, ".deleting");
    moved = RenameToFreshName(path, aside);
    if (!moved && errno == ENOENT) return {CheckedDelete::Gone, {}};
    if (!moved && errno != EEXIST) return {CheckedDelete::Failed, {}};
  }
  if (!moved) return {CheckedDelete::Failed, {}};

  // The name is free now, and what held it is under the aside name alone.
  const std::optional<FileStamp> moved_stamp = EntryStamp(aside);
  if (moved_stamp && *moved_stamp == stamp) {
    if (::unlink(aside.c_str()) == 0) return {CheckedDelete::Deleted, {}};
    if (MoveFileNoReplace(aside, path)) return {CheckedDelete::Failed, {}};
    return {CheckedDelete::Failed, aside};
  }
  if (MoveFileNoReplace(aside, path)) return {CheckedDelete::NotTheFileRead, {}};
  return {CheckedDelete::NotTheFileRead, aside};
}

}  // namespace vornadel
