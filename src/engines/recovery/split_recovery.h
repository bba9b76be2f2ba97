// The recovery files of a split: the coding chosen from the size plan before anything is
// written (so that their names are checked with the other outputs), each piece recorded as it
// is done, and the files made once the last piece is in, their parity read back from the pieces
// just written (still in the page cache for the most part).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/pieces/piece_writer.h"
#include "format/crc32_list.h"
#include "format/recovery_file.h"

namespace vornadel {

// The coding of a split of source_size bytes with the given piece sizes, for `percent` percent
// of recovery data; nullopt for percent 0 or an empty source.
std::optional<RecoveryCoding> SplitRecoveryCoding(uint64_t source_size,
                                                  const std::vector<uint32_t>& sizes, int percent);

// The names of the recovery files of a split with this coding and base (UTF-8), in order.
std::vector<std::string> SplitRecoveryNames(const std::string& base, const RecoveryCoding& coding);

// One recovery file written: its name and what the CRC32 list lists for it.
struct WrittenRecoveryFile {
  std::string name;  // UTF-8, in the target folder
  FileSum sum;
};

class SplitRecoveryRecorder {
 public:
  explicit SplitRecoveryRecorder(const RecoveryCoding& coding) : coding_(coding) {}

  // After piece job was written and renamed (file_name: its final name, code page 932).
  void AddPiece(const PieceJob& job, const Cp932String& file_name);

  // After the last piece: writes the recovery files into target (with its separator) under
  // SplitRecoveryNames(base), replacing a regular file of their names only when replace is set.
  // progress is asked whether to go on after every block; nullopt when the user cancelled (the
  // files begun are removed, the pieces stay). Throws FsError (the files begun are removed).
  std::optional<std::vector<WrittenRecoveryFile>> WriteFiles(const std::string& target,
                                                             const std::string& base, bool replace,
                                                             ProgressSink& progress);

 private:
  RecoveryCoding coding_;
  RecoveryDescription description_;
  uint64_t stream_offset_ = 0;
};

}  // namespace vornadel
