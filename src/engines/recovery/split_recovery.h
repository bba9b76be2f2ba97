// The recovery files of a split: the coding chosen from the size plan before anything is
// written (so that their names are checked with the other outputs), each piece recorded as it
// is done, and the files made once the last piece is in.
//
// The parity is taken in two parts. While the pieces are written, every stored payload byte
// goes through the recorder, and those within the first band of their data shard ([0, W) of
// each shard) into the parity of that band. After the last piece that band is complete; the
// rest of each shard, [W, shard length), is read back from the pieces just written (still in
// the page cache for the most part) in the encoder's bands, shared between two processors where
// there are two (EncodeBandsInTurn). The unit CRC-32s are taken with the bands too, where each
// band holds whole units (else from every byte while the pieces are written). The files are the
// same as those of one pass over the finished pieces, and no byte is summed twice.
//
// A first band longer than the later ones was measured (1 GiB, 10 %): with pieces of 100 MiB
// (one parity shard) a first band of 48 MiB made the split no faster than one of 2 MiB, as
// updating parity that no longer stays in the processor's cache costs about what reading those
// bytes back from the page cache costs; with pieces of 300 KiB (23 parity shards) it took a
// third more processor time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sinks.h"
#include "common/translate.h"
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

// The title of the progress box while the recovery files are made after the last piece.
inline constexpr const char* kRecoveryWritingTitle = N_("リカバリファイルの作成中");

class SplitRecoveryRecorder {
 public:
  // band_memory: the parity memory of one band (0: kParityBandMemory); workers: of the pass
  // after the last piece (0: BandWorkersFor).
  explicit SplitRecoveryRecorder(const RecoveryCoding& coding, size_t band_memory = 0,
                                 int workers = 0);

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

  // The most memory a recorder of coding holds (band_memory as for the constructor) with two
  // workers after the last piece.
  static uint64_t MemoryFor(const RecoveryCoding& coding, size_t band_memory = 0);

 private:
  RecoveryCoding coding_;
  size_t band_memory_;
  int workers_;
  RecoveryDescription description_;
  uint64_t stream_offset_ = 0;              // of the next piece recorded
  uint64_t taken_ = 0;                      // stream bytes taken
  std::optional<RecoveryEncoder> encoder_;  // the first band, while the pieces are written
  std::vector<uint32_t> unit_crcs_;         // taken with the bands, or
  std::optional<UnitCrcRecorder> units_;    // taken from every byte in stream order
};

}  // namespace vornadel
