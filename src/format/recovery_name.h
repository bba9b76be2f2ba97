// Names of recovery files: base + ".r" + number (two digits at least) + "_.vrec", as
// "movie.r01_.vrec". No piece, divide log, CRC32 list or error list of any set can have one:
//   - a plain piece ends in "." and a three-character suffix; ".vrec" has four characters;
//   - a disguised piece is base + suffix + extension, the extension running from the name's last
//     "." on, so the three characters before that "." are its suffix: letters and digits, never
//     the "_" that comes before ".vrec" here;
//   - divide logs, CRC32 lists and error lists end in ".log", ".crc" and ".err".
// The same holds with case ignored, so the names stay apart on a file system that ignores case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornadel {

inline constexpr std::string_view kRecoveryExtension = ".vrec";

// The name of recovery file `number` (from 1) of the set with this base. The base's bytes are
// kept as they are (UTF-8 or code page 932: the added characters are ASCII).
std::string RecoveryFileName(std::string_view base, int number);

// The number of a recovery file name made for base; nullopt when name is not one.
std::optional<int> RecoveryFileNumber(std::string_view name, std::string_view base);

}  // namespace vornadel
