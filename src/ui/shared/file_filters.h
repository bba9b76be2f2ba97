// Filters of the file-open dialogs that more than one tab uses (PrepareOpenDialog: description
// and pattern pairs joined by "|").
// The descriptions are translated where the dialog is shown (QtFilterText).
#pragma once

#include "common/translate.h"

namespace vornadel {

inline constexpr const char* kAllFilesFilter = N_("すべてのファイル(*.*)|*.*");

}  // namespace vornadel
