// The CRC32 list file, base + ".crc".
#pragma once

#include <string>
#include <vector>

#include "common/sinks.h"

namespace vornadel {

// folder ends with the separator; list_name and names are UTF-8 file names; the lines written
// are code page 932. Returns false (and writes nothing) when cancelled in the progress sink.
// replace: a regular file of that name is replaced; otherwise the list is created only when
// nothing is under the name. A list whose writing failed is removed, and the FsError says so.
bool WriteCrc32List(const std::string& folder, const std::string& list_name,
                    const std::vector<std::string>& names, ProgressSink& progress,
                    bool replace = true);

}  // namespace vornadel
