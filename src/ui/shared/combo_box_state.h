// A combo box and the settings record's ComboBoxState (its list, edit text and selected entry),
// and the write-back of a folder history that the core updated on a plain list.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

class QComboBox;

namespace vornadel {

// Puts the list, the selected entry and then the edit text into the box; an index of -1
// selects nothing and leaves the edit text as the state says.
void ApplyComboBoxState(QComboBox* box, const ComboBoxState& state);
ComboBoxState ReadComboBoxState(const QComboBox* box);

// The box's list as plain texts, top entry first.
std::vector<std::string> ComboBoxItems(const QComboBox* box);
// Replaces the box's list with items and its edit text with text; the entry equal to text, if
// any, becomes the selected one.
void SetComboBoxHistory(QComboBox* box, const std::vector<std::string>& items,
                        const std::string& text);

}  // namespace vornadel
