// A combo box and the settings record's ComboBoxState (its list, edit text and selected entry).
#pragma once

#include "settings/settings.h"

class QComboBox;

namespace vornadel {

// Puts the list, then the selected entry, then the edit text into the box (an edit text that is
// not the selected entry stands in the edit field, as "[LastMin]" puts it there).
void ApplyComboBox(QComboBox* box, const ComboBoxState& state);
// Reads the box back: its list, its edit text (the selected entry's text for a drop-down list)
// and its selected entry.
ComboBoxState CollectComboBox(const QComboBox* box);

}  // namespace vornadel
