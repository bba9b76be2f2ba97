/*
 * Reads a file's birth time through statx, either from an open descriptor (an empty path with
 * AT_EMPTY_PATH) or from a path without following a final symbolic link. Where statx or
 * STATX_BTIME is unavailable, the call fails, or the file system reports no birth time, the result
 * is nullopt.
 */
#include "common/birth_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vornadel {

namespace {

std::optional<int64_t> BirthTimeAt(int dirfd, const char* path, int flags) {
#ifdef STATX_BTIME
  struct statx stx;
  if (::statx(dirfd, path, flags, STATX_BTIME, &stx) != 0 || (stx.stx_mask & STATX_BTIME) == 0) {
    return std::nullopt;
  }
  // Seconds and nanoseconds are combined: 2 s and 5 ns give 2,000,000,005.
  return static_cast<int64_t>(stx.stx_btime.tv_sec) * 1'000'000'000 + stx.stx_btime.tv_nsec;
#else
  (void)dirfd;
  (void)path;
  (void)flags;
  return std::nullopt;
#endif
}

}  // namespace

std::optional<int64_t> BirthTimeOf(const File& file) {
  if (!file.is_open()) return std::nullopt;
  return BirthTimeAt(file.descriptor(), "", AT_EMPTY_PATH);
}

std::optional<int64_t> EntryBirthTime(const std::string& path) {
  if (path.empty()) return std::nullopt;
  return BirthTimeAt(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
}

}  // namespace vornadel
