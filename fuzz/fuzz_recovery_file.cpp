// The recovery file's metadata parser over arbitrary bytes: it must never read outside them, and
// whatever it accepts must be written back to the very same bytes (nothing is read that the
// writer would not write, nothing written is left unread).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/recovery_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that the sanitizer sees any read past the end.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size + (size == 0 ? 1 : 0)]);
  if (size > 0) std::memcpy(exact.get(), data, size);

  const vornadel::RecoveryFileRead read = vornadel::ParseRecoveryMetadata(exact.get(), size, size);
  if (read.status != vornadel::RecoveryFileStatus::Ok) return 0;

  const std::string again = vornadel::SerializeRecoveryMetadata(read.info);
  if (again.size() > size || std::memcmp(again.data(), exact.get(), again.size()) != 0) {
    std::abort();
  }
  const vornadel::RecoveryDescription& d = read.info.description;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    if (vornadel::PayloadOffsetInPiece(d, i) < d.pieces[i].image_size) std::abort();
  }
  return 0;
}
