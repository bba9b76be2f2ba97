// Editable combo boxes keep the text the user typed: no completion from their lists inside the
// field (a typed ".../movies" must never become ".../movies_old/" on its own), and Return adds
// nothing to a list (only RememberFolder changes a folder history).
#pragma once

class QComboBox;
class QWidget;

namespace vornadel {

void KeepTypedText(QComboBox* box);
// The same for every editable combo box inside root.
void KeepTypedTextInAll(QWidget* root);

}  // namespace vornadel
