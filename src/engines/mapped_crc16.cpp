#include "engines/mapped_crc16.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <algorithm>
#include <mutex>

#include "engines/piece_stream.h"
#include "format/crc16.h"

namespace vornadel {

namespace {

// The mapped bytes that this thread is reading, and where to go when one of their pages fails.
struct ReadGuard {
  sigjmp_buf failed;
  const uint8_t* begin;
  const uint8_t* end;
};

thread_local ReadGuard* active_guard = nullptr;
struct sigaction earlier_sigbus_action;

void OnSigbus(int signal_number, siginfo_t* info, void* context) {
  ReadGuard* guard = active_guard;
  const auto* at = static_cast<const uint8_t*>(info->si_addr);
  if (guard != nullptr && at >= guard->begin && at < guard->end) siglongjmp(guard->failed, 1);
  // Not a page of guarded bytes: it goes where it went before.
  const struct sigaction& earlier = earlier_sigbus_action;
  if ((earlier.sa_flags & SA_SIGINFO) != 0) {
    earlier.sa_sigaction(signal_number, info, context);
  } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
    earlier.sa_handler(signal_number);
  } else {
    // The faulting access runs again on return and ends the program as it would have.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void InstallSigbusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    // What was there before is known before a fault can reach OnSigbus.
    ::sigaction(SIGBUS, nullptr, &earlier_sigbus_action);
    struct sigaction action {};
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
  });
}

// A window of a file mapped read-only; unmapped when it goes.
class MappedWindow {
 public:
  MappedWindow(const File& file, uint64_t offset, size_t length) : length_(length) {
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, file.descriptor(),
                      static_cast<off_t>(offset));
    if (at != MAP_FAILED) data_ = static_cast<const uint8_t*>(at);
  }
  ~MappedWindow() {
    if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), length_);
  }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  const uint8_t* data() const { return data_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t length_;
};

// The CRC over file[begin .. end-1] from one mapping; nullopt when it cannot be had so.
std::optional<uint16_t> MappedCrc16(const File& file, uint64_t begin, uint64_t end, uint16_t crc) {
  const uint64_t mapped_from = begin - begin % BlockBuffer::kPageSize;
  const MappedWindow window(file, mapped_from, static_cast<size_t>(end - mapped_from));
  if (window.data() == nullptr) return std::nullopt;
  return GuardedCrc16(crc, window.data() + (begin - mapped_from), static_cast<size_t>(end - begin));
}

}  // namespace

std::optional<uint16_t> GuardedCrc16(uint16_t crc, const uint8_t* data, size_t n) {
  InstallSigbusHandler();
  ReadGuard guard;
  guard.begin = data;
  guard.end = data + n;
  if (sigsetjmp(guard.failed, 1) != 0) {
    active_guard = nullptr;
    return std::nullopt;
  }
  active_guard = &guard;
  const uint16_t result = Crc16(crc, data, n);
  active_guard = nullptr;
  return result;
}

uint16_t Crc16OfFileRange(File& file, uint64_t begin, uint64_t end, uint16_t crc,
                          BlockBuffer& buffer, size_t window) {
  uint64_t advised_end = begin;  // what the disk was asked to read ahead up to
  for (uint64_t pos = begin; pos < end;) {
    // Windows end at multiples of the window size, so that every one after the first is mapped
    // whole from a page boundary.
    const uint64_t window_end = std::min<uint64_t>(end, (pos / window + 1) * window);
    // The disk reads the next windows while this one is checked: a mapping reads only what it
    // maps, where `read` reads ahead on its own (without it a check of pieces that were not in
    // the page cache took twice as long as with reads).
    const uint64_t ahead_end = std::min<uint64_t>(end, window_end + 4 * window);
    advised_end = std::max(advised_end, window_end);
    if (ahead_end > advised_end) {
      ::posix_fadvise(file.descriptor(), static_cast<off_t>(advised_end),
                      static_cast<off_t>(ahead_end - advised_end), POSIX_FADV_WILLNEED);
      advised_end = ahead_end;
    }
    // Past the end of the file a mapped page reads as zeros: such a window is read, and fails.
    std::optional<uint16_t> mapped;
    if (window_end <= file.Size()) mapped = MappedCrc16(file, pos, window_end, crc);
    if (mapped) {
      crc = *mapped;
    } else {
      StreamFileRange(file, pos, window_end, buffer,
                      [&](const uint8_t* data, size_t n) { crc = Crc16(crc, data, n); });
    }
    pos = window_end;
  }
  return crc;
}

}  // namespace vornadel
