// RAII file handle over POSIX descriptors. Every failure throws FsError with the text of the
// general error report; the destructor closes without throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vornadel {

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  static File OpenRead(const std::string& path);       // ThrowOpenError on failure
  static File Create(const std::string& path);         // create or truncate; ThrowCreateError
  static File OpenReadWrite(const std::string& path);  // existing file; ThrowOpenError

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Reads up to n bytes, fewer only at the end of the file. Returns the count read.
  size_t Read(void* data, size_t n);
  // Reads exactly n bytes or throws ThrowShortRead.
  void ReadExact(void* data, size_t n);
  // Reads at an absolute offset without moving the position; returns the count read.
  size_t ReadAt(uint64_t offset, void* data, size_t n);
  // Writes all n bytes or throws (ThrowWriteError / ThrowShortWrite).
  void Write(const void* data, size_t n);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Writes at an absolute offset without moving the position.
  void WriteAt(uint64_t offset, const void* data, size_t n);
  // Appends n bytes of source, from source_offset on, at this file's position: inside the kernel
  // where the file systems allow it (copy_file_range), through a buffer otherwise. The same
  // errors and test seam as Write; a source that ends early is a short read.
  void CopyFrom(File& source, uint64_t source_offset, size_t n);

  uint64_t Position() const;
  void Seek(uint64_t offset);
  uint64_t Size() const;
  void Truncate(uint64_t size);
  // Makes everything written so far durable (fdatasync).
  void Sync();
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
void WriteWholeFile(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);  // a regular file (or anything not a folder) exists
bool FolderExists(const std::string& path);
// Creates a folder with its missing parents; throws FsError on failure.
void CreateFolders(const std::string& path);
// Deletes a file; returns false on failure (callers that ignore failures use this).
bool DeleteFileQuietly(const std::string& path);
// Size of a file in bytes, -1 when it cannot be read.
int64_t FileSizeOrMinusOne(const std::string& path);

// Renames or moves within a volume and never replaces an existing file (renameat2 with
// RENAME_NOREPLACE, or link + unlink where the file system refuses that flag). Returns false
// on any failure, with errno set, like the platform's rename call.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// The fallback of MoveFileNoReplace on file systems that refuse the flag: link() then unlink().
// Same contract; exposed so that tests can reach it on any file system.
bool MoveFileByLink(const std::string& from, const std::string& to);

// Free bytes available to the user on the volume holding folder; -1 when unmeasurable.
int64_t FreeSpace(const std::string& folder);

}  // namespace vornadel
