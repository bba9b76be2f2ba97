// The least a FUSE file system can do to serve a file: the given files, one after another, as
// one read-only file "data", with the settings of `vornadel-cli mount` (direct I/O, reads of up
// to 512 KiB moved from the files by splice, a block size of 1 MiB, the multi-threaded loop) and
// nothing else: no headers, no checks. bench/mount_read.sh reads it beside the mounted set, so
// that the cost of FUSE itself on the machine shows next to the mount's.
//
//   bare_fuse_file MOUNTPOINT FILE...      (stays in the foreground; fusermount3 -u ends it)
#define FUSE_USE_VERSION 312
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kMaxRead = 512 << 10;

struct Part {
  int fd;
  off_t start;  // where the file begins in "data"
  off_t size;
};
std::vector<Part> parts;
off_t total = 0;

void* Init(fuse_conn_info* conn, fuse_config* config) {
  conn->max_read = kMaxRead;
  if (conn->capable & FUSE_CAP_SPLICE_WRITE) conn->want |= FUSE_CAP_SPLICE_WRITE;
  config->entry_timeout = config->attr_timeout = config->negative_timeout = 3600;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  *st = {};
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
    return 0;
  }
  if (std::strcmp(path, "/data") != 0) return -ENOENT;
  st->st_mode = S_IFREG | 0444;
  st->st_nlink = 1;
  st->st_size = total;
  st->st_blksize = 1 << 20;
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOTDIR;
  for (const char* name : {".", "..", "data"}) {
    fill(buffer, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  return 0;
}

int Open(const char* path, fuse_file_info* fi) {
  if (std::strcmp(path, "/data") != 0) return -ENOENT;
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  fi->direct_io = 1;
  return 0;
}

int ReadBuf(const char*, fuse_bufvec** reply, size_t size, off_t offset, fuse_file_info*) {
  std::vector<fuse_buf> bufs;
  const off_t end = std::min<off_t>(total, offset + static_cast<off_t>(size));
  for (const Part& part : parts) {
    const off_t from = std::max(offset, part.start);
    const off_t to = std::min(end, part.start + part.size);
    if (from >= to) continue;
    fuse_buf buf{};
    buf.flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
    buf.fd = part.fd;
    buf.pos = from - part.start;
    buf.size = static_cast<size_t>(to - from);
    bufs.push_back(buf);
  }
  const size_t count = std::max<size_t>(bufs.size(), 1);
  auto* vec =
      static_cast<fuse_bufvec*>(std::calloc(1, sizeof(fuse_bufvec) + count * sizeof(fuse_buf)));
  if (vec == nullptr) return -ENOMEM;
  vec->count = bufs.size();
  std::copy(bufs.begin(), bufs.end(), vec->buf);
  *reply = vec;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MOUNTPOINT FILE...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int fd = ::open(argv[i], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      std::perror(argv[i]);
      return 1;
    }
    parts.push_back({fd, total, st.st_size});
    total += st.st_size;
  }
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.open = Open;
  ops.read_buf = ReadBuf;
  // Mounted and served as `vornadel-cli mount -f` does it.
  const std::string options = "ro,fsname=bare,max_read=" + std::to_string(kMaxRead);
  const char* fuse_argv[] = {argv[0], "-o", options.c_str()};
  fuse_args args = FUSE_ARGS_INIT(3, const_cast<char**>(fuse_argv));
  fuse* handle = fuse_new(&args, &ops, sizeof(ops), nullptr);
  fuse_opt_free_args(&args);
  if (handle == nullptr || fuse_mount(handle, argv[1]) != 0) return 1;
  fuse_set_signal_handlers(fuse_get_session(handle));
  fuse_loop_config* config = fuse_loop_cfg_create();
  const int rc = fuse_loop_mt(handle, config);
  fuse_loop_cfg_destroy(config);
  fuse_remove_signal_handlers(fuse_get_session(handle));
  fuse_unmount(handle);
  fuse_destroy(handle);
  return rc == 0 ? 0 : 1;
}
