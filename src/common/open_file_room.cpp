#include "common/open_file_room.h"

#include <sys/resource.h>

#include <algorithm>

namespace vornadel {

namespace {

// The files a run holds open besides those it asks room for.
constexpr rlim_t kReserve = 64;

}  // namespace

void MakeRoomForOpenFiles(size_t count) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = static_cast<rlim_t>(count) + kReserve;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(limit.rlim_max, wanted);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace vornadel
