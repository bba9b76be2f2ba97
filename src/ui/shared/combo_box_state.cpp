/*
 * Moves a combo box's list, edit text and selected index to and from a ComboBoxState, and writes a
 * plain list with its text back into a box. SetComboBoxHistory builds a state whose index is the
 * entry equal to the text and hands it to ApplyComboBoxState, so both ways of filling a box keep
 * one order: list, then selection, then edit text.
 */
#include "shared/combo_box_state.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "shared/text_edges.h"

namespace vornadel {

void ApplyComboBoxState(QComboBox* box, const ComboBoxState& state) {
  {
    // The list is rebuilt as a whole; only the final edit text is announced.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& item : state.items) box->addItem(ToQ(item));
    // An out-of-range saved index, for example 5 with three items, selects nothing instead of
    // letting the box pick an entry.
    const bool valid = state.item_index >= 0 && state.item_index < box->count();
    box->setCurrentIndex(valid ? state.item_index : -1);
  }
  // Set after the selection and outside the blocker, so the box shows the state's text even where
  // it differs from the selected entry, and listeners hear only this change.
  box->setEditText(ToQ(state.text));
}

ComboBoxState ReadComboBoxState(const QComboBox* box) {
  ComboBoxState state;
  state.items = ComboBoxItems(box);
  state.text = FromQ(box->currentText());
  state.item_index = box->currentIndex();
  return state;
}

std::vector<std::string> ComboBoxItems(const QComboBox* box) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(box->count()));
  for (int i = 0; i < box->count(); ++i) items.push_back(FromQ(box->itemText(i)));
  return items;
}

void SetComboBoxHistory(QComboBox* box, const std::vector<std::string>& items,
                        const std::string& text) {
  ComboBoxState state;
  state.items = items;
  state.text = text;
  // Only the first equal entry counts: with items {"a/", "b/"} and text "b/" the index is 1, and a
  // text absent from the list gives -1.
  const auto match = std::find(items.begin(), items.end(), text);
  state.item_index = match == items.end() ? -1 : static_cast<int>(match - items.begin());
  ApplyComboBoxState(box, state);
}

}  // namespace vornadel
