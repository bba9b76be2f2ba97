// Writing one piece file by streaming its payload from the source: camouflage prefix, header
// with placeholder checksums, payload in blocks, then the final header at its offset. Shared
// by the split and the re-split; the files are the same as those of a whole-piece write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/file.h"
#include "engines/block_buffer.h"
#include "format/crc32_list.h"
#include "format/piece_header.h"

namespace vornadel {

// Called between blocks with the number of payload bytes read for this piece so far.
using BlockTick = std::function<void(uint64_t piece_bytes)>;

struct PieceJob {
  std::string path;  // UTF-8 path of the piece file
  // True: a regular file of that name is replaced (the user allowed it). False: the piece is
  // created only when nothing exists under the name, so that a file that appeared after the
  // caller's existence check is never replaced. A symbolic link is never followed either way.
  bool replace = true;
  // The record to write: set fields, piece name, piece number and question set by the caller;
  // payload length, payload CRC-16 and answer check are computed here.
  Header header;
  uint16_t flags = 0;                  // 1 first, 2 last, 3 both
  const std::string* image = nullptr;  // camouflage image, or none
  uint64_t source_offset = 0;          // first payload byte in the source
  uint64_t length = 0;                 // payload bytes wanted, all within the source
  // The source's size when the run began: a source that is shorter than the bytes wanted, or
  // of another size once they were read, stops the run (ThrowSourceChanged).
  uint64_t source_size = 0;
  // The answer to scramble the payload with (piece 1 with a question): the answer check is
  // taken over the plain bytes first. nullptr: answer check 0, no scramble.
  const Cp932String* answer = nullptr;

  // Set by WritePiece when sum_file is true: the CRC-32 and size of the whole piece file as
  // written (prefix, final header and payload), for the CRC32 list without reading the piece
  // again. A run that writes no list leaves the CRC-32 out.
  bool sum_file = true;
  FileSum written;
};

// The source of a split or a re-split changed size while it was read: an FsError naming it.
[[noreturn]] void ThrowSourceChanged(const File& source, uint64_t expected_size);

// Writes the piece and returns the number of payload bytes read and stored (job.length). When
// running_file_crc is given it is fed with the plain payload bytes and stored as the header's
// whole-file CRC-16 (kept only when flags has the last-piece bit); otherwise the header's own
// value is used. The piece file is closed on every way out; a piece whose writing failed is
// removed, so that no truncated piece stays under a piece name, and the FsError then names the
// piece and says so (WriteAndCloseOutput).
uint64_t WritePiece(File& source, PieceJob& job, BlockBuffer& buffer, uint16_t* running_file_crc,
                    const BlockTick& tick);

// Reads length bytes of the source from offset and feeds them into crc, block by block (the
// log-only split), with the checks of source_size as WritePiece makes them. Returns length.
uint64_t FeedSourceCrc(File& source, uint64_t offset, uint64_t length, uint64_t source_size,
                       BlockBuffer& buffer, uint16_t& crc, const BlockTick& tick);

}  // namespace vornadel
