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
