// ReadHeader over arbitrary bytes, and FindHeader over the same bytes as a file: both must give
// the same status, payload offset and record, and neither may read outside the input.
//
// Input: a mode byte; with bit 0 set, the next three bytes choose the length of a filler prefix
// made of the fifth byte repeated: below 4097 bytes (around the clear limit of 1024), or within
// 2 KiB of FindHeader's block ends at 64 KiB (mode 3 modulo 16) and 1 MiB (mode 5 modulo 16).
// The remaining bytes follow the prefix.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/file.h"
#include "format/piece_header.h"

namespace {

bool SameHeader(const vornadel::Header& a, const vornadel::Header& b) {
  return a.version == b.version && a.flags == b.flags && a.format_word == b.format_word &&
         a.piece_count == b.piece_count && a.piece_number == b.piece_number &&
         a.piece_name_length == b.piece_name_length && a.piece_name == b.piece_name &&
         a.payload_length == b.payload_length && a.payload_crc == b.payload_crc &&
         a.source_name_length == b.source_name_length && a.source_name == b.source_name &&
         a.source_size == b.source_size && a.file_crc == b.file_crc &&
         a.question_length == b.question_length && a.question == b.question &&
         a.answer_check == b.answer_check && a.reserved == b.reserved;
}

int MemoryFile() {
  static const int fd = memfd_create("fuzz-piece", 0);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  if (size >= 5 && (data[0] & 1)) {
    const size_t v = (size_t{data[1]} << 16) | (size_t{data[2]} << 8) | data[3];
    size_t prefix = v % 4097;
    if ((data[0] & 15) == 3) prefix = (size_t{64} << 10) - 2048 + v % 4096;
    if ((data[0] & 15) == 5) prefix = (size_t{1} << 20) - 2048 + v % 4096;
    bytes.assign(prefix, data[4]);
    bytes.insert(bytes.end(), data + 5, data + size);
  } else {
    bytes.assign(data, data + size);
  }

  // An exact-size copy, so that the sanitizer sees any read past the end.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());

  vornadel::Header reference;
  reference.piece_count = 3;
  reference.piece_number = 1;
  reference.source_name = vornadel::Cp932String("a.txt");
  reference.source_size = 1000;

  vornadel::Header from_buffer;
  const vornadel::HeaderRead a =
      vornadel::ReadHeader(exact.get(), bytes.size(), from_buffer, reference);
  if (a.status == vornadel::kHeaderOk || (a.status & 0xF0) != 0) {
    if (a.payload_offset > bytes.size()) std::abort();
  } else if (a.payload_offset != 0) {
    std::abort();
  }
  vornadel::Header same;
  vornadel::ReadHeader(exact.get(), bytes.size(), same, same);

  const int fd = MemoryFile();
  if (ftruncate(fd, 0) != 0) std::abort();
  if (!bytes.empty() &&
      pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  vornadel::File file = vornadel::File::OpenRead("/proc/self/fd/" + std::to_string(fd));
  vornadel::Header from_file;
  const vornadel::HeaderRead b = vornadel::FindHeader(file, from_file, reference);
  if (a.status != b.status || a.payload_offset != b.payload_offset ||
      !SameHeader(from_buffer, from_file)) {
    std::abort();
  }
  return 0;
}
