// What the start of a re-split derives from the tab's fields and lists (or the command line's
// arguments) before it calls ReSplitFile, and the texts of its refusals and notices.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/translate.h"
#include "format/log_information.h"
#include "format/piece_header.h"

namespace vornadel {

// Refusals of the start, in the order they are checked ("エラー"), the name question
// ("警告"), and the notices after the run.
inline constexpr const char kResplitNoSourceText[] = N_("指定された再分割ファイルは存在しません");
inline constexpr const char kResplitNothingChosenText[] =
    N_("再分割するファイルを選択してください");
inline constexpr const char kResplitSizeDiffersText[] =
    N_("以前のファイルとファイルサイズが異なります");
inline constexpr const char kResplitNameDiffersText[] =
    N_("以前の元ファイルとファイル名が違います。続けますか？");
inline constexpr const char kResplitFinishedText[] = N_("再分割が終了しました");
inline constexpr const char kResplitFailedText[] = N_("再分割に失敗しました");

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

// The sum of the payload lengths (last field) of plan rows, the bytes a re-split will read.
// Throws ConversionError or PlanRowError for a row ReSplitFile could not read either.
int64_t PlannedPayloadBytes(const std::vector<Cp932String>& plan_rows);

}  // namespace vornadel
