// WriteWholeFile: a small file written under a temporary name beside it and renamed into place
// only when complete and durable, so that a full disk or a crash never leaves half of it under
// the real name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/file.h"
#include "common/fs_error.h"
#include "common/partial_output.h"
#include "common/path_text.h"

namespace vornadel {

namespace {

constexpr int kTemporaryNameTries = 16;

struct Temporary {
  File file;
  std::string path;
};

Temporary CreateTemporary(const std::string& real_path) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string path = FolderOf(real_path) + HiddenNameBeside(NameOf(real_path), ".tmp");
    try {
      return {File::CreateNew(path), path};
    } catch (const FsError& error) {
      if (error.error_number() != EEXIST) ThrowCreateError(real_path, error.error_number());
    }
  }
  ThrowCreateError(real_path, EEXIST);
}

}  // namespace

void WriteWholeFile(const std::string& path, const std::string& bytes, bool replace) {
  // What is under the name now: refused unless it is a regular file that may be replaced; it is
  // locked, as every output is, until the new contents have taken its name.
  std::optional<File> existing;
  mode_t mode = 0;
  if (EntryExists(path)) {
    if (!replace) ThrowCreateError(path, EEXIST);
    try {
      existing = File::OpenToContinue(path);
    } catch (const FsError& error) {
      // A link, a folder or a special file under the name: the report of a creation, as
      // File::Create gives it. A busy file keeps its own text.
      if (error.error_number() == EWOULDBLOCK) throw;
      ThrowCreateError(path, error.error_number());
    }
    struct stat st;
    if (::fstat(existing->descriptor(), &st) == 0) mode = st.st_mode & 07777;
  }

  Temporary temporary = CreateTemporary(path);
  try {
    if (existing) ::fchmod(temporary.file.descriptor(), mode);
    temporary.file.Write(bytes);
    temporary.file.Sync();
    temporary.file.Close();
  } catch (const FsError& error) {
    temporary.file = File();
    DeleteFileQuietly(temporary.path);
    ThrowWriteFailure(path, error, existing ? kPreviousFileKept : kNothingCreated);
  }

  const bool moved = replace ? ::rename(temporary.path.c_str(), path.c_str()) == 0
                             : MoveFileNoReplace(temporary.path, path);
  if (!moved) {
    const int error = errno;
    DeleteFileQuietly(temporary.path);
    ThrowCreateError(path, error);
  }
}

}  // namespace vornadel
