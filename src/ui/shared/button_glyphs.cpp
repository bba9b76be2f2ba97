#include "shared/button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vornadel {

namespace {

constexpr int kGlyphSize = 16;

QPixmap EmptyGlyph() {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QIcon RightArrowGlyph(const QColor& color) {
  QPixmap pixmap = EmptyGlyph();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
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
  return QIcon(pixmap);
}

QIcon CrossGlyph(const QColor& color) {
  QPixmap pixmap = EmptyGlyph();
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  return QIcon(pixmap);
}

}  // namespace vornadel
