// The CRC32 list file, base + ".crc".
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/sinks.h"
#include "format/crc32.h"

namespace vornadel {

// The CRC-32 and the size of a whole file.
struct FileSum {
  uint32_t crc32 = kCrc32Init;
  uint64_t size = 0;
};

// When a split or a re-split writes its CRC32 list: the setting " CRC32リストの作成 " (RadioGroup1,
// whose item index is the value; -1 when no item is chosen) or vornadel-cli's --crc32.
enum class Crc32ListMode {
  kNone = -1,      // no item chosen: no list
  kAutomatic = 0,  // "自動で作成する"
  kAsk = 1,        // "ダイアログで確認する"
  kNever = 2,      // "作成しない"
};

// True for the modes that write the list (kAutomatic) or offer it (kAsk).
inline bool Crc32ListOffered(Crc32ListMode mode) {
  return mode == Crc32ListMode::kAutomatic || mode == Crc32ListMode::kAsk;
}

// The sums of files as they were written, by file name (UTF-8).
using FileSums = std::unordered_map<std::string, FileSum>;

// folder ends with the separator; list_name and names are UTF-8 file names; the lines written
// are code page 932. Returns false (and writes nothing) when cancelled in the progress sink.
// replace: a regular file of that name is replaced; otherwise the list is created only when
// nothing is under the name. The list takes its name only when it was written whole
// (WriteWholeFile); a failure leaves what was there, and the FsError names the list.
// A name found in known takes its sum from there (the pieces just written); every other file is
// read once to compute it.
bool WriteCrc32List(const std::string& folder, const std::string& list_name,
                    const std::vector<std::string>& names, ProgressSink& progress,
                    bool replace = true, const FileSums& known = {});

}  // namespace vornadel
