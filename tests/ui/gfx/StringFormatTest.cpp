/*
 * Exercises text layout and drawing: StringFormatObject builds StringFormat values, and the
 * fixture lays text out both by painting it with DrawFormattedText and by measuring it with
 * MeasureFormattedText or MeasureCharacterRange. Draw and Measure share one font, so pixel results
 * and measured rectangles describe the same layout. Ink finds the box of every pixel with any
 * alpha, and InkInside compares that box with a measured rectangle, allowing one pixel of slack.
 * The tests cover hotkey prefixes, alignment, wrapping, line limits, trailing spaces, ellipsis
 * trimming, character ranges, tab stops and unusable layouts.
 */
#include "ui/gfx/StringFormat.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <limits>

#include "common/Gbk.h"
#include "ui/gfx/Graphics.h"

namespace qingli::ui {
namespace {

class StringFormatTest : public ::testing::Test {
 protected:
  // Paints the text in black onto a new surface (200 by 60 unless given) and returns it. Comparing
  // two results with == compares every pixel. A failed BeginSurfacePainting only marks the test
  // failed; the image is still returned.
  QImage Draw(const std::u16string& text, const QRectF& layout, const StringFormat& format,
              QSize size = QSize(200, 60)) const {
    QImage image = MakeSurface(size.width(), size.height());
    QPainter painter;
    EXPECT_TRUE(BeginSurfacePainting(painter, image));
    DrawFormattedText(painter, text, font_, layout, format, Qt::black);
    // Painting is ended before the image is returned, so the pixels are complete when read.
    painter.end();
    return image;
  }

  QRectF Measure(const std::u16string& text, const QRectF& layout, const StringFormat& format) const {
    return MeasureFormattedText(text, font_, layout, format);
  }

  // One line's height, from text with both an ascender and a descender. The tests treat a zero
  // width or height as no limit, so this is never clipped.
  qreal LineHeight() const { return Measure(u"Hg", QRectF(0, 0, 0, 0), {}).height(); }

