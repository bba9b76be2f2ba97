// The picture buttons' glyphs at the scales of a screen: a picture of the screen's own pixels,
// not a 16-pixel one blown up.
#include "shared/button_glyphs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace vornadel {
namespace {

TEST(ButtonGlyphsTest, EachScaleGetsAPictureOfItsOwnPixels) {
  for (const QIcon& icon : {RightArrowGlyph(Qt::blue), CrossGlyph(Qt::red)}) {
    for (const qreal scale : {1.0, 2.0, 3.0}) {
      SCOPED_TRACE(scale);
      const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
      EXPECT_EQ(pixmap.size(), QSize(16, 16) * scale);
      EXPECT_EQ(pixmap.devicePixelRatio(), scale);
      // Drawn, not empty: the middle of both glyphs is painted.
      const QImage image = pixmap.toImage();
      EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
    }
  }
}

}  // namespace
}  // namespace vornadel
