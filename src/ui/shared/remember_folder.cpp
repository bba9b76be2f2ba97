#include "shared/remember_folder.h"

#include <QComboBox>
#include <vector>

#include "common/path_text.h"
#include "shared/text_edges.h"

namespace vornadel {

void RememberFolder(QComboBox* box, const std::string& folder, bool keep_position) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(FromQ(box->itemText(i)));
  std::string text = FromQ(box->currentText());
  vornadel::RememberFolder(items, text, folder, keep_position);
  box->clear();
  for (const std::string& item : items) box->addItem(ToQ(item));
  box->setEditText(ToQ(text));
}

}  // namespace vornadel
