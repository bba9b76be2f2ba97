// Little-endian fields of the binary formats (the piece header, the recovery file): writers that
// append to a byte string, and a reader that never reads outside its bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "common/cp932.h"

namespace vornadel {

inline void PutU8(std::string& out, uint8_t v) {
  out.push_back(static_cast<char>(v));
}

inline void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

inline void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The text's bytes, each XORed with key (0: as they are).
inline void PutText(std::string& out, const Cp932String& text, uint8_t key = 0) {
  for (char c : text.bytes()) out.push_back(static_cast<char>(static_cast<uint8_t>(c) ^ key));
}

// Bounds-checked reader over size bytes. A read that does not fit returns false, reads nothing
// and sets ran_out().
class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U8(uint8_t& v) {
    if (!Has(1)) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (!Has(2)) return false;
    v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Has(4)) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (!Has(8)) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return true;
  }
  // n bytes, each XORed with key.
  bool Text(size_t n, uint8_t key, Cp932String& out) {
    if (!Has(n)) return false;
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(data_[pos_ + i] ^ key);
    out = Cp932String(std::move(bytes));
    pos_ += n;
    return true;
  }
  void Skip(size_t n) { pos_ += std::min(n, size_ - pos_); }
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  // True once a read failed because the bytes ended.
  bool ran_out() const { return ran_out_; }

 private:
  bool Has(size_t n) {
    if (size_ - pos_ >= n) return true;
    ran_out_ = true;
    return false;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ran_out_ = false;
};

}  // namespace vornadel
