// The pictures of the picture buttons, drawn at run time (no image files to ship) at every
// scale a screen may have.
#pragma once

#include <QColor>
#include <QIcon>

namespace vornadel {

// An arrow pointing right, filled with color.
QIcon RightArrowGlyph(const QColor& color);
// A diagonal cross drawn with color.
QIcon CrossGlyph(const QColor& color);

}  // namespace vornadel
