#include "shared/combo_box_state.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "shared/text_edges.h"

namespace vornadel {

void ApplyComboBox(QComboBox* box, const ComboBoxState& state) {
  // Filling the box is not a change the user made: its change handlers stay quiet.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& item : state.items) box->addItem(ToQ(item));
  box->setCurrentIndex(state.item_index < box->count() ? state.item_index : -1);
  if (box->isEditable()) box->setEditText(ToQ(state.text));
}

ComboBoxState CollectComboBox(const QComboBox* box) {
  ComboBoxState state;
  for (int i = 0; i < box->count(); ++i) state.items.push_back(FromQ(box->itemText(i)));
  state.text = FromQ(box->currentText());
  state.item_index = box->currentIndex();
  return state;
}

}  // namespace vornadel
