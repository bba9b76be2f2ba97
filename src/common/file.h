// RAII file handle over POSIX descriptors. Every failure throws FsError with the text of the
// general error report; the destructor closes without throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vornadel {

// What names a file on its volume: two paths with the same identity are the same file, whatever
// their names, links or case.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What a file was when it was read: its identity, size and time of last change of its bytes.
// A file renamed over its name, or rewritten in place, no longer matches.
struct FileStamp {
  FileIdentity identity;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Inputs: an existing regular file. Opened without blocking, so that a FIFO or a device never
  // hangs the program; a folder is refused with ThrowOpenError (EISDIR), anything else that is
  // not a regular file with ThrowNotRegularError.
  static File OpenRead(const std::string& path);       // ThrowOpenError on failure
  static File OpenReadWrite(const std::string& path);  // existing file; ThrowOpenError

  // Outputs. Both never follow a symbolic link in the final component (a link under the name is
  // refused, dangling or not) and refuse a name that is not a regular file (a folder, a FIFO, a
  // device), without blocking on a FIFO. Both hold an exclusive lock
  // (flock) until the file is closed, so that two runs never write one file: a file locked by
  // another run is refused with ThrowBusyError and left as it is.
  //
  // Creates the file or replaces a regular file of that name: the old contents go only after
  // the lock was taken.
  static File Create(const std::string& path);
  // Creates the file only when nothing at all exists under the name (O_EXCL): a file that
  // appeared after an existence check is never replaced. ThrowCreateError with EEXIST otherwise.
  static File CreateNew(const std::string& path);
  // CreateNew when replace is false, Create otherwise.
  static File CreateOutput(const std::string& path, bool replace) {
    return replace ? Create(path) : CreateNew(path);
  }
  // Opens an existing output to write on at its end (an interrupted restore): the same refusals
  // and lock as the two above, nothing created and nothing cut. ThrowOpenError when it is gone.
  static File OpenToContinue(const std::string& path);

  bool is_open() const { return fd_ >= 0; }
  // The descriptor, for a system call that moves the file's bytes without copying them (splice);
  // it stays owned by this object.
  int descriptor() const { return fd_; }
  const std::string& path() const { return path_; }

  // Reads up to n bytes, fewer only at the end of the file. Returns the count read.
  size_t Read(void* data, size_t n);
  // Reads exactly n bytes or throws ThrowShortRead.
  void ReadExact(void* data, size_t n);
  // Reads at an absolute offset without moving the position; returns the count read.
  size_t ReadAt(uint64_t offset, void* data, size_t n) const;
  // Writes all n bytes or throws (ThrowWriteError / ThrowShortWrite).
  void Write(const void* data, size_t n);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Writes at an absolute offset without moving the position.
  void WriteAt(uint64_t offset, const void* data, size_t n);

  // From now on every write goes to the current end of the file (O_APPEND), wherever the
  // position is: a file that someone else cut short or extended meanwhile then shows it in its
  // size instead of hiding a hole or a gap between the writes.
  void SetAppendOnly();

  // The identity of the open file and its number of names (0 once every name was removed).
  FileIdentity Identity() const;
  FileStamp Stamp() const;
  uint64_t LinkCount() const;
  // True while path still names this open file: the same file (not a replacement or a copy),
  // with at least one name left. False when the name was removed, renamed away, replaced, or
  // its file system is gone.
  bool IsStillAt(const std::string& path) const;

  uint64_t Position() const;
  void Seek(uint64_t offset);
  uint64_t Size() const;
  void Truncate(uint64_t size);
  // Makes everything written so far durable (fdatasync).
  void Sync();
  // Asks the system to start writing the range to disk without waiting for it, so that a later
  // Sync finds most of it done (where the platform offers it; otherwise nothing).
  void StartWriteback(uint64_t offset, uint64_t length);
  // Closes and reports a failing close as a write error.
  void Close();

  // Test seam: when set, called before every write with the path, the file offset and the byte
  // count; returning a non-zero errno makes that write fail with it (ENOSPC for a full disk).
  using WriteFault = std::function<int(const std::string& path, uint64_t offset, size_t n)>;
  static void SetWriteFaultForTesting(WriteFault fault);

 private:
  File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

// Small whole-file helpers for small files (settings, lists, images).
std::string ReadWholeFile(const std::string& path);
// Writes a file whole so that its name never holds a part of it: the bytes go to a temporary
// file in the same folder, are made durable, and only then is it renamed to path. A failure
// (a full disk) leaves what was under the name as it was and removes the temporary file; the
// FsError names path and says so. replace: a regular file of that name is replaced (keeping its
// permissions); otherwise the name must hold nothing, also at the moment of the rename. Under
// the name, a symbolic link, a folder or a special file is refused and a file that another run
// writes is refused as busy, as File::Create does. Defined in whole_file_write.cpp.
void WriteWholeFile(const std::string& path, const std::string& bytes, bool replace = true);

bool FileExists(const std::string& path);  // a regular file (or anything not a folder) exists
// True when anything at all is under the name, a dangling symbolic link included (lstat).
bool EntryExists(const std::string& path);
// True when path is a symbolic link (lstat).
bool IsSymbolicLink(const std::string& path);
// True when the name holds something other than a regular file, a folder or a symbolic link: a
// FIFO, a device or a socket (lstat). No output is ever written there.
bool IsSpecialFile(const std::string& path);
// The identity of the file a path names (symbolic links followed); nullopt when it names none.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// The stamp of the entry under path, a symbolic link not followed; nullopt when none.
std::optional<FileStamp> EntryStamp(const std::string& path);
// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);
bool FolderExists(const std::string& path);
// Creates a folder with its missing parents; throws FsError on failure.
void CreateFolders(const std::string& path);
// Deletes a file; returns false on failure (callers that ignore failures use this).
bool DeleteFileQuietly(const std::string& path);
// Makes the entries of a folder durable (a file created, renamed or removed there). A file
// system that cannot sync a folder (EINVAL) has nothing more to offer. Throws FsError.
void SyncFolder(const std::string& folder);
// Size of a file in bytes, -1 when it cannot be read.
int64_t FileSizeOrMinusOne(const std::string& path);

// Renames with the flag that makes the rename fail when the new name exists (renameat2 with
// RENAME_NOREPLACE). False with errno; EINVAL, ENOSYS or EOPNOTSUPP when the file system or the
// platform refuses the flag.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
// Renames or moves within a volume and never replaces an existing file (renameat2 with
// RENAME_NOREPLACE, or link + unlink where the file system refuses that flag). Returns false
// on any failure, with errno set, like the platform's rename call.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// The fallback of MoveFileNoReplace on file systems that refuse the flag: link() then unlink().
// Same contract; exposed so that tests can reach it on any file system.
bool MoveFileByLink(const std::string& from, const std::string& to);

// A hidden name for a file that stands in for `name` for a moment in the same folder (its new
// contents, or the file on its way out): "." + name + "." + a part that differs from call to
// call + ending. Names longer than 200 bytes are left out, so that the result stays a valid
// name. Nothing is created.
std::string HiddenNameBeside(const std::string& name, const std::string& ending);

// Free bytes available to the user on the volume holding folder; -1 when unmeasurable.
int64_t FreeSpace(const std::string& folder);

}  // namespace vornadel
