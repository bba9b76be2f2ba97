// Loading a divide log for a re-split: LogInfomation and the rows of the log's pieces, as plain
// data that the Re-split tab (or the command line) binds to its lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"

#include "format/log_information.h"

namespace vornadel {

// The first line of every divide log.
inline constexpr const char kDivideLogFirstLine[] = "DivideLog for Vornadel";

// One row of the list of a set's pieces (ListView1). Code page 932 bytes as the log holds them;
// names are kept whole and never used as paths here.
struct LogRow {
  Cp932String piece_name;    // "分割ファイル": the name the split made the piece under
  Cp932String changed_name;  // "変更後": the name given after the split, or "-"
  Cp932String details;       // "詳細" (hidden): "number,offset,length", the rest of the line
};

// Splits one "[SplitFiles]" line into a row: 'movie.003 > x7q2.003,4,300,100' gives
// 'movie.003' | 'x7q2.003' | '4,300,100'; 'movie.003,4,300,100' gives 'movie.003' | "-" |
// '4,300,100'. A line without "," gives an empty piece name, "-" and the whole line.
LogRow ParseSplitFilesLine(const Cp932String& line);

enum class LogLoadOutcome {
  kNoFile,   // no file at the path: the window keeps its lists and LogInfomation as they are
  kNotALog,  // the first line is not kDivideLogFirstLine: both lists empty, info reset
  kLoaded,   // read to the end
  kFailed,   // a number that could not be read or a file error: error_text is to be shown by
             // the general error report; rows and fields read before the failure are kept
};

struct LogLoadResult {
  LogLoadOutcome outcome = LogLoadOutcome::kNoFile;
  LogInfomation info;        // the new LogInfomation (reset unless kNoFile)
  std::vector<LogRow> rows;  // the new ListView1 rows, in the log's order
  std::string error_text;    // kFailed: UTF-8 text of the error
  // kLoaded: the text of status panel 1 for the target folder field ("TargetDriveFree : …").
  std::optional<std::string> free_space_text;
};

// The loading done when the log path field changes (Edit6Change), without the window: on every
// outcome but kNoFile the window replaces ListView1 with rows, empties ListView2 and replaces
// LogInfomation with info. target_folder_text is the text of the target folder field, used for
// the free-space line after a complete read.
LogLoadResult LoadDivideLog(const std::string& path, const std::string& target_folder_text);

// The same rules on the bytes of a log (everything after the file was opened). Never throws for
// the content: a bad number gives kFailed with rows and fields read so far. free_space_text is
// left empty.
LogLoadResult ParseDivideLog(const std::string& bytes);

// "TargetDriveFree : " + grouped free bytes + " Bytes" for the longest existing folder at the
// start of text, or "TargetDriveFree : ??? Bytes" when there is none.
std::string TargetDriveFreeText(const std::string& folder_text);

}  // namespace vornadel
