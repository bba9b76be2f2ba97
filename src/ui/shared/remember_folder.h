// RememberFolder on a folder-history combo box: the core rule (common/path_text.h) applied to the
// box's list and edit text.
#pragma once

#include <string>

class QComboBox;

namespace vornadel {

// Puts folder (UTF-8, ending with the separator) at the head of the box's history and, where the
// rule says so, into its edit text. keep_position is the ReName variant.
void RememberFolder(QComboBox* box, const std::string& folder, bool keep_position = false);

}  // namespace vornadel
