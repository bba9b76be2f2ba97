// The inputs of a re-split that the Re-split tab derives from its fields and lists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "engines/log_information.h"
#include "format/piece_header.h"

namespace vornadel::cli {

// The target folder proposed for a source path: its folder part with a trailing separator.
std::string SuggestedTargetFolder(const std::string& source_path);

// The header template: source name, size and whole-file CRC-16 from the log, the piece count
// from the number of the log's rows, everything else 0 or empty.
Header HeaderTemplate(const LogInfomation& info, size_t row_count);

// The plan rows sorted ascending without regard to case, each row once.
std::vector<Cp932String> SortedPlanRows(const std::vector<Cp932String>& rows);

// The CRC32 list name of a set from the name of its first piece: ".000" and
// ".aaa" (any case) pieces drop their extension, disguised pieces drop the extension and the
// three characters before it; then ".crc" is appended ('movie.000', 'movie.aaa' and
// 'movie000.jpg' all give 'movie.crc'). UTF-8, a plain file name. Throws EncodingError for a
// name that is not code page 932, FsError when no file name is left.
std::string Crc32ListNameOfSet(const Cp932String& first_piece_name);

// The extension of a piece name from its last ".", as UTF-8; "" without a dot.
std::string PieceExtension(const Cp932String& piece_name);

}  // namespace vornadel::cli
