// Makes a folder's entries unchangeable for the length of a test (no file can be created,
// renamed or deleted in it), as a read-only folder is for its user: by its permissions, or, for
// root, whom permissions do not stop, by the file system's immutable flag. ok() is false where
// neither is possible.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vornadel::testing {

class UnmodifiableFolder {
 public:
  explicit UnmodifiableFolder(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      ok_ = ::chmod(folder.c_str(), 0555) == 0;
      return;
    }
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      ok_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~UnmodifiableFolder() {
    if (fd_ < 0) {
      if (ok_) ::chmod(folder_.c_str(), 0755);
      return;
    }
    int flags = 0;
    if (ok_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd_);
  }
  UnmodifiableFolder(const UnmodifiableFolder&) = delete;
  UnmodifiableFolder& operator=(const UnmodifiableFolder&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string folder_;
  int fd_ = -1;
  bool ok_ = false;
};

}  // namespace vornadel::testing
