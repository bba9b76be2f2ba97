#include "shared/combo_box_state.h"

#include <QComboBox>

#include "shared/text_edges.h"

namespace vornadel {

void ApplyComboBoxState(QComboBox* box, const ComboBoxState& state) {
  box->clear();
  for (const std::string& item : state.items) box->addItem(ToQ(item));
  const int count = static_cast<int>(state.items.size());
  box->setCurrentIndex(state.item_index >= 0 && state.item_index < count ? state.item_index : -1);
  box->setEditText(ToQ(state.text));
}

ComboBoxState CollectComboBoxState(const QComboBox* box) {
  ComboBoxState state;
  for (int i = 0; i < box->count(); ++i) state.items.push_back(FromQ(box->itemText(i)));
  state.text = FromQ(box->currentText());
  state.item_index = box->currentIndex();
  return state;
}

}  // namespace vornadel
