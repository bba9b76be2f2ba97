// Writing one piece file: camouflage prefix, header with placeholder checksums, payload, then the
// final header at its offset. Shared by the split and the re-split; the files are the same as
// those of a whole-piece write. The payload comes in stretches, each streamed in blocks: one
// stretch for a piece read in order from the source (WritePiece), or several in any order for
// the split that makes recovery data as it goes, which writes its pieces band by band.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/file.h"
#include "engines/pieces/block_buffer.h"
#include "format/camouflage.h"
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
  // Set by WritePiece: what the camouflage prefix written was (size 0 without one).
  PrefixSums prefix;

  // Given, by WritePiece, each block of the payload as it was stored (scrambled for a protected
  // piece), in payload order: the split takes its recovery data from them. Empty: none.
  std::function<void(const uint8_t* data, size_t n)> on_stored;
};

// A piece file being written. Created with its camouflage prefix and a header whose numbers are
// placeholders; its payload stored in stretches (any order of stretches, each stretch's bytes in
// order); completed with the final header once every payload byte is in. Until it is completed
// the file is removed when the object goes (an error, a cancel), so that no piece with a
// placeholder header stays under a piece name.
class PieceInProgress {
 public:
  // Creates job.path (see PieceJob::replace) and writes the prefix and the placeholder header.
  // Throws FsError (a file it created is removed first).
  explicit PieceInProgress(const PieceJob& job);
  ~PieceInProgress();
  PieceInProgress(const PieceInProgress&) = delete;
  PieceInProgress& operator=(const PieceInProgress&) = delete;

  // Stores payload bytes [offset, offset + n), given plain: a protected piece scrambles them in
  // place first. Throws std::logic_error for bytes outside the payload or stored twice.
  void Store(uint64_t offset, uint8_t* data, size_t n);
  bool complete() const { return stored_ == job_.length; }

  // Writes the final header and closes the file. When running_file_crc is given it is continued
  // over the plain payload and stored as the header's whole-file CRC-16 (kept only when flags
  // has the last-piece bit); otherwise the header's own value is used.
  void Complete(uint16_t* running_file_crc);
  // Closes the file until the next Store or Complete, which open it again: the file under the
  // name must then still be this one (otherwise FsError).
  void Park();
  // Closes the file and removes it unless it was completed or another file has its name by
  // now. True when it was removed.
  bool Abandon();

  const std::string& path() const { return job_.path; }
  // The final header (once completed), the prefix, and the whole file's CRC-32 and size (once
  // completed, when job.sum_file).
  const Header& header() const { return job_.header; }
  const PrefixSums& prefix() const { return prefix_; }
  const FileSum& written() const { return job_.written; }

 private:
  // One run of payload bytes stored one after the other: its CRCs so far.
  struct Stretch {
    uint64_t length = 0;
    uint16_t stored_crc = 0xFFFF;  // CRC-16 of the bytes as stored
    uint16_t plain_crc = 0xFFFF;   // CRC-16 of the plain bytes (protected piece only)
    uint32_t stored_crc32 = 0;     // CRC-32 of the bytes as stored (job.sum_file)
  };
  File& Open();
  Stretch& StretchAt(uint64_t offset, size_t n);

  PieceJob job_;
  File file_;
  FileIdentity identity_;
  uint8_t key_ = 0;
  PrefixSums prefix_;
  uint64_t header_offset_ = 0;
  uint64_t payload_offset_ = 0;
  std::map<uint64_t, Stretch> stretches_;  // by payload offset
  uint64_t stored_ = 0;
  bool completed_ = false;
  bool abandoned_ = false;
};

// The source of a split or a re-split changed size while it was read: an FsError naming it.
[[noreturn]] void ThrowSourceChanged(const File& source, uint64_t expected_size);

// Reads n bytes of the source at offset into data, or throws ThrowSourceChanged.
void ReadSourceBytes(File& source, uint64_t offset, uint8_t* data, size_t n, uint64_t source_size);

// Writes the piece and returns the number of payload bytes read and stored (job.length). When
// running_file_crc is given it is fed with the plain payload bytes and stored as the header's
// whole-file CRC-16 (kept only when flags has the last-piece bit); otherwise the header's own
// value is used. The piece file is closed on every way out; a piece whose writing failed is
// removed, so that no truncated piece stays under a piece name, and the FsError then names the
// piece and says so (ThrowWriteFailure).
uint64_t WritePiece(File& source, PieceJob& job, BlockBuffer& buffer, uint16_t* running_file_crc,
                    const BlockTick& tick);

// Reads length bytes of the source from offset and feeds them into crc, block by block (the
// log-only split), with the checks of source_size as WritePiece makes them. Returns length.
uint64_t FeedSourceCrc(File& source, uint64_t offset, uint64_t length, uint64_t source_size,
                       BlockBuffer& buffer, uint16_t& crc, const BlockTick& tick);

}  // namespace vornadel
