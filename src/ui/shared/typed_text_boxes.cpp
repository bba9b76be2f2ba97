#include "shared/typed_text_boxes.h"

#include <QComboBox>
#include <QWidget>

namespace vornadel {

void KeepTypedText(QComboBox* box) {
  if (!box->isEditable()) return;
  // The list stays reachable through the drop-down button; the field holds what was typed.
  box->setCompleter(nullptr);
  box->setInsertPolicy(QComboBox::NoInsert);
}

void KeepTypedTextInAll(QWidget* root) {
  for (QComboBox* box : root->findChildren<QComboBox*>()) KeepTypedText(box);
}

}  // namespace vornadel