  // Every fixture draw and measure uses this one font (size 16, style 0); the result of MakeFont
  // is dereferenced as it comes.
  QFont font_ = *MakeFont("DejaVu Sans", 16, 0);
};

// The box of the pixels with any ink; null when there are none.
QRect Ink(const QImage& image, QRect area = QRect()) {
  // A null area means the whole image.
  if (area.isNull()) area = image.rect();
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Any alpha above 0 counts, so faint anti-aliased edges widen the box. Uniting a null QRect
      // with a pixel gives that pixel.
      if (image.pixelColor(x, y).alpha() > 0) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// Whether the ink lies in the rectangle, give or take a pixel of anti-aliasing.
bool InkInside(const QRect& ink, const QRectF& rect) {
  // ink.right() + 1 is the pixel box's exclusive edge, compared with the rectangle's edge plus one
  // pixel. For example, a rectangle ending at 50.0 still accepts ink whose last column is 50.
  return ink.left() >= rect.left() - 1 && ink.right() + 1 <= rect.right() + 1 && ink.top() >= rect.top() - 1 &&
         ink.bottom() + 1 <= rect.bottom() + 1;
}

// Create answers 1, and each setter answers the value now held. A value it does not know leaves
// the setting as it was.
TEST(StringFormatObjectTest, BuildsAValueAndRefusesUnknownSettings) {
  StringFormatObject builder;
  EXPECT_EQ(builder.Create(kFormatNoWrap, 0, false), 1);
  EXPECT_EQ(builder.Align(kAlignCenter), kAlignCenter);
  EXPECT_EQ(builder.Trimming(kTrimmingEllipsisCharacter), kTrimmingEllipsisCharacter);
  EXPECT_EQ(builder.HotkeyPrefix(kHotkeyShow), kHotkeyShow);
  // 9 is not an alignment, so the kept kAlignCenter comes back.
  EXPECT_EQ(builder.Align(9), kAlignCenter);
  EXPECT_EQ(builder.Trimming(-1), kTrimmingEllipsisCharacter);
  EXPECT_EQ(builder.Flags(), kFormatNoWrap);
  EXPECT_EQ(builder.Handle(), (StringFormat{.flags = kFormatNoWrap,
                                            .align = kAlignCenter,
                                            .trimming = kTrimmingEllipsisCharacter,
                                            .hotkeyPrefix = kHotkeyShow}));
  // Creating again keeps only the new flags and resets alignment, trimming and prefix to their
  // defaults.
  builder.Create(kFormatLineLimit);
  EXPECT_EQ(builder.Handle(), StringFormat{.flags = kFormatLineLimit});
}

TEST_F(StringFormatTest, HotkeyPrefixHidesTheAmpersandAndUnderlinesTheNextCharacter) {
  const QRectF layout(0, 0, 200, 40);
  const QImage plain = Draw(u"File", layout, {});
  const QImage shown = Draw(u"&File", layout, {.hotkeyPrefix = kHotkeyShow});
  // Hide removes the ampersand and draws no underline, so the image matches plain "File" pixel for
  // pixel.
  EXPECT_EQ(Draw(u"&File", layout, {.hotkeyPrefix = kHotkeyHide}), plain);
  // Show measures the same width as without the ampersand. The default format draws the '&' as a
  // glyph, which widens the text by more than 5 pixels.
  EXPECT_DOUBLE_EQ(Measure(u"&File", layout, {.hotkeyPrefix = kHotkeyShow}).width(),
                   Measure(u"File", layout, {}).width());
  EXPECT_GT(Measure(u"&File", layout, {}).width(), Measure(u"File", layout, {}).width() + 5);

  // The underline: ink below the text's own, under the "F" (index 1 of the text as given) only.
  const QRect plainInk = Ink(plain);
  // A strip from the row under plain text's lowest ink to the layout's bottom. Plain text has no
  // ink there, so any ink in it belongs to the underline.
  const QRect below(0, plainInk.bottom() + 1, 200, 40 - plainInk.bottom() - 1);
  const QRect underline = Ink(shown, below);
  ASSERT_FALSE(underline.isNull());
  // Index 1 is the "F" of "&File": ranges count the text as given, ampersand included.
  const QRectF f = MeasureCharacterRange(u"&File", font_, layout, {.hotkeyPrefix = kHotkeyShow}, 1, 1);
  EXPECT_GE(underline.left(), f.left() - 1);
  EXPECT_LE(underline.right(), f.right() + 1);
  EXPECT_TRUE(Ink(plain, below).isNull());

  // "&&" is one "&".
  EXPECT_EQ(Draw(u"A&&B", layout, {.hotkeyPrefix = kHotkeyShow}), Draw(u"A&B", layout, {}));
  // With Show, "&&" is one literal ampersand, in both pixels and measure.
  EXPECT_EQ(Measure(u"A&&B", layout, {.hotkeyPrefix = kHotkeyShow}), Measure(u"A&B", layout, {}));
}

TEST_F(StringFormatTest, DrawnGlyphsLieInTheMeasuredRectangleForEveryAlignment) {
  // Latin and Chinese glyphs together, the Chinese part passed through Gbk and ToWide.
  const std::u16string text = u"Qingli " + ToWide(Gbk("青砾资源"));
  const QRectF layout(10, 5, 180, 50);
  struct Case {
    int align;
    int lineAlign;
  };
  // Each case uses one value for both axes. The expected positions scale the free space by align /
  // 2, so near, center and far must act as 0, 1 and 2. For example, a measured width of 120 in a
  // 180-wide layout at left 10 gives 40 for center and 70 for far.
  for (const Case& c : {Case{kAlignNear, kAlignNear}, Case{kAlignCenter, kAlignCenter}, Case{kAlignFar, kAlignFar}}) {
    const StringFormat format{.align = c.align, .lineAlign = c.lineAlign};
    const QRectF measured = Measure(text, layout, format);
    const QRect ink = Ink(Draw(text, layout, format));
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(InkInside(ink, measured)) << "align " << c.align;
    // The ink spans the measured width to within 4 pixels, so the measured rectangle is not much
    // wider than what is drawn.
    EXPECT_GE(ink.width(), measured.width() - 4) << "align " << c.align;
    const qreal expectedLeft = layout.left() + (layout.width() - measured.width()) * c.align / 2;
    const qreal expectedTop = layout.top() + (layout.height() - measured.height()) * c.lineAlign / 2;
    EXPECT_NEAR(measured.left(), expectedLeft, 0.01) << "align " << c.align;
    EXPECT_NEAR(measured.top(), expectedTop, 0.01) << "align " << c.align;
  }
}

TEST_F(StringFormatTest, WrapsAtWordsUnlessNoWrap) {
  const qreal line = LineHeight();
  const std::u16string text = u"word word word word";
  const QRectF narrow(0, 0, 90, 0);
  // NoWrap with NoClip and no trimming keeps all four words on one line, wider than the 90-pixel
  // layout.
  const QRectF oneLine = Measure(text, narrow, {.flags = kFormatNoWrap | kFormatNoClip, .trimming = kTrimmingNone});
  EXPECT_DOUBLE_EQ(oneLine.height(), line);
  EXPECT_GT(oneLine.width(), 90);

  // The default format wraps, and exactly two lines means two words fit in 90 pixels.
  const QRectF wrapped = Measure(text, narrow, {});
  EXPECT_DOUBLE_EQ(wrapped.height(), 2 * line);
  EXPECT_LE(wrapped.width(), 90);
  // The third word starts the second line.
  const QRectF third = MeasureCharacterRange(text, font_, narrow, {}, 10, 4);
  EXPECT_DOUBLE_EQ(third.left(), 0);
  EXPECT_DOUBLE_EQ(third.top(), line);

  // Chinese text breaks between characters; line breaks always break.
  const std::u16string chinese = ToWide(Gbk("青砾资源社区青砾资源社区"));
  // With no spaces, the 100-wide layout still breaks the text between characters, giving twice the
  // unlimited height.
  EXPECT_DOUBLE_EQ(MeasureFormattedText(chinese, *MakeFont(Gbk("宋体"), 16, 0), QRectF(0, 0, 100, 0), {}).height(),
                   2 * MeasureFormattedText(chinese, *MakeFont(Gbk("宋体"), 16, 0), QRectF(), {}).height());
  // Even under NoWrap, "\r\n" starts a new line. Index 3, after both break characters, is the "b"
  // on line two.
  EXPECT_DOUBLE_EQ(Measure(u"a\r\nb", QRectF(), {.flags = kFormatNoWrap}).height(), 2 * line);
  EXPECT_DOUBLE_EQ(MeasureCharacterRange(u"a\r\nb", font_, QRectF(), {}, 3, 1).top(), line);
}

TEST_F(StringFormatTest, LineLimitDropsThePartialLine) {
  const qreal line = LineHeight();
  const std::u16string text = u"word word";
  // Width 60 puts each "word" on its own line, and a height of 1.5 lines rounded down leaves room
  // for only part of the second.
  const QRectF layout(0, 0, 60, std::floor(line * 1.5));
  const StringFormat limited{.flags = kFormatLineLimit, .trimming = kTrimmingNone};
  EXPECT_DOUBLE_EQ(Measure(text, layout, limited).height(), line);
  // Under LineLimit, the second word (indices 5 to 8) is dropped: its range is empty and nothing
  // is drawn below the first line.
  EXPECT_TRUE(MeasureCharacterRange(text, font_, layout, limited, 5, 4).isEmpty());
  const QImage drawn = Draw(text, layout, limited);
  // The strip starts one pixel below the line, leaving the first line's anti-aliasing outside it.
  EXPECT_TRUE(Ink(drawn, QRect(0, static_cast<int>(line) + 1, 60, 30)).isNull());

  // Without the limit the partial line shows, clipped to the layout.
  const StringFormat partial{.trimming = kTrimmingNone};
  // Without the limit, the measure is clipped to the layout's height, and the ink passes the first
  // line but stays inside the layout.
  EXPECT_DOUBLE_EQ(Measure(text, layout, partial).height(), layout.height());
  const QRect ink = Ink(Draw(text, layout, partial));
  EXPECT_GT(ink.bottom(), line);
  EXPECT_LT(ink.bottom(), layout.height());
}

TEST_F(StringFormatTest, TrailingSpacesCountOnlyWithTheFlag) {
  const qreal word = Measure(u"ab", QRectF(), {}).width();
  EXPECT_DOUBLE_EQ(Measure(u"ab   ", QRectF(), {}).width(), word);
  // Three trailing spaces are ignored by default and add more than 10 pixels under
  // kFormatMeasureTrailingSpaces.
  EXPECT_GT(Measure(u"ab   ", QRectF(), {.flags = kFormatMeasureTrailingSpaces}).width(), word + 10);
}

TEST_F(StringFormatTest, EllipsisEndsTheVisibleTextInsideTheRectangle) {
  const std::u16string text = u"alpha beta gamma delta";
  const qreal kept = Measure(u"alpha beta\u2026", QRectF(), {}).width();
  // The layout is "alpha beta…" at full width, rounded up, plus 6 pixels.
  const QRectF layout(0, 0, std::ceil(kept) + 6, 30);

  const StringFormat byWord{.flags = kFormatNoWrap, .trimming = kTrimmingEllipsisWord};
  // Word trimming drops whole words before the ellipsis, so the measure equals "alpha beta…"
  // exactly.
  EXPECT_DOUBLE_EQ(Measure(text, layout, byWord).width(), kept);
  EXPECT_TRUE(MeasureCharacterRange(text, font_, layout, byWord, 11, 5).isEmpty());  // "gamma" is cut off

  const StringFormat byCharacter{.flags = kFormatNoWrap, .trimming = kTrimmingEllipsisCharacter};
  // Character trimming may keep part of the next word, so its width lies between kept and the
  // layout width.
  const QRectF measured = Measure(text, layout, byCharacter);
  EXPECT_GE(measured.width(), kept);
  EXPECT_LE(measured.width(), layout.width());
  const QImage drawn = Draw(text, layout, byCharacter);
  EXPECT_TRUE(InkInside(Ink(drawn), measured));
  // The last glyph drawn is the ellipsis: the same pixels as "…" drawn alone where it ends.
  const qreal ellipsis = QFontMetricsF(font_).horizontalAdvance(QChar(0x2026));
  // The ellipsis is drawn alone, right-aligned in a layout ending where the trimmed text ends, so
  // it lands on the same pixels as that text's last glyph.
  const QImage alone = Draw(u"\u2026", QRectF(0, 0, measured.right(), 30), {.align = kAlignFar});
  // Rounding up keeps the preceding glyph out of the compared columns. For example, a right edge
  // of 110.3 with an advance of 16 starts the tail at 95.
  const int tailLeft = static_cast<int>(std::ceil(measured.right() - ellipsis));
  const QRect tail(tailLeft, 0, 200 - tailLeft, 30);
  // Requiring ink keeps two blank regions from matching trivially.
  EXPECT_FALSE(Ink(alone, tail).isNull());
  EXPECT_EQ(drawn.copy(tail), alone.copy(tail));

  // Lines hidden below also end the last shown line with the ellipsis.
  const qreal line = LineHeight();
  // Only the first wrapped line fits in one line's height plus 2 pixels. Because the rest is
  // hidden below, word trimming ends that line with the ellipsis too.
  const QRectF twoWords(0, 0, kept + 6, line + 2);
  EXPECT_DOUBLE_EQ(Measure(text, twoWords, {.trimming = kTrimmingEllipsisWord}).width(), kept);
}

TEST_F(StringFormatTest, CharacterRangesFollowTheTextAndMapThroughPrefixes) {
  // With a zero-size layout at (3, 4), ranges are placed from that origin.
  const QRectF layout(3, 4, 0, 0);
  const std::u16string text = u"abcdefgh";
  const QRectF before = MeasureCharacterRange(text, font_, layout, {}, 0, 2);
  const QRectF middle = MeasureCharacterRange(text, font_, layout, {}, 2, 3);
  const QRectF after = MeasureCharacterRange(text, font_, layout, {}, 5, 3);
  ASSERT_FALSE(middle.isEmpty());
  EXPECT_DOUBLE_EQ(before.left(), 3);
  EXPECT_NEAR(before.right(), middle.left(), 0.01);
  EXPECT_NEAR(middle.right(), after.left(), 0.01);
  EXPECT_DOUBLE_EQ(middle.top(), 4);
  EXPECT_DOUBLE_EQ(middle.height(), before.height());

  // The shown prefix takes no space: "b" at index 2 of "a&bc" has the rectangle of index 1 in
  // "abc".
  EXPECT_EQ(MeasureCharacterRange(u"a&bc", font_, layout, {.hotkeyPrefix = kHotkeyShow}, 2, 1),
            MeasureCharacterRange(u"abc", font_, layout, {}, 1, 1));
  // A range running past the end (6 + 3 > 8), a negative start and a zero length each give an
  // empty rectangle.
  EXPECT_TRUE(MeasureCharacterRange(text, font_, layout, {}, 6, 3).isEmpty());
  EXPECT_TRUE(MeasureCharacterRange(text, font_, layout, {}, -1, 2).isEmpty());
  EXPECT_TRUE(MeasureCharacterRange(text, font_, layout, {}, 2, 0).isEmpty());
}

TEST_F(StringFormatTest, TabsGoToTheGivenStopsThenRepeatTheLastDistance) {
  const QRectF layout(0, 0, 0, 0);
  StringFormatObject builder;
  builder.Create(kFormatNoWrap);
  // Stops start at 10 and lie 40 then 30 apart, after which the last distance repeats: 50, 80,
  // 110, as checked below.
  builder.TabStops(10, {40, 30});
  const StringFormat format = builder.Handle();
  EXPECT_NEAR(MeasureCharacterRange(u"a\tb", font_, layout, format, 2, 1).left(), 50, 0.5);
  EXPECT_NEAR(MeasureCharacterRange(u"a\t\tb", font_, layout, format, 3, 1).left(), 80, 0.5);
  EXPECT_NEAR(MeasureCharacterRange(u"a\t\t\tb", font_, layout, format, 4, 1).left(), 110, 0.5);
  // Without set stops, the first tab goes to four average character widths.
  const qreal standard = 4 * QFontMetricsF(font_).averageCharWidth();
  EXPECT_NEAR(MeasureCharacterRange(u"a\tb", font_, layout, {}, 2, 1).left(), standard, 0.5);
}

TEST_F(StringFormatTest, EmptyTextAndUnusableLayouts) {
  // Empty text measures as a zero-size rectangle at the layout's origin.
  EXPECT_EQ(Measure(u"", QRectF(7, 8, 50, 20), {}), QRectF(7, 8, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN width gives a null measure and draws nothing.
  EXPECT_TRUE(Measure(u"word", QRectF(0, 0, nan, 10), {}).isNull());
  EXPECT_TRUE(Ink(Draw(u"word", QRectF(0, 0, nan, 10), {})).isNull());
}

}  // namespace
}  // namespace qingli::ui
