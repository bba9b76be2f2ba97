// Filters of the file-open dialogs that more than one tab uses (PrepareOpenDialog: description
// and pattern pairs joined by "|").
#pragma once

namespace vornadel {

inline constexpr const char* kAllFilesFilter = "すべてのファイル(*.*)|*.*";

}  // namespace vornadel
