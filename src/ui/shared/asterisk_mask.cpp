/*
 * Replaces the style's password mask character through a style sheet property.
 */
#include "shared/asterisk_mask.h"

#include <QLineEdit>

namespace vornadel {

void MaskWithAsterisks(QLineEdit* edit) {
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
}

}  // namespace vornadel
