// SplitFile: cuts one source file into a split set (pieces, divide log, CRC32 list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/sinks.h"
#include "format/crc32_list.h"

namespace vornadel {

// Piece-size bounds the engine accepts, in bytes: 1 KB to 2,097,151 KB.
inline constexpr int64_t kMinSplitBound = 1024;
inline constexpr int64_t kMaxSplitBound = int64_t{2097151} * 1024;

// The most pieces a set can have: "000" … "z99" (3,600) or "aaa" … "zzz" (17,576).
inline constexpr int64_t kMaxNumericPieces = 3600;
inline constexpr int64_t kMaxLetterPieces = 17576;

// How many random names the renaming of one piece draws before giving up: it then throws the
// FsError of the last failed rename (a name that was already taken counts as EEXIST). A rename
// fails again and again when, say, the new name is too long for the file system.
inline constexpr int kMaxRenameTries = 1000;

// Uniform random integer in 0 … bound - 1 (bound >= 1). Seeded from the clock by default;
// tests inject a scripted or seeded one.
using RandomBelow = std::function<uint64_t(uint64_t bound)>;

// A random source seeded from the clock (a new seed for every call of MakeClockRandom).
RandomBelow MakeClockRandom();
// A reproducible random source for tests and tools.
RandomBelow MakeSeededRandom(uint64_t seed);

// The piece sizes of a split. Every piece but the last is between the smaller bound and the
// larger bound minus one byte (exactly the bound when both are equal); the last holds the rest.
// Only the first `keep` sizes are stored (a set never has more pieces than its suffixes
// allow); count is the full number of pieces, which every header carries.
struct SizePlan {
  int64_t count = 0;
  std::vector<uint32_t> sizes;  // the first min(count, keep) sizes, in piece order
};

// Pure: draws the plan for a source of source_size bytes. Bounds must be valid (see
// ValidateSplitBounds). keep limits how many sizes are stored.
SizePlan BuildSizePlan(int64_t source_size, int64_t bound_a, int64_t bound_b,
                       const RandomBelow& random, int64_t keep = kMaxLetterPieces);

// Thrown before anything is touched when an input cannot describe a split (a bound outside
// 1 KB … 2,097,151 KB, a first suffix other than "000"/"aaa", a rename length other than 0 or
// 4 … 8). what() is a UTF-8 text for a message box.
class SplitInputError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws SplitInputError for a recovery percent outside 0 … 100, and, when recovery files are
// asked for, for a disguising extension ending in ".vrec" (in any case): a piece of that name,
// renamed, could be taken for a recovery file.
void ValidateRecoveryInputs(int percent, const std::string& extension);

// Throws SplitInputError when a bound is outside kMinSplitBound … kMaxSplitBound.
void ValidateSplitBounds(int64_t bound_a, int64_t bound_b);

// Throws SplitInputError, naming the text, for a name (UTF-8) that a restore would read as a
// path (NameReadsAsPath): the split checks its source name, its base and the piece names made
// from them, and a front end may check them before it creates any folder.
void RefusePathLikeName(const std::string& name);

// The inputs of a split, in the order of the Split tab. Paths, base, extension, prefix and
// suffix are UTF-8; question and answer are code page 932 bytes.
struct SplitParams {
  std::string source_path;
  std::string target_folder;  // ends with the separator
  std::string base;
  std::string extension;             // "" or a disguising extension with its dot (".jpg")
  std::string first_suffix = "000";  // "000" or "aaa"
  int64_t size_bound_a = 0;          // bytes; either bound may be the larger
  int64_t size_bound_b = 0;
  std::vector<std::string> camouflage_images;  // full paths, sorted; empty: no camouflage
  uint8_t rename_length = 0;                   // 0, or 4 … 8
  std::string rename_prefix;
  std::string rename_suffix;
  Cp932String question;  // empty: no password
  Cp932String answer;
  bool ask_before_overwrite = false;
  bool log_only = false;
  std::string log_folder;  // ends with the separator; the target folder or the settings folder
  Crc32ListMode crc32_list_mode = Crc32ListMode::kNever;
  // Recovery data in percent of the source size (0 none, else 1 … 100): recovery files written
  // beside the pieces after the last one, listed in the CRC32 list like the pieces.
  int recovery_percent = 0;

  // Test seam: the random source for the size plan and the random names. Empty: seeded from
  // the clock at the start of the call.
  RandomBelow random;
  // Test seam: bytes per streamed block (0: the default of 512 KiB).
  size_t block_size = 0;
  // Test seam: the parity memory of one band of the recovery data (0: kParityBandMemory), so
  // that small sets have several bands too, and the workers of the pass over the bands after
  // the first (0: BandWorkersFor).
  size_t recovery_band_memory = 0;
  int recovery_workers = 0;
};

struct SplitResult {
  uint8_t result = 1;          // 0 every piece and the whole log written; 1 stopped early
  int64_t piece_count = 0;     // number of entries of the size plan
  int64_t pieces_written = 0;  // pieces (or, in log-only mode, log rows) completed
  // The user cancelled (result 1): while the pieces were written, or while the recovery files
  // were made after them (the pieces and the complete log stay; no recovery file is left).
  bool cancelled = false;
  // Final names of the pieces written (UTF-8), sorted without regard to case.
  std::vector<std::string> names;
};

// Runs the split. Reports through progress and messages only. Throws SplitInputError for
// invalid inputs, EncodingError for a name that code page 932 cannot hold (both before anything
// is written), FsError for a failure of the file system (after finishing the progress box and
// closing the source and the log; a piece cut short is removed, the log keeps the rows of the
// pieces completed). Before anything is written it refuses, with an error box and result 1,
// outputs that are the source or a camouflage image (same device and inode, whatever the
// names), symbolic links or folders, and pieces under the name of the log or the CRC32 list.
// Recovery files are outputs like the pieces: checked alike, replaced only as pieces are. Their
// parity is begun from the pieces' bytes as they are written, the files are made after the log
// is complete; a cancel while they are made removes the ones begun.
SplitResult SplitFile(const SplitParams& params, ProgressSink& progress, MessageSink& messages);

}  // namespace vornadel
