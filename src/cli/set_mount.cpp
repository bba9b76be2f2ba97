#define FUSE_USE_VERSION 312
#include "cli/set_mount.h"

#include <fcntl.h>
#include <fuse.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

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

// Bytes of one read request at most. A reply is moved from the piece file through a pipe into the
// reader's buffer without a copy in between when its data and header fit in the pipe, which
// holds 1 MiB unless the system allows more; a large read is split into requests served side by
// side.
constexpr unsigned kMaxRead = 512 << 10;

void* Init(fuse_conn_info* conn, fuse_config* config) {
  conn->max_read = kMaxRead;  // as in the mount options
  if (conn->capable & FUSE_CAP_SPLICE_WRITE) conn->want |= FUSE_CAP_SPLICE_WRITE;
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

// The piece files of the reply this thread sent last: they stay open until the reply has left,
// which happens after ReadBuf returned.
thread_local std::vector<std::shared_ptr<const File>> sent_files;

// A reply of `parts` buffers, each to be filled in by the caller; freed by the FUSE library.
fuse_bufvec* NewReply(size_t parts) {
  const size_t bytes = sizeof(fuse_bufvec) + std::max<size_t>(parts, 1) * sizeof(fuse_buf);
  auto* reply = static_cast<fuse_bufvec*>(std::calloc(1, bytes));
  if (reply) reply->count = parts;
  return reply;
}

// The reply as places in the piece files, when every byte of the range lies unchanged in a
// checked piece; null otherwise.
fuse_bufvec* ReplyFromPieces(SetView& view, uint64_t offset, size_t size) {
  std::vector<SetView::Extent> extents;
  for (uint64_t at = offset; at < offset + size;) {
    std::optional<SetView::Extent> extent = view.PlainExtent(at, offset + size - at);
    if (!extent) return nullptr;
    at += extent->count;
    extents.push_back(std::move(*extent));
  }
  fuse_bufvec* reply = NewReply(extents.size());
  if (!reply) return nullptr;
  for (size_t i = 0; i < extents.size(); ++i) {
    fuse_buf& part = reply->buf[i];
    part.flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK | FUSE_BUF_FD_RETRY);
    part.fd = extents[i].file->descriptor();
    part.pos = static_cast<off_t>(extents[i].position);
    part.size = extents[i].count;
    sent_files.push_back(std::move(extents[i].file));
  }
  return reply;
}

// The reply as restored bytes in memory; null when the range starts in a piece that cannot be
// used (EIO).
fuse_bufvec* ReplyInMemory(SetView& view, uint64_t offset, size_t size) {
  fuse_bufvec* reply = NewReply(1);
  if (!reply) throw std::bad_alloc();
  reply->buf[0].mem = std::malloc(std::max<size_t>(size, 1));
  if (!reply->buf[0].mem) {
    std::free(reply);
    throw std::bad_alloc();
  }
  const SetView::ReadResult result =
      view.Read(offset, static_cast<uint8_t*>(reply->buf[0].mem), size);
  reply->buf[0].size = result.count;
  if (!result.failed) return reply;
  std::free(reply->buf[0].mem);
  std::free(reply);
  return nullptr;
}

int ReadBuf(const char* path, fuse_bufvec** reply, size_t size, off_t offset,
            fuse_file_info* /*fi*/) {
  MountedSet& mounted = Mounted();
  if (mounted.path != path) return -ENOENT;
  if (offset < 0) return -EINVAL;
  sent_files.clear();
  const uint64_t at = static_cast<uint64_t>(offset);
  const uint64_t end = static_cast<uint64_t>(mounted.view->size());
  size = static_cast<size_t>(std::min<uint64_t>(size, end > at ? end - at : 0));
  try {
    *reply = ReplyFromPieces(*mounted.view, at, size);
    if (*reply) return 0;
    sent_files.clear();
    *reply = ReplyInMemory(*mounted.view, at, size);
    return *reply ? 0 : -EIO;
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
  ops.read_buf = ReadBuf;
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

  const std::string options = "ro,default_permissions,fsname=vornadel,subtype=vornadel,max_read=" +
                              std::to_string(kMaxRead);
  const char* argv[] = {kProgramName, "-o", options.c_str()};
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
  // A read that is not moved straight from a piece file is served through a buffer of up to
  // kMaxRead bytes that is allocated and freed for it: keep such buffers on the heap for reuse
  // instead of mapping fresh pages for each.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  fuse_loop_config* config = fuse_loop_cfg_create();
  const int rc = fuse_loop_mt(fuse.handle, config);
  fuse_loop_cfg_destroy(config);
  fuse_remove_signal_handlers(session);
  return rc == 0 || rc == SIGINT || rc == SIGTERM || rc == SIGHUP ? 0 : 1;
}

}  // namespace vornadel::cli
