/*
 * Tests colour conversion, text measurement and the surface helpers. ToArgb turns a 0x00BBGGRR
 * colour plus an optional alpha into 0xAARRGGBB. MeasureText returns the rectangle some text
 * needs, or nothing. MakeSurface creates a premultiplied ARGB image that BeginSurfacePainting
 * opens for a QPainter. DrawText uses both to render GBK text, which the glyph test then inspects.
 */
#include "ui/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <limits>

#include "common/Gbk.h"
#include "common/GbkQString.h"

namespace qingli::ui {
namespace {

TEST(ToArgbTest, SwapsRedAndBlueAndNeverGivesFullAlpha) {
  struct Case {
    std::uint32_t colorref;
    std::optional<int> alpha;
    std::uint32_t argb;
  };
  // Alpha is capped at 254, so no alpha, 255 and 300 all give 0xFE, and −5 gives 0. The top byte
  // of the input (0xAB) is dropped. Red and blue swap, so 0x123456 becomes 0x563412.
  const Case cases[] = {
      {0x000000FF, std::nullopt, 0xFEFF0000},
      {0x000000FF, 255, 0xFEFF0000},
      {0x000000FF, 128, 0x80FF0000},
      {0x00FF0000, std::nullopt, 0xFE0000FF},
      {0x0000FF00, 0, 0x0000FF00},
      {0x00123456, 254, 0xFE563412},
      {0xAB123456, 1, 0x01563412},
      {0x00FFFFFF, 300, 0xFEFFFFFF},
      {0x00FFFFFF, -5, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToArgb(c.colorref, c.alpha), c.argb) << std::hex << c.colorref << " alpha " << c.alpha.value_or(-1);
  }
}

TEST(MeasureTextTest, LongerTextIsWiderAndAZeroWidthDoesNotWrap) {
  const std::optional<QFont> font = MakeFont("DejaVu Sans", 12, 0);
  ASSERT_TRUE(font);
  // A zero-width rectangle with no wrap flag measures the text on one line.
  const std::optional<QRectF> one = MeasureText(u"word", *font, QRectF(0, 0, 0, 0), 0);
  // Even with word wrap, a zero width leaves the three words on one line, so the height matches
  // the single word.
  const std::optional<QRectF> three = MeasureText(u"word word word", *font, QRectF(0, 0, 0, 0), Qt::TextWordWrap);
  ASSERT_TRUE(one && three);
  EXPECT_GT(one->width(), 0);
  EXPECT_GT(three->width(), 2 * one->width());
  EXPECT_DOUBLE_EQ(three->height(), one->height());

  // A 40-pixel width forces one word per line, giving three lines' height, less 1 for rounding.
  const std::optional<QRectF> wrapped = MeasureText(u"word word word", *font, QRectF(0, 0, 40, 0), Qt::TextWordWrap);
  ASSERT_TRUE(wrapped);
  EXPECT_GE(wrapped->height(), 3 * one->height() - 1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN width yields no measurement at all.
  EXPECT_FALSE(MeasureText(u"word", *font, QRectF(0, 0, nan, 10), 0));
}

TEST(SurfaceTest, StartsTransparentAndNeedsBothSides) {
  const QImage surface = MakeSurface(3, 2);
  ASSERT_EQ(surface.size(), QSize(3, 2));
  EXPECT_EQ(surface.format(), QImage::Format_ARGB32_Premultiplied);
  // A new surface starts as 0: transparent black.
  EXPECT_EQ(surface.pixel(2, 1), 0u);
  // A zero or negative side gives a null image.
  EXPECT_TRUE(MakeSurface(0, 5).isNull());
  EXPECT_TRUE(MakeSurface(5, -1).isNull());

  QImage none;
  QPainter painter;
  // A null image cannot be opened for painting.
  EXPECT_FALSE(BeginSurfacePainting(painter, none));
}

// Counts the pixels clearly darker than the white background.
int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return dark;
}

// Renders black text on a white 40 × 24 surface, with the text decoded from GBK by GbkToQString.
QImage DrawText(const std::string& gbk, const QFont& font) {
  QImage surface = MakeSurface(40, 24);
  surface.fill(Qt::white);
  QPainter painter;
  EXPECT_TRUE(BeginSurfacePainting(painter, surface));
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRectF(0, 0, 40, 24), Qt::AlignLeft | Qt::AlignTop, GbkToQString(gbk));
  painter.end();
  return surface;
}

TEST(TextDrawingTest, ChineseTextInSongtiDrawsItsGlyphs) {
  const std::optional<QFont> font = MakeFont(Gbk("宋体"), 16, 0);
  ASSERT_TRUE(font);
  const std::u16string text = ToWide(Gbk("青砾"));
  // Both characters must exist in the font, so the dark pixels below come from real glyphs.
  EXPECT_TRUE(QFontMetricsF(*font).inFontUcs4(text[0]) && QFontMetricsF(*font).inFontUcs4(text[1]));

  const QImage both = DrawText(Gbk("青砾"), *font);
  EXPECT_GT(DarkPixels(both), 60);
  // Two different glyphs, not two copies of a missing-glyph box.
  EXPECT_NE(DrawText(Gbk("青"), *font), DrawText(Gbk("砾"), *font));
}

}  // namespace
}  // namespace qingli::ui
