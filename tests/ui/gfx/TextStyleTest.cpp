// The font rules labels, text elements and the caption title share: what a creation asks for, and which changes a
// style takes.
#include "ui/gfx/TextStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Gbk.h"
#include "ui/core/Framework.h"
#include "ui/gfx/Fonts.h"

namespace qingli::ui {
namespace {

// A size that is no number; creation and SetFontSize must both handle it like a size not above 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TextStyleTest, ASizeNotAbove0CountsAsNotGivenWhenCreating) {
  // The expected family comes from the default font, so that font must be set.
  ASSERT_TRUE(Framework::Globals().defaultFont.has_value());
  const QFont standard = *Framework::Globals().defaultFont;
  const std::string standardFamily = FontFaceName(standard);
  struct Case {
    const char* name;
    std::optional<std::string> family;
    std::optional<float> size;
    std::optional<int> style;
    std::string expectedFamily;
    float expectedSize;
    int expectedStyle;
  } const cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, standardFamily, 12, 0},
      {"size 0 alone", std::nullopt, 0.0f, std::nullopt, standardFamily, 12, 0},
      {"a family and bold at size 0", Gbk("微软雅黑"), 0.0f, kFontBold, Gbk("微软雅黑"), 12, kFontBold},
      {"italic at a negative size", std::nullopt, -3.0f, kFontItalic, standardFamily, 12, kFontItalic},
      {"italic at no number", std::nullopt, kNaN, kFontItalic, standardFamily, 12, kFontItalic},
      {"20 pixels", std::nullopt, 20.0f, std::nullopt, standardFamily, 20, 0},
  };
  for (const Case& c : cases) {
    // Every case except the 20-pixel one expects size 12 for a missing, zero, negative or NaN
    // size, while keeping the family and style it was given.
    const TextStyle style{.font = Framework::RequestedFont(c.family, c.size, c.style)};
    EXPECT_EQ(style.FontName(), c.expectedFamily) << c.name;
    EXPECT_EQ(style.FontSize(), c.expectedSize) << c.name;
    EXPECT_EQ(style.FontStyle(), c.expectedStyle) << c.name;
  }
  // With nothing given and size -1, the result is the default font itself, equal as a whole QFont.
  EXPECT_EQ(Framework::RequestedFont(std::nullopt, -1.0f, std::nullopt), standard) << "the DefaultFont itself";
}

TEST(TextStyleTest, EachSetterKeepsTheOtherTwoAndASizeNotAbove0IsRefused) {
  // Bold and italic at 20 let each setter show that it keeps the other two settings.
  TextStyle style{.font = Framework::RequestedFont(Gbk("微软雅黑"), 20.0f, kFontBold | kFontItalic)};
  const QFont before = style.font;
  // Zero, negative, NaN and infinity are each refused, and the whole QFont stays equal.
  for (const float refused : {0.0f, -3.0f, kNaN, std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(style.SetFontSize(refused)) << refused;
    EXPECT_EQ(style.font, before) << refused;
  }
  // A setter answers true only when it changes something.
  EXPECT_FALSE(style.SetFontSize(20.0f)) << "the same size changes nothing";
  EXPECT_TRUE(style.SetFontSize(16.0f));
  EXPECT_EQ(style.FontSize(), 16.0f);
  EXPECT_EQ(style.FontStyle(), kFontBold | kFontItalic);
  EXPECT_EQ(style.FontName(), Gbk("微软雅黑"));
  EXPECT_TRUE(style.SetFontStyle(kFontUnderline));
  EXPECT_EQ(style.FontSize(), 16.0f);
  // An unknown family still counts as a change, and the name then reads as the default font's
  // family.
  EXPECT_TRUE(style.SetFontName("NoSuchFace"));
  EXPECT_EQ(style.FontName(), FontFaceName(Framework::DefaultFont())) << "a missing family falls back";
  EXPECT_EQ(style.FontStyle(), kFontUnderline);
}

TEST(TextStyleTest, AFontSizedInPointsAnswersThePixelsItIsDrawnWith) {
  TextStyle style;
  style.font.setPointSize(20);
  // Sized in points, the font still answers a size above 0 in pixels.
  EXPECT_GT(style.FontSize(), 0.0f);
}

}  // namespace
}  // namespace qingli::ui
