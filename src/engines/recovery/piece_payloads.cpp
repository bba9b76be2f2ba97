/*
 * Serves payload stream reads from the piece files: each offset is mapped by binary search to its
 * piece, and the bytes are read behind the payload offset that the description gives. Files are
 * opened on demand and kept in a short list ordered by last use, so reads that move among up to
 * kOpenPieces pieces do not reopen them.
 */
#include "engines/recovery/piece_payloads.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/fs_error.h"
#include "common/path_text.h"

namespace vornadel {
namespace {

// Open pieces kept at most: one per shard that a band reads, up to this many.
constexpr size_t kOpenPieces = 16;

}  // namespace

PiecePayloadReader::PiecePayloadReader(std::string folder, const RecoveryDescription& description)
    : folder_(WithTrailingSeparator(std::move(folder))), description_(description) {}

PiecePayloadReader::PiecePayloadReader(const RecoveryDescription& description,
                                       std::vector<std::string> paths)
    : description_(description), paths_(std::move(paths)) {
  if (paths_.size() != description_.pieces.size()) {
    throw std::invalid_argument("one path per piece expected");
  }
}

std::string PiecePayloadReader::PiecePath(size_t index) const {
  if (!paths_.empty()) return paths_.at(index);
  const std::string utf8 = description_.pieces.at(index).file_name.ToUtf8OrThrow();
  const std::optional<std::string> name = SafeFinalComponent(utf8);
  // The name is refused when SafeFinalComponent rejects it or when its final component differs
  // from the whole name, as for a name with a directory part.
  if (!name || *name != utf8) ThrowInvalidName(utf8);
  return folder_ + *name;
}

File& PiecePayloadReader::Open(size_t index) {
  auto it = std::find_if(open_.begin(), open_.end(),
                         [index](const OpenPiece& p) { return p.index == index; });
  if (it != open_.end()) {
    // A hit moves to the back, so the front is always the least recently used piece and the one
    // dropped once kOpenPieces are open.
    std::rotate(it, it + 1, open_.end());
    return open_.back().file;
  }
  if (open_.size() == kOpenPieces) open_.erase(open_.begin());
  open_.push_back(
      {index, PayloadOffsetInPiece(description_, index), File::OpenRead(PiecePath(index))});
  return open_.back().file;
}

void PiecePayloadReader::Read(uint64_t offset, uint8_t* data, size_t n) {
  const auto& pieces = description_.pieces;
  while (n > 0) {
    // The piece whose payload holds offset: the last one starting at or before it.
    auto it =
        std::upper_bound(pieces.begin(), pieces.end(), offset,
                         [](uint64_t at, const RecoveryPiece& p) { return at < p.stream_offset; });
    // An offset before the first piece's stream offset throws as a short read.
    if (it == pieces.begin()) ThrowShortRead();
    --it;
    const size_t index = static_cast<size_t>(it - pieces.begin());
    const uint64_t within = offset - it->stream_offset;
    if (within >= it->payload_length) ThrowShortRead();  // past the stream's end
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, it->payload_length - within));
    File& file = Open(index);
    // Open leaves the piece at the back of open_, which is why its payload offset is taken from
    // there; a read that crosses into the next piece loops with the remainder.
    if (file.ReadAt(open_.back().payload_offset + within, data, part) != part) ThrowShortRead();
    offset += part;
    data += part;
    n -= part;
  }
}

}  // namespace vornadel
