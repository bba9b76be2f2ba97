/*
 * Reads the box's list and edit text, lets the core RememberFolder update both, and writes them
 * back with the matching entry selected.
 */
#include "shared/remember_folder.h"

#include <QComboBox>
#include <vector>

#include "common/path_text.h"
#include "shared/combo_box_state.h"
#include "shared/text_edges.h"

namespace vornadel {

void RememberFolder(QComboBox* box, const std::string& folder, bool keep_position) {
  std::vector<std::string> items = ComboBoxItems(box);
  std::string text = FromQ(box->currentText());
  vornadel::RememberFolder(items, text, folder, keep_position);
  SetComboBoxHistory(box, items, text);
}

}  // namespace vornadel
