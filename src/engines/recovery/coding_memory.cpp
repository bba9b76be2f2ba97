/*
 * Allocates the recovery coding's working block aligned to a huge page and, on Linux where the
 * kernel supports it, advises the kernel to back it with huge pages.
 */
#include "engines/recovery/coding_memory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vornadel {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

CodingMemory::CodingMemory(size_t n) : size_(n) {
  if (n == 0) return;
  // The allocation is rounded up to whole 2 MiB pages, so 3 MiB takes 4 MiB, while size_ keeps the
  // n asked for; n of 0 leaves data_ null.
  const size_t rounded = (n + kHugePage - 1) / kHugePage * kHugePage;
  data_.reset(static_cast<uint8_t*>(::operator new[](rounded, std::align_val_t{kHugePage})));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  ::madvise(data_.get(), rounded, MADV_HUGEPAGE);  // a hint: without huge pages all still works
#endif
}

void CodingMemory::Release::operator()(uint8_t* data) const {
  ::operator delete[](data, std::align_val_t{kHugePage});
}

}  // namespace vornadel
