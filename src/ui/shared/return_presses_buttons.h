// Return (or Enter) on a focused push button or speed button presses it, as the Space bar does,
// in the main window and in the program's own dialogs alike.
#pragma once

class QWidget;

namespace vornadel {

// Every QPushButton and QToolButton inside root, as it is now.
void PressButtonsWithReturn(QWidget* root);

}  // namespace vornadel
