// The error list: the block a check appends to the details list, its rows, and the .err file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"

namespace vornadel {

// The seven lines of the block (UTF-8).
inline constexpr const char* kErrorListBanner = "☆★☆ エラーファイルリスト ☆★☆";
const std::vector<std::string>& ErrorListBlock();

// Row marks, each appended to the bare piece name.
inline constexpr const char* kMarkMissing = "  ―";   // missing file
inline constexpr const char* kMarkHeader = "  △";    // header error
inline constexpr const char* kMarkCrc = "  Ｘ";      // CRC error
inline constexpr const char* kMarkUnknown = "  ？";  // not a piece of this format

// Removes the previous block and its rows from the end of details. Without a banner line
// nothing is removed (a loaded list that lacks the block keeps all its lines).
void RemoveErrorListBlock(std::vector<std::string>& details);
// Appends the seven block lines.
void AppendErrorListBlock(std::vector<std::string>& details);

// The rows: every line after the empty line that follows the fourth legend line under the
// (last) banner. A list without a banner has no rows.
std::vector<std::string> ErrorListRows(const std::vector<std::string>& details);
// The piece names of the rows (each row without its last three characters: two blanks and the
// mark). Rows too short to hold a name are left out.
std::vector<std::string> ErrorListRowNames(const std::vector<std::string>& details);
bool HasErrorListRows(const std::vector<std::string>& details);

// The name a save dialog's choice is written to: ".err" added when the name has no extension.
std::string ErrorListFileName(const std::string& chosen_path);
// Writes every line converted to code page 932, each ended by CR LF, whole (WriteWholeFile: a
// full disk leaves what was under the name). replace: a file of that name is replaced;
// otherwise the name must hold nothing. Throws EncodingError before writing when a line cannot
// be represented, FsError on failure.
void SaveErrorList(const std::string& path, const std::vector<std::string>& details,
                   bool replace = true);
// Reads a saved list as UTF-8 lines. Throws FsError when it cannot be read, EncodingError when
// a line is not valid code page 932.
std::vector<std::string> LoadErrorList(const std::string& path);

// The first four lines of a saved list, by position. A value starts after the first " : ";
// a line that is missing or has no " : " gives no value. The size and the count run to the
// first blank, with "," removed; a text that is not a whole number throws ConversionError.
struct ErrorListHead {
  std::optional<std::string> folder;       // UTF-8, with a trailing separator
  std::optional<Cp932String> source_name;  // as a header holds it
  std::optional<int64_t> source_size;
  std::optional<int32_t> piece_count;
};
ErrorListHead ReadErrorListHead(const std::vector<std::string>& lines);

}  // namespace vornadel
