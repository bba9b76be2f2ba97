// When a file was made (its birth time), where the file system keeps it: a file made later that
// got the number of a removed one, and so its identity (file.h), has another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/file.h"

namespace vornadel {

// In nanoseconds since the epoch; nullopt where the file system keeps no birth times.
std::optional<int64_t> BirthTimeOf(const File& file);
// The same of the entry under path, a symbolic link not followed; nullopt when none is there.
std::optional<int64_t> EntryBirthTime(const std::string& path);

}  // namespace vornadel
