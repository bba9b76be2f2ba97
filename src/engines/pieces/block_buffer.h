// The one block through which a streaming engine reads a file, reused for every block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace vornadel {

// Bytes per streamed block. A block that stays in the processor's cache between the read, the
// CRCs and the write copies markedly faster than blocks of several MiB (measured: a 2 GiB split
// into 100 MiB pieces spent about a third of the system time with 512 KiB blocks that it spent
// with 4 MiB blocks).
inline constexpr size_t kDefaultBlockSize = size_t{512} << 10;

// A block of size() bytes for reads that start at page boundaries of the file. Every payload
// starts behind its header, at an odd offset; reading it in blocks from there took two to five
// times as long here as the same reads from page boundaries (which is what `cat` of the pieces
// does), and made the restore several times slower than `cat`. So a walk that starts off a
// boundary reads up to the next one first (ReadLength), and the bytes land at the same place
// within a memory page as they have in the file (For).
class BlockBuffer {
 public:
  static constexpr size_t kPageSize = 4096;

  // size 0: kDefaultBlockSize.
  explicit BlockBuffer(size_t size)
      : size_(size == 0 ? kDefaultBlockSize : size),
        storage_(static_cast<uint8_t*>(
            ::operator new[](size_ + kPageSize, std::align_val_t{kPageSize}))) {}

  size_t size() const { return size_; }
  // How many bytes to read from pos, end at most: a block, cut so that the read after it starts
  // at a page boundary.
  size_t ReadLength(uint64_t pos, uint64_t end) const {
    const uint64_t into_page = pos % kPageSize;
    const uint64_t block = size_ > into_page ? size_ - into_page : size_;
    return static_cast<size_t>(std::min<uint64_t>(block, end - pos));
  }
  // Where the bytes read from file_offset go: room for size() bytes.
  uint8_t* For(uint64_t file_offset) { return storage_.get() + file_offset % kPageSize; }

 private:
  struct Release {
    void operator()(uint8_t* data) const { ::operator delete[](data, std::align_val_t{kPageSize}); }
  };
  size_t size_;
  std::unique_ptr<uint8_t[], Release> storage_;
};

}  // namespace vornadel
