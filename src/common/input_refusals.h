// The refusals that the tabs and the command line share when they check the inputs of a run,
// before anything is written (caption "エラー", warning icon). Translated where they are shown.
#pragma once

#include "common/translate.h"

namespace vornadel {

inline constexpr const char* kMissingInputText = N_("入力項目が足りません");
inline constexpr const char* kFileNotFoundText = N_("指定されたファイルは存在しません");
inline constexpr const char* kFolderNotFoundText = N_("指定されたフォルダは存在しません");
inline constexpr const char* kFolderNotMadeText = N_("指定したフォルダを作ることができません");
inline constexpr const char* kNotEnoughSpaceText = N_("残り容量が足りません");

}  // namespace vornadel
