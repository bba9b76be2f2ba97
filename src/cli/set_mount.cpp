#define FUSE_USE_VERSION 312
#include "cli/set_mount.h"

#include <fcntl.h>
#include <fuse.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/terminal.h"
#include "common/file.h"

namespace vornadel::cli {
namespace {

constexpr const char* kFuseDevice = "/dev/fuse";

// The mounted tree: the root folder and the one file in it.
struct MountedSet {
  SetView* view = nullptr;
  std::string path;  // "/" + the file's name
  struct stat file {};
};

MountedSet& Mounted() {
  return *static_cast<MountedSet*>(fuse_get_context()->private_data);
}

void* Init(fuse_conn_info* /*conn*/, fuse_config* config) {
  config->entry_timeout = 3600;
  config->attr_timeout = 3600;
  config->negative_timeout = 3600;
  return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* /*fi*/) {
  const MountedSet& mounted = Mounted();
  if (std::strcmp(path, "/") == 0) {
    *st = mounted.file;
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
    st->st_size = 0;
    return 0;
  }
  if (mounted.path != path) return -ENOENT;
  *st = mounted.file;
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
            fuse_file_info* /*fi*/, fuse_readdir_flags /*flags*/) {
  if (std::strcmp(path, "/") != 0) return -ENOTDIR;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, Mounted().path.c_str() + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  if (Mounted().path != path) return std::strcmp(path, "/") == 0 ? -EISDIR : -ENOENT;
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  // Every read reaches the view: a read that runs into a piece that cannot be used must end
  // short at its start and the next one fail, which the kernel's page cache would take for the
  // end of the file.
  fi->direct_io = 1;
  return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* /*fi*/) {
  MountedSet& mounted = Mounted();
  if (mounted.path != path) return -ENOENT;
  if (offset < 0) return -EINVAL;
  try {
    const SetView::ReadResult result =
        mounted.view->Read(static_cast<uint64_t>(offset), reinterpret_cast<uint8_t*>(buffer), size);
    if (result.failed) return -EIO;
    return static_cast<int>(result.count);
  } catch (const std::exception& error) {
    ReportLine(error.what());
    return -EIO;
  }
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.read = Read;
  return ops;
}

// Owns the FUSE handle: unmounts and destroys it on every way out.
struct FuseHandle {
  fuse* handle = nullptr;
  bool mounted = false;
  ~FuseHandle() {
    if (mounted) fuse_unmount(handle);
    if (handle) fuse_destroy(handle);
  }
};

// Leaves the serving to a child process and ends the command in the parent. The child keeps
// standard error, so that an unusable piece found later is still reported where the mount was
// started.
bool ContinueInBackground() {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid > 0) ::_exit(0);
  ::setsid();
  if (::chdir("/") != 0) return false;
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    if (null_fd > STDERR_FILENO) ::close(null_fd);
  }
  return true;
}

}  // namespace

std::optional<std::string> MountRefusal(const std::string& mount_point) {
  if (::access(kFuseDevice, R_OK | W_OK) != 0) {
    return std::string(kFuseDevice) + " is missing or not usable (" + std::strerror(errno) +
           "): FUSE is not available here";
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(mount_point, ec)) {
    return "the mount point " + mount_point + " is not a folder";
  }
  if (!std::filesystem::is_empty(mount_point, ec) || ec) {
    return "the mount point " + mount_point + " is not an empty folder";
  }
  return std::nullopt;
}

int ServeSet(SetView& view, const std::string& mount_point, bool foreground,
             const std::function<void()>& on_mounted) {
  MountedSet mounted;
  mounted.view = &view;
  mounted.path = "/" + view.file_name();
  mounted.file.st_mode = S_IFREG | 0444;
  mounted.file.st_nlink = 1;
  mounted.file.st_size = view.size();
  mounted.file.st_blocks = (view.size() + 511) / 512;
  // Readers size their reads by it: large reads mean fewer round trips through the kernel.
  mounted.file.st_blksize = 1 << 20;
  mounted.file.st_uid = ::getuid();
  mounted.file.st_gid = ::getgid();
  const auto now = ::time(nullptr);
  mounted.file.st_atime = mounted.file.st_mtime = mounted.file.st_ctime = now;

  const char* argv[] = {kProgramName, "-o",
                        "ro,default_permissions,fsname=vornadel,subtype=vornadel"};
  fuse_args args = FUSE_ARGS_INIT(3, const_cast<char**>(argv));
  const fuse_operations ops = Operations();
  FuseHandle fuse;
  fuse.handle = fuse_new(&args, &ops, sizeof(ops), &mounted);
  // The option parser may have copied the arguments into a list of its own.
  fuse_opt_free_args(&args);
  if (!fuse.handle) {
    ReportLine("cannot set up the mount");
    return 1;
  }
  if (fuse_mount(fuse.handle, mount_point.c_str()) != 0) {
    ReportLine("cannot mount at " + mount_point + " (see the line above)");
    return 1;
  }
  fuse.mounted = true;
  if (on_mounted) on_mounted();
  if (!foreground && !ContinueInBackground()) {
    ReportLine("cannot continue in the background");
    return 1;
  }
  fuse_session* session = fuse_get_session(fuse.handle);
  // FUSE installs its own handlers only where none is set: Ctrl-C, SIGTERM and SIGHUP end the
  // serving, which then unmounts.
  std::signal(SIGINT, SIG_DFL);
  if (fuse_set_signal_handlers(session) != 0) {
    ReportLine("cannot install the signal handlers");
    return 1;
  }
  // Every read is served through a buffer of up to 1 MiB that the FUSE library allocates and
  // frees: keep such buffers on the heap for reuse instead of mapping fresh pages for each.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  fuse_loop_config* config = fuse_loop_cfg_create();
  const int rc = fuse_loop_mt(fuse.handle, config);
  fuse_loop_cfg_destroy(config);
  fuse_remove_signal_handlers(session);
  return rc == 0 || rc == SIGINT || rc == SIGTERM || rc == SIGHUP ? 0 : 1;
}

}  // namespace vornadel::cli
