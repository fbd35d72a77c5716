/*
 * Tests font face resolution. RegisterFontSubstitutions lets Windows Chinese face names draw with
 * a substitute family. SystemFontFace picks from the three desktop font names by index. MakeFont
 * and DefaultFont build QFonts and replace faces that are not installed. The fixture registers the
 * substitutions before each test and resets the desktop names to three Tahoma entries afterwards,
 * because SetSystemFontsForTesting changes state that later tests read. Face names are passed
 * GBK-encoded through Gbk.
 */
#include "ui/gfx/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "common/Gbk.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {
namespace {

using platform::SetSystemFontsForTesting;
using platform::SystemFontNames;

// QFontInfo is expected to resolve every Chinese Windows face to this family, and
// WithoutSongtiTest puts it back after removing it.
const QString kSubstitute = QStringLiteral("WenQuanYi Micro Hei");

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFontSubstitutions(); }
  // Tests change the desktop fonts, so a known set is restored after each one.
  void TearDown() override { SetSystemFontsForTesting(SystemFontNames{"Tahoma", "Tahoma", "Tahoma"}); }
};

// Indexes 1 to 3 pick the entries in order. Tahoma, an empty name or a face that is not installed
// comes back as Songti, while an installed face is returned as given.
TEST_F(FontsTest, SystemFontFaceTakesTahomaAndMissingFacesAsSongti) {
  SetSystemFontsForTesting(SystemFontNames{"Tahoma", Gbk("微软雅黑"), "No Such Face"});
  EXPECT_EQ(SystemFontFace(1), Gbk("宋体"));
  EXPECT_EQ(SystemFontFace(2), Gbk("微软雅黑"));
  EXPECT_EQ(SystemFontFace(3), Gbk("宋体"));

  SetSystemFontsForTesting(SystemFontNames{"DejaVu Sans", "", "WenQuanYi Micro Hei"});
  EXPECT_EQ(SystemFontFace(1), "DejaVu Sans");
  EXPECT_EQ(SystemFontFace(2), Gbk("宋体"));
  EXPECT_EQ(SystemFontFace(3), "WenQuanYi Micro Hei");
}

TEST_F(FontsTest, SystemFontFaceIsSongtiWhenTheDesktopReportsNone) {
  SetSystemFontsForTesting(std::nullopt);
  // With no desktop names reported, each index falls back to Songti.
  for (int which : {1, 2, 3}) EXPECT_EQ(SystemFontFace(which), Gbk("宋体")) << which;
}

TEST_F(FontsTest, WindowsChineseFacesDrawWithTheSubstitute) {
  // FontFaceName keeps the requested name, even though Qt actually resolves the family to the
  // substitute.
  for (const char* face : {"宋体", "新宋体", "黑体", "微软雅黑", "SimSun", "Microsoft YaHei"}) {
    SCOPED_TRACE(face);
    const std::optional<QFont> font = MakeFont(Gbk(face), 14, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(FontFaceName(*font), Gbk(face));
    EXPECT_EQ(QFontInfo(*font).family(), kSubstitute);
  }
}

TEST_F(FontsTest, DefaultFontIsSongtiAtTwelvePixels) {
  const std::optional<QFont> font = DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(FontFaceName(*font), Gbk("宋体"));
  EXPECT_EQ(font->pixelSize(), 12);
  EXPECT_FALSE(font->bold() || font->italic() || font->underline() || font->strikeOut());
}

TEST_F(FontsTest, MakeFontKeepsSizeAndStyleAndReplacesAMissingFace) {
  struct Case {
    const char* face;
    float size;
    int style;
    const char* family;
    int pixels;
  };
  // The pixel size is the requested size rounded to the nearest whole pixel but at least 1: 9.5
  // gives 10, 12.49 gives 12 and 0.2 gives 1. Each style bit maps to its own flag, and a missing
  // or empty face becomes Songti.
  const Case cases[] = {
      {"DejaVu Sans", 20, 0, "DejaVu Sans", 20},
      {"No Such Face", 20, kFontBold | kFontItalic, "宋体", 20},
      {"No Such Face", 9.5f, kFontUnderline | kFontStrikeout, "宋体", 10},
      {"", 12.49f, kFontBold | kFontItalic | kFontUnderline | kFontStrikeout, "宋体", 12},
      {"DejaVu Sans", 0.2f, 0, "DejaVu Sans", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.face << " " << c.size << " " << c.style);
    const std::optional<QFont> font = MakeFont(Gbk(c.face), c.size, c.style);
    ASSERT_TRUE(font);
    EXPECT_EQ(FontFaceName(*font), Gbk(c.family));
    EXPECT_EQ(font->pixelSize(), c.pixels);
    EXPECT_EQ(font->bold(), (c.style & kFontBold) != 0);
    EXPECT_EQ(font->italic(), (c.style & kFontItalic) != 0);
    EXPECT_EQ(font->underline(), (c.style & kFontUnderline) != 0);
    EXPECT_EQ(font->strikeOut(), (c.style & kFontStrikeout) != 0);
  }
}

// Only positive sizes are accepted, even though 0.2 is raised to 1 above.
TEST_F(FontsTest, MakeFontRefusesSizesNotAboveZero) {
  EXPECT_FALSE(MakeFont("DejaVu Sans", 0, 0));
  EXPECT_FALSE(MakeFont("DejaVu Sans", -3, 0));
}

// Songti is withdrawn for one test, so the default font has to come from the caption font, or not at all.
class WithoutSongtiTest : public FontsTest {
 protected:
  void SetUp() override {
    FontsTest::SetUp();
    // The assertion makes sure no real Songti is installed, so the tests below see it missing.
    QFont::removeSubstitutions(songti_);
    ASSERT_FALSE(FontInstalled(Gbk("宋体")));
  }
  void TearDown() override {
    // Restores the substitution so later tests can resolve Songti again.
    QFont::insertSubstitution(songti_, kSubstitute);
    FontsTest::TearDown();
  }

 private:
  // QFont's substitution calls take a QString, so the name is decoded from UTF-8 here rather than
  // passed through Gbk.
  const QString songti_ = QString::fromUtf8("宋体");
};

TEST_F(WithoutSongtiTest, DefaultFontFallsBackToTheCaptionFont) {
  // The second entry, which the class comment calls the caption font, becomes the default, and a
  // missing face in MakeFont takes it too.
  SetSystemFontsForTesting(SystemFontNames{"Tahoma", "DejaVu Serif", "Tahoma"});
  const std::optional<QFont> font = DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(FontFaceName(*font), "DejaVu Serif");
  const std::optional<QFont> replaced = MakeFont("No Such Face", 16, kFontBold);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(FontFaceName(*replaced), "DejaVu Serif");
}

TEST_F(WithoutSongtiTest, NoDefaultFontLeavesMissingFacesWithoutAFont) {
  // With every entry Tahoma there is no default. So a missing face yields no font, while an
  // installed face still works.
  SetSystemFontsForTesting(SystemFontNames{"Tahoma", "Tahoma", "Tahoma"});
  EXPECT_FALSE(DefaultFont());
  EXPECT_FALSE(MakeFont("No Such Face", 16, 0));
  EXPECT_TRUE(MakeFont("DejaVu Sans", 16, 0));
}

}  // namespace
}  // namespace qingli::ui
