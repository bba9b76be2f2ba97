// The refusals that the tabs and the command line share when they check the inputs of a run,
// before anything is written (caption "エラー", warning icon).
#pragma once

namespace vornadel {

inline constexpr const char* kMissingInputText = "入力項目が足りません";
inline constexpr const char* kFileNotFoundText = "指定されたファイルは存在しません";
inline constexpr const char* kFolderNotFoundText = "指定されたフォルダは存在しません";
inline constexpr const char* kFolderNotMadeText = "指定したフォルダを作ることができません";
inline constexpr const char* kNotEnoughSpaceText = "残り容量が足りません";

}  // namespace vornadel
