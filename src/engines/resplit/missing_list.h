// The missing-list parser: turns the lines of an error list, a list of download addresses or
// short forms such as 'movie003-007.bmp' into piece names, and picks the rows of the log list
// that those names select. All texts are code page 932 bytes; a double-byte character is one
// character and never a marker.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/translate.h"
#include "format/divide_log_reader.h"

namespace vornadel {

// Shown when a missing list is chosen before a divide log was loaded (caption "エラー").
inline constexpr const char kLoadLogFirstMessage[] =
    N_("ログファイルを読込んでから指定してください");

// The most names one range item yields: the length of the longest suffix sequence.
inline constexpr size_t kMaxRangeNames = 17576;

// The most names a missing list may yield, repeats included: a set never has more pieces. A
// list that would name more is refused as a whole, so that a few kilobytes of ranges cannot cost
// minutes and gigabytes.
inline constexpr size_t kMaxListNames = kMaxRangeNames;
// The longest line of a missing list: kMaxListNames names of the longest file name (255 bytes),
// each with its separator. A longer line is refused before it is held whole.
inline constexpr size_t kMaxListLineBytes = kMaxListNames * 256;
// Refusals of a missing list (caption "エラー"); nothing is selected.
inline constexpr const char kListTooManyNamesMessage[] =
    N_("リストのファイル名が多すぎます（1 つのセットは 17,576 個までです）");
inline constexpr const char kListLineTooLongMessage[] = N_("リストの行が長すぎます");

// Appends to names the piece names found in one line. Stops as soon as names holds more than
// kMaxListNames names, so that the work stays bounded whatever the line holds.
void ParseMissingLine(const std::string& line, std::vector<std::string>& names);

// Appends the names of one range item: base + counter + extension for every counter from start
// to end. Ends after kMaxRangeNames names, or when the counter has no successor (past "z99" or
// "zzz", a counter of one or two characters whose carry runs past its first character, or a
// counter character that is not an ASCII digit or letter). A range whose names would be longer
// than a file name can be (255 bytes) gives the single name base + start + extension. Also ends
// once names holds more than kMaxListNames names.
void ExpandRange(const std::string& base, const std::string& start, const std::string& end,
                 const std::string& extension, std::vector<std::string>& names);

// Every name of a missing list's bytes (read by the rules of the program's text files).
std::vector<std::string> ParseMissingList(const std::string& bytes);

// The indices (ascending) of the log rows whose piece name or changed name equals one of the
// names byte for byte. Empty names select nothing.
std::vector<size_t> MatchMissingNames(const std::vector<LogRow>& rows,
                                      const std::vector<std::string>& names);

struct MissingListResult {
  // Refused: show refusal in an "エラー" box, empty the field, select nothing. kLoadLogFirstMessage
  // when no log is loaded, kListTooManyNamesMessage or kListLineTooLongMessage for a list that
  // names more than a set can hold.
  bool refused = false;
  const char* refusal = nullptr;
  std::vector<size_t> selected;  // rows to select (in addition to those already selected)
};

// The change of the missing-list field (Edit12Change) without the window. An empty path selects
// nothing and shows nothing. A file that cannot be read, or that is not a regular file, throws
// FsError (nothing selected).
MissingListResult ApplyMissingList(const std::string& path, const std::vector<LogRow>& rows);

}  // namespace vornadel
