// POSIX implementation of the RAII file and the small file-system helpers.
#include "common/file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "common/fs_error.h"

static_assert(sizeof(off_t) == 8, "large-file support (64-bit offsets) is required");

namespace vornadel {

namespace {

File::WriteFault& WriteFaultHook() {
  static File::WriteFault fault;
  return fault;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens an existing file without blocking: opening a FIFO for reading waits for a writer, and a
// device may wait for its medium. Only a regular file is kept, back in blocking mode; a folder
// is refused as EISDIR (callers that give a folder a meaning of its own check for it first),
// anything else as not a regular file.
int OpenExisting(const std::string& path, int flags) {
  const int fd = OpenRetrying(path, flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) ThrowOpenError(path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowOpenError(path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) ThrowOpenError(path, EISDIR);
    ThrowNotRegularError(path);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Takes the exclusive lock of an output and makes sure that the name holds a regular file.
// Closes fd and throws on refusal. A file system without flock support (ENOLCK, EOPNOTSUPP)
// gives no lock and no refusal.
void LockOutput(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowCreateError(path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    ThrowCreateError(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
    ::close(fd);
    ThrowBusyError(path);
  }
}

// Opens an output without following a symbolic link and without blocking on a FIFO (which the
// regular-file check then refuses). flags: O_CREAT to create, with O_EXCL to create only.
int OpenOutput(const std::string& path, int flags) {
  const int fd = OpenRetrying(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | flags, 0666);
  if (fd < 0 && (flags & O_CREAT) == 0) ThrowOpenError(path, errno);
  if (fd < 0) ThrowCreateError(path, errno);
  LockOutput(fd, path);
  // Back to blocking I/O for a regular file.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

File File::OpenRead(const std::string& path) {
  return File(OpenExisting(path, O_RDONLY), path);
}

File File::Create(const std::string& path) {
  File file(OpenOutput(path, O_CREAT), path);
  // The old contents go only now that the file is ours.
  int rc;
  do {
    rc = ::ftruncate(file.fd_, 0);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) ThrowCreateError(path, errno);
  return file;
}

File File::CreateNew(const std::string& path) {
  return File(OpenOutput(path, O_CREAT | O_EXCL), path);
}

File File::OpenToContinue(const std::string& path) {
  return File(OpenOutput(path, 0), path);
}

File File::OpenReadWrite(const std::string& path) {
  return File(OpenExisting(path, O_RDWR), path);
}

size_t File::Read(void* data, size_t n) {
  auto* out = static_cast<char*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd_, out + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowReadError(errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void File::ReadExact(void* data, size_t n) {
  if (Read(data, n) != n) ThrowShortRead();
}

size_t File::ReadAt(uint64_t offset, void* data, size_t n) const {
  auto* out = static_cast<char*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowReadError(errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void File::Write(const void* data, size_t n) {
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    if (const auto& fault = WriteFaultHook()) {
      const int err = fault(path_, Position(), n - done);
      if (err != 0) ThrowWriteError(err);
    }
    const ssize_t put = ::write(fd_, in + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    if (put == 0) ThrowShortWrite();
    done += static_cast<size_t>(put);
  }
}

void File::WriteAt(uint64_t offset, const void* data, size_t n) {
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    if (const auto& fault = WriteFaultHook()) {
      const int err = fault(path_, offset + done, n - done);
      if (err != 0) ThrowWriteError(err);
    }
    const ssize_t put = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    if (put == 0) ThrowShortWrite();
    done += static_cast<size_t>(put);
  }
}

void File::SetAppendOnly() {
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_APPEND) != 0) ThrowErrno(errno);
}

FileIdentity File::Identity() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

namespace {
FileStamp StampOfStat(const struct stat& st) {
  return {{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
          static_cast<uint64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}
}  // namespace

FileStamp File::Stamp() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return StampOfStat(st);
}

uint64_t File::LinkCount() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return static_cast<uint64_t>(st.st_nlink);
}

bool File::IsStillAt(const std::string& path) const {
  struct stat open_st;
  struct stat named_st;
  if (::fstat(fd_, &open_st) != 0 || open_st.st_nlink == 0) return false;
  if (::stat(path.c_str(), &named_st) != 0) return false;
  return open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino;
}

uint64_t File::Position() const {
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<uint64_t>(pos);
}

void File::Seek(uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ThrowErrno(errno);
}

uint64_t File::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return static_cast<uint64_t>(st.st_size);
}

void File::Truncate(uint64_t size) {
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) ThrowWriteError(errno);
}

void File::Sync() {
  int rc;
  do {
    rc = ::fdatasync(fd_);
  } while (rc != 0 && errno == EINTR);
  // EINVAL: the descriptor does not support syncing (a pipe or a special file).
  if (rc != 0 && errno != EINVAL) ThrowWriteError(errno);
}

void File::StartWriteback(uint64_t offset, uint64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only advice: a failure changes nothing, and the later Sync reports what matters.
  ::sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)offset;
  (void)length;
#endif
}

void File::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  // On Linux the descriptor is released even when close() reports EINTR; never retry.
  if (::close(fd) != 0 && errno != EINTR) ThrowWriteError(errno);
}

void File::SetWriteFaultForTesting(WriteFault fault) {
  WriteFaultHook() = std::move(fault);
}

std::optional<FileStamp> EntryStamp(const std::string& path) {
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

std::string ReadWholeFile(const std::string& path) {
  File file = File::OpenRead(path);
  std::string bytes;
  bytes.resize(static_cast<size_t>(file.Size()));
  size_t got = file.Read(bytes.data(), bytes.size());
  bytes.resize(got);
  // The file may have grown since it was measured.
  char block[65536];
  while (const size_t more = file.Read(block, sizeof block)) bytes.append(block, more);
  file.Close();
  return bytes;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
         !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto ia = IdentityOf(a);
  return ia && ia == IdentityOf(b);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CreateFolders(const std::string& path) {
  if (path.empty()) ThrowCreateError(path, ENOENT);
  // Every prefix that ends before a separator, then the whole path.
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    if (path[end - 1] == '/') continue;  // doubled or trailing separator
    const std::string prefix = path.substr(0, end);
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    const int err = errno;
    if (FolderExists(prefix)) continue;
    ThrowCreateError(prefix, err == EEXIST ? ENOTDIR : err);
  }
}

bool DeleteFileQuietly(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0 && error != EINVAL) ThrowErrno(error);
}

int64_t FileSizeOrMinusOne(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
  return ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                   1 /* NOREPLACE */) == 0;
#else
  errno = ENOSYS;
  return false;
#endif
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  if (RenameWithoutReplacing(from, to)) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // The file system refuses the flag.
  return MoveFileByLink(from, to);
}

bool MoveFileByLink(const std::string& from, const std::string& to) {
  // A hard link fails when the target exists, so no file is ever replaced; then the old name
  // goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
  }
  return true;
}

std::string HiddenNameBeside(const std::string& name, const std::string& ending) {
  constexpr size_t kLongestNameShown = 200;
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char unique[64];
  std::snprintf(unique, sizeof unique, "%x-%llx-%x", static_cast<unsigned>(::getpid()),
                static_cast<unsigned long long>(now), counter++);
  return "." + (name.size() <= kLongestNameShown ? name : std::string("vornadel")) + "." + unique +
         ending;
}

int64_t FreeSpace(const std::string& folder) {
  struct statvfs st;
  if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(static_cast<uint64_t>(st.f_bavail) * st.f_frsize);
}

}  // namespace vornadel
