// The recovery files of a split: the coding chosen from the size plan before anything is
// written (so that their names are checked with the other outputs), each piece recorded as it
// is done, and the files made once the last piece is in.
//
// The parity is taken in two parts. While the pieces are written, every stored payload byte
// goes through the recorder: all of them into the unit CRC-32s, and those within the first
// stretch of their data shard ([0, B0) of each shard) into the first band of the parity, with
// B0 as long as kSplitRecoveryMemory allows. After the last piece that band is complete; the
// rest of each shard, [B0, shard length), is read back from the pieces just written (still in
// the page cache for the most part) in the encoder's usual small bands. The files are the same
// as those of one pass over the finished pieces; reading the set back costs a split about as
// much as writing it, so the longer the first band, the less of that is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "engines/pieces/piece_writer.h"
#include "engines/recovery/recovery_encoder.h"
#include "engines/recovery/unit_crcs.h"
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

// The memory the recovery data holds while the pieces are written, from the first piece to the
// last: the unit CRCs, the coding tables and, with all the rest, the parity of the first band.
// With the program and its blocks (about 9 MiB) the split stays below 64 MiB at any set size;
// afterwards the first band's memory is given back before the later bands take theirs.
inline constexpr size_t kSplitRecoveryMemory = size_t{48} << 20;

// B0: the bytes of each data shard whose parity the split takes while it writes the pieces
// (first_band_memory: the parity memory of that band; 0: what kSplitRecoveryMemory leaves).
uint64_t SplitFirstBand(const RecoveryCoding& coding, size_t first_band_memory = 0);

class SplitRecoveryRecorder {
 public:
  // first_band_memory as for SplitFirstBand.
  explicit SplitRecoveryRecorder(const RecoveryCoding& coding, size_t first_band_memory = 0);

  // The stored payload bytes of the stream, in stream order, as the pieces are written
  // (PieceJob::on_stored).
  void Take(const uint8_t* data, size_t n);

  // After piece job was written and renamed (file_name: its final name, code page 932).
  void AddPiece(const PieceJob& job, const Cp932String& file_name);

  // After the last piece: writes the recovery files into target (with its separator) under
  // SplitRecoveryNames(base), replacing a regular file of their names only when replace is set.
  // progress is asked whether to go on after every block read back; nullopt when the user
  // cancelled (the files begun are removed, the pieces stay). Throws FsError (the files begun
  // are removed).
  std::optional<std::vector<WrittenRecoveryFile>> WriteFiles(const std::string& target,
                                                             const std::string& base, bool replace,
                                                             ProgressSink& progress);

  // The most memory a recorder of coding holds (first_band_memory as for the constructor).
  static uint64_t MemoryFor(const RecoveryCoding& coding, size_t first_band_memory = 0);

 private:
  RecoveryCoding coding_;
  RecoveryDescription description_;
  uint64_t stream_offset_ = 0;  // of the next piece recorded
  uint64_t taken_ = 0;          // stream bytes taken
  RecoveryEncoder encoder_;     // the first band while the pieces are written, then the rest
  UnitCrcRecorder units_;
};

}  // namespace vornadel
