// A combo box and the settings record's picture of it (list, edit text, selected entry).
#pragma once

#include "settings/settings.h"

class QComboBox;

namespace vornadel {

// Replaces the box's list with the state's items, selects its entry (or none) and puts its text
// into the edit field.
void ApplyComboBoxState(QComboBox* box, const ComboBoxState& state);
// The box's list, edit text and selected entry.
ComboBoxState CollectComboBoxState(const QComboBox* box);

}  // namespace vornadel
