// The payload stream read from the piece files of a set, located through the recovery
// description's table (each payload lies behind its camouflage prefix and its header, whose
// lengths the table gives), so that no header has to be found and a renamed piece is found under
// the name it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file.h"
#include "engines/recovery/payload_stream.h"
#include "format/recovery_file.h"

namespace vornadel {

class PiecePayloadReader : public PayloadStreamReader {
 public:
  // folder ends with the separator. description must outlive the reader.
  PiecePayloadReader(std::string folder, const RecoveryDescription& description);
  // The pieces in the files at paths (one per piece, in order: LocatePieceFiles) instead of
  // under the names of the table.
  PiecePayloadReader(const RecoveryDescription& description, std::vector<std::string> paths);

  // Throws FsError when a piece is missing or shorter than its payload, and for a file name in
  // the table that is not a plain name (only its final component would be used: it is refused).
  void Read(uint64_t offset, uint8_t* data, size_t n) override;

  // The path of piece `index` (from 0) in the folder.
  std::string PiecePath(size_t index) const;

 private:
  File& Open(size_t index);

  std::string folder_;
  const RecoveryDescription& description_;
  std::vector<std::string> paths_;  // empty: the table's names in folder_
  // The few pieces read last, the latest at the back: the second pass and the rebuilding read
  // the same stretch of several shards in turn.
  struct OpenPiece {
    size_t index = 0;
    uint64_t payload_offset = 0;
    File file;
  };
  std::vector<OpenPiece> open_;
};

}  // namespace vornadel
