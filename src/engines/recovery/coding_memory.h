// The one block of memory that the recovery coding works in: taken once per run and reused from
// the first pass to the second. Fresh memory costs a page fault per page on its first touch, and
// with 4 KiB pages those faults took as long as the coding itself here (a 1 GiB set at 10 %:
// about a quarter of the encoder's time went to zeroing and faulting its 32 MiB); so the block
// is aligned to 2 MiB and asks for huge pages where the kernel offers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vornadel {

class CodingMemory {
 public:
  CodingMemory() = default;
  // n bytes, not initialised.
  explicit CodingMemory(size_t n);

  uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(uint8_t* data) const;
  };
  std::unique_ptr<uint8_t[], Release> data_;
  size_t size_ = 0;
};

}  // namespace vornadel
