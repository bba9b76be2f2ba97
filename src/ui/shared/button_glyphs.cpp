#include "shared/button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vornadel {

namespace {

constexpr int kGlyphSize = 16;

// The glyph drawn by draw in a square of kGlyphSize units, at 1, 2, 3 and 4 device pixels a
// unit: a screen of any scale gets a picture of its own pixels instead of a small one blown up.
template <typename Draw>
QIcon DrawnGlyph(Draw draw) {
  QIcon icon;
  for (const int scale : {1, 2, 3, 4}) {
    QPixmap pixmap(kGlyphSize * scale, kGlyphSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon RightArrowGlyph(const QColor& color) {
  return DrawnGlyph([&color](QPainter& painter) {
    // A shaft from the left edge and a head whose point touches the right edge.
    QPainterPath arrow;
    arrow.moveTo(1.5, 5.5);
    arrow.lineTo(8.5, 5.5);
    arrow.lineTo(8.5, 1.5);
    arrow.lineTo(14.5, 8.0);
    arrow.lineTo(8.5, 14.5);
    arrow.lineTo(8.5, 10.5);
    arrow.lineTo(1.5, 10.5);
    arrow.closeSubpath();
    painter.setPen(QPen(color.darker(140), 1.0));
    painter.setBrush(color);
    painter.drawPath(arrow);
  });
}

QIcon CrossGlyph(const QColor& color) {
  return DrawnGlyph([&color](QPainter& painter) {
    painter.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  });
}

}  // namespace vornadel
