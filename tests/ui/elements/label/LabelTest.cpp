// Labels on a real host: where the caption lands, what the bitmap and the composed window show, and which changes
// measure and repaint.
#include "ui/elements/label/Label.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <atomic>
#include <set>
#include <thread>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using testing::PumpPosted;
using testing::PumpUntil;

// A label that counts its measuring and keeps the text rectangles it drew in.
class ProbeLabel : public Label {
 public:
  void Measure() override {
    ++measures;
    Label::Measure();
  }
  int measures = 0;
  std::vector<QRectF> textRects;

 protected:
  void PaintContent(ElementPaintContext& context) override {
    Label::PaintContent(context);
    if (!Text().empty()) textRects.push_back(TextRect(context.rect));
  }
};

// Rows and columns that hold a pixel more opaque than `minAlpha`.
std::vector<int> InkRows(const QImage& image, int minAlpha = 80) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > minAlpha) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

int LastInkColumn(const QImage& image, int minAlpha = 80) {
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > minAlpha) last = std::max(last, x);
    }
  }
  return last;
}

// Runs of consecutive ink rows: the lines of a caption.
int InkBands(const std::vector<int>& rows) {
  int bands = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) bands += i == 0 || rows[i] != rows[i - 1] + 1;
  return bands;
}

// The most opaque pixel of the bitmap, un-premultiplied.
QColor StrongestInk(const QImage& image) {
  QColor strongest(0, 0, 0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > strongest.alpha()) strongest = c;
    }
  }
  return strongest;
}

class LabelTest : public testing::HostTest {
 protected:
  void SetUp() override { AttachPlain(); }
  int Count(std::uint32_t code) const {
    const auto it = heard.find(code);
    return it == heard.end() ? 0 : it->second;
  }
  void Listen(ExElement& element, std::uint32_t code) {
    element.AddEventHandler(code, EventHandler([this](ElementHandle, std::uint32_t c, WParam, LParam) { ++heard[c]; }));
  }
  std::map<std::uint32_t, int> heard;
};

// The label is created with only a caption and a font name, so every other value read back here is
// a default of Label::Create.
TEST_F(LabelTest, TheAnnouncementLineWithDefaultsIsVisibleAndReadable) {
  Label label;
  const std::string caption = Gbk("公告：") + Gbk("欢迎来到青砾资源社区");
  // A default-constructed ElementHandle stands for a failed Create, so the test stops here if the
  // label was not made.
  ASSERT_NE(label.Create(window, 5, 108, 280, 25, caption, {.fontName = Gbk("微软雅黑")}), ElementHandle());
  // Posted messages are pumped before the label's visibility and the host's Composition() are
  // read.
  PumpPosted();
  EXPECT_TRUE(label.IsVisible());
  EXPECT_EQ(label.Text(), caption);
  EXPECT_EQ(label.FontName(), Gbk("微软雅黑"));
  EXPECT_EQ(label.FontSize(), 12.0f);
  EXPECT_EQ(label.TextColor(), ToArgb(0x000000, 210));
  EXPECT_EQ(label.FormatFlags(), kFormatNoWrap);
  // Dark ink on the white window, inside the label's inset.
  int darkest = 255;
  // The scan covers x 5 to 284 and y 108 to 132, exactly the label's 280 by 25 rectangle in window
  // coordinates.
  for (int y = 108; y < 133; ++y) {
    for (int x = 5; x < 285; ++x) darkest = std::min(darkest, qGray(host.Composition().pixel(x, y)));
  }
  EXPECT_LT(darkest, 100);
  EXPECT_GT(label.TextWidth(), 60);

  Label plain;
  plain.Create(window, 5, 140, 100, 25, "abc");
  ASSERT_TRUE(Framework::Globals().defaultFont.has_value());
  // The second label gets no options at all, so its font must be the very font the framework keeps
  // as its default.
  EXPECT_EQ(plain.Font(), *Framework::Globals().defaultFont) << "no font argument: the framework's default font";
}

// Each case creates a fresh label, sets the vertical alignment, refreshes and reads the text
// rectangle from the last paint.
TEST_F(LabelTest, ASingleLineCaptionSitsWhereItsVerticalAlignmentPutsIt) {
  // A 16-pixel line: 2 + (h - 4 - 16) / 2 for the centre, truncated; 4 from the top; 4 above the bottom.
  struct Case {
    int height;
    int align;
    int y;
  } const cases[] = {{25, kLabelCentre, 4}, {40, kLabelCentre, 12}, {40, kLabelTop, 4}, {40, kLabelBottom, 20}};
  // Only 40-pixel labels are stored. Otherwise the 25-pixel centred case, whose y is also 4, would
  // share a key with the top-aligned case.
  std::map<int, int> firstInk;  // by y, for the 40-pixel labels
  for (const Case& c : cases) {
    ProbeLabel label;
    label.Create(window, 10, 10, 150, c.height, "Hg", {.fontSize = 13});
    ASSERT_EQ(label.TextHeight(), 16) << "the font's line";
    // Creating the label already painted once, so the list is cleared to make back() the paint
    // that follows the alignment change.
    label.textRects.clear();
    label.VerticalAlign(c.align);
    label.Refresh();
    ASSERT_FALSE(label.textRects.empty());
    EXPECT_EQ(label.textRects.back(), QRectF(2, c.y, 146, 16)) << "height " << c.height << " align " << c.align;
    if (c.height == 40) firstInk[c.y] = InkRows(label.Bitmap()).front();
  }
  // The ink follows the rectangle.
  EXPECT_EQ(firstInk[12] - firstInk[4], 8);
  EXPECT_EQ(firstInk[20] - firstInk[4], 16);
}

TEST_F(LabelTest, TheSameCaptionWithoutATransitionNeitherMeasuresNorRepaints) {
  ProbeLabel label;
  label.Create(window, 10, 10, 150, 25, "same");
  Listen(label, EXM_TRANSITIONSTART);
  const int measures = label.measures;
  // cacheKey() serves as a repaint detector: an unchanged key means the bitmap was not drawn
  // again.
  const qint64 look = label.Bitmap().cacheKey();

  // Setting the same caption through both the GBK and the UTF-16 setter must count as no change.
  label.Text("same");
  label.TextBytes(u"same");
  EXPECT_EQ(label.measures, measures);
  EXPECT_EQ(label.Bitmap().cacheKey(), look);

  label.Text("other");
  EXPECT_EQ(label.measures, measures + 1);
  EXPECT_NE(label.Bitmap().cacheKey(), look);

  const qint64 other = label.Bitmap().cacheKey();
  // With a transition, an identical caption still measures and repaints once, and raises exactly
  // one EXM_TRANSITIONSTART.
  label.Text("other", LabelTransition{.style = 4});
  EXPECT_EQ(label.measures, measures + 2) << "with a transition the caption is always set";
  EXPECT_NE(label.Bitmap().cacheKey(), other);
  EXPECT_EQ(Count(EXM_TRANSITIONSTART), 1);
}

// Every setter is fed its own getter's value, so no call here should cause a measure or a new
// bitmap.
TEST_F(LabelTest, UnchangedSettersAndGettersLeaveTheLabelAlone) {
  ProbeLabel label;
  label.Create(window, 10, 10, 150, 25, "abc", {.trimming = kTrimmingEllipsisCharacter});
  const int measures = label.measures;
  const qint64 look = label.Bitmap().cacheKey();
  label.TextColor(label.TextColor());
  label.GradientMode(label.GradientMode());
  label.Border(label.Border());
  // WordWrap(false) matches the creation state, whose format flags are kFormatNoWrap.
  label.WordWrap(false);
  label.FontSize(label.FontSize());
  label.FontName(label.FontName());
  label.Font(label.Font());
  label.StringFormat(label.StringFormat());
  EXPECT_EQ(label.measures, measures);
  EXPECT_EQ(label.Bitmap().cacheKey(), look);
  // Reading the format's settings changes none of them.
  EXPECT_EQ(label.Trimming(), kTrimmingEllipsisCharacter);
  EXPECT_EQ(label.FormatFlags(), kFormatNoWrap);
  EXPECT_EQ(label.Trimming(), kTrimmingEllipsisCharacter);
  EXPECT_EQ(label.FormatFlags(), kFormatNoWrap);
  // Values outside the format's constants are refused.
  EXPECT_EQ(label.Trimming(9), kTrimmingEllipsisCharacter);
  EXPECT_EQ(label.Alignment(-1), kAlignNear);
  EXPECT_EQ(label.VerticalAlign(3), kLabelCentre);
}

TEST_F(LabelTest, AWrappedCaptionFlowsFromTheTopAndIsCutAtTheInset) {
  const std::string caption = Gbk("青砾资源社区的公告会换行显示，直到标签的底边为止");
  ProbeLabel wrapped, single;
  wrapped.Create(window, 10, 10, 60, 40, caption, {.wordWrap = true});
  single.Create(window, 10, 60, 60, 40, caption);
  EXPECT_EQ(wrapped.FormatFlags(), Label::kWrapFlags);
  // The wrap flags are pinned to their literal value as well as to the named constant.
  EXPECT_EQ(wrapped.FormatFlags(), 0x6C00);
  // The text width is measured on one unbounded line, so it exceeds the 60-pixel label even while
  // wrapping.
  EXPECT_GT(wrapped.TextWidth(), 60) << "measured without a width limit";

  const std::vector<int> rows = InkRows(wrapped.Bitmap());
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(InkBands(rows), 2);
  EXPECT_GE(rows.front(), 2);
  EXPECT_LE(rows.front(), 6) << "from the top";
  // Row 37 is 40 - 2 - 1, the last row inside the 2-pixel inset, so a partly fitting line is
  // clipped rather than dropped.
  EXPECT_EQ(rows.back(), 37) << "the partial last line is cut at the inset";
  // Column 57 is 60 - 2 - 1, the inset's right limit.
  EXPECT_LE(LastInkColumn(wrapped.Bitmap()), 57);
  EXPECT_EQ(InkBands(InkRows(single.Bitmap())), 1);

  // Turning wrapping off sets the flags back and measures one line again.
  wrapped.WordWrap(false);
  EXPECT_EQ(wrapped.FormatFlags(), kFormatNoWrap);
  // After wrapping is turned off, the label measures the same as the never-wrapped label with the
  // same caption.
  EXPECT_EQ(wrapped.TextWidth(), single.TextWidth());
  EXPECT_EQ(InkBands(InkRows(wrapped.Bitmap())), 1);
}

TEST_F(LabelTest, BackgroundAndBorderPixels) {
  // ToArgb takes 0x00BBGGRR colours, so 0x0000FF is red and 0xFF0000 is blue, as the expected
  // QColors show.
  const std::uint32_t red = ToArgb(0x0000FF), blue = ToArgb(0xFF0000), green = ToArgb(0x00FF00);
  const LabelOptions redToBlue{.gradientMode = 0, .gradientStart = red, .gradientEnd = blue};
  const LabelOptions transparent{.gradientMode = 0};
  // The gradient colours are set, but kLabelNoBackground must keep them from being drawn.
  const LabelOptions none{.gradientMode = kLabelNoBackground, .gradientStart = red, .gradientEnd = red};
  const LabelOptions boxed{.gradientMode = 1, .gradientStart = blue, .gradientEnd = blue, .border = green};
  const LabelOptions framed{.gradientMode = kLabelNoBackground, .border = green};
  const LabelOptions sunken{.border = kBorderSunken};
  struct Case {
    const char* name;
    LabelOptions options;
    QPoint at;
    QColor expected;
  } const cases[] = {
      {"gradient start", redToBlue, {1, 10}, QColor(255, 0, 0, 254)},
      {"gradient end", redToBlue, {38, 10}, QColor(0, 0, 255, 254)},
      {"both colours 0", transparent, {20, 10}, QColor(0, 0, 0, 0)},
      {"no background", none, {20, 10}, QColor(0, 0, 0, 0)},
      // The border is drawn first; the background covers the inner half of its edge pixels.
      {"border under the background", boxed, {0, 10}, QColor(0, 127, 127, 254)},
      {"border under the background, right", boxed, {39, 10}, QColor(0, 127, 127, 254)},
      {"inside the border", boxed, {20, 10}, QColor(0, 0, 255, 254)},
      {"border alone", framed, {0, 10}, QColor(0, 255, 0, 254)},
      {"sunken border", sunken, {0, 10}, QColor(0, 0, 0, 160)},
  };
  for (const Case& c : cases) {
    Label label;
    // An empty caption leaves only background and border in the bitmap.
    label.Create(window, 20, 20, 40, 20, {}, c.options);
    const QColor actual = label.Bitmap().pixelColor(c.at);
    // A tolerance of 24 absorbs the antialiased blending at edge pixels, such as the half-and-half
    // border colour.
    EXPECT_TRUE(Near(actual, c.expected, 24)) << c.name << ": " << actual.name(QColor::HexArgb).toStdString();
    // Each case's label is destroyed so the next one, at the same rectangle, starts alone.
    label.Destroy();
  }
  // What the window shows.
  Label label;
  label.Create(window, 20, 20, 40, 20, {}, boxed);
  PumpPosted();
  // The label sits at (20, 20). Window point (40, 30) is therefore label point (20, 10), inside
  // the border, and (20, 30) is its left edge.
  EXPECT_TRUE(Near(Composed(40, 30), QColor(0, 0, 255), 4));
  EXPECT_TRUE(Near(Composed(20, 30), QColor(0, 127, 127), 24)) << "half border, half background";
}

TEST_F(LabelTest, AutoContrastDrawsWhiteOverADarkBackgroundAndKeepsTheAlpha) {
  Label label;
  // The text colour is asked for as white alpha 210. Auto contrast replaces the colour but must
  // keep that alpha.
  const LabelOptions options{.textColor = ToArgb(0xFFFFFF, 210), .autoContrast = true, .fontSize = 20};
  label.Create(window, 20, 20, 120, 30, Gbk("青砾"), options);
  PumpPosted();
  QColor ink = StrongestInk(label.Bitmap());
  EXPECT_LT(ink.value(), 30) << "black over the white window";
  EXPECT_NEAR(ink.alpha(), 210, 1);

  // The host paints every element again on a new background; the label looks at it afresh.
  host.SetBackground(std::nullopt, 0x000000, 0);
  PumpPosted();
  ink = StrongestInk(label.Bitmap());
  EXPECT_GT(ink.value(), 225) << "white over the black window";
  EXPECT_NEAR(ink.alpha(), 210, 1);
  int brightest = 0;
  // The scan covers the label's 120 by 30 rectangle in window coordinates.
  for (int y = 20; y < 50; ++y) {
    for (int x = 20; x < 140; ++x) brightest = std::max(brightest, qGray(host.Composition().pixel(x, y)));
  }
  EXPECT_GT(brightest, 150);
}

// A translucent skin is as light or dark as its colour: a translucent white is light.
TEST_F(LabelTest, AutoContrastJudgesATranslucentSkinByItsColour) {
  struct Case {
    const char* name;
    QColor skin;
    bool whiteInk;
  } const cases[] = {{"translucent white", QColor(255, 255, 255, 60), false},
                     {"translucent black", QColor(0, 0, 0, 60), true}};
  for (const Case& c : cases) {
    // The skin is a translucent picture, PNG-encoded into memory and handed to the host as its
    // background image.
    QImage picture(300, 200, QImage::Format_ARGB32);
    picture.fill(c.skin);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    HostOptions options;
    options.backgroundImage =
        std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size()));
    options.layeredAlpha = 255;
    options.styleFlags = ui::HostStyle::kNone;
    options.frameStyle = ui::FrameStyle::kNone;  // the picture is the window
    // The fixture's window is destroyed before Attach, so the host in each case shows only the
    // picture.
    platform::DestroyWindow(window);
    Attach(options);

    Label label;
    label.Create(window, 20, 20, 120, 30, Gbk("青砾"), {.autoContrast = true, .fontSize = 20});
    PumpPosted();
    const QColor ink = StrongestInk(label.Bitmap());
    // Both bounds are checked, so a mid-grey ink fails both expectations.
    EXPECT_EQ(ink.value() > 200, c.whiteInk) << c.name << ": " << ink.name().toStdString();
    EXPECT_EQ(ink.value() < 30, !c.whiteInk) << c.name << ": " << ink.name().toStdString();
    // The window shows that ink over the skin: its opaque pixels are the ink's.
    int inked = 0;
    int otherwise = 0;
    for (int y = 20; y < 50; ++y) {
      for (int x = 20; x < 140; ++x) {
        const QColor shown = host.Composition().pixelColor(x, y);
        // Only pixels above alpha 150 are counted. The alpha-60 skin never reaches that, so each
        // counted pixel is ink, and ink of the wrong brightness lands in `otherwise`.
        if (shown.alpha() > 150) ++((shown.value() > 128) == c.whiteInk ? inked : otherwise);
      }
    }
    EXPECT_GT(inked, 20) << c.name;
    EXPECT_EQ(otherwise, 0) << c.name;
  }
}

TEST_F(LabelTest, ACaptionTransitionRunsItsFramesThenLaterChangesPaintAtOnce) {
  Label label;
  label.Create(window, 20, 20, 120, 25, "before");
  for (const std::uint32_t code : {EXM_TRANSITIONSTART, EXM_TRANSITIONDONE}) Listen(label, code);
  std::set<int> steps;
  // Each EXM_TRANSITIONPAINT records the step being composed. The set keeps distinct steps only.
  label.AddEventHandler(EXM_TRANSITIONPAINT, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) {
                          steps.insert(label.TransitionStep());
                        }));

  // Three frames 20 apart. The frames and period can be read back while the transition runs.
  label.Text("after", LabelTransition{.style = 0, .frames = 3, .interval = 20});
  EXPECT_EQ(label.TransitionFrames(), 3);
  EXPECT_EQ(label.TransitionPeriod(), 20);
  ASSERT_TRUE(PumpUntil([&] { return Count(EXM_TRANSITIONDONE) == 1; }));
  EXPECT_EQ(Count(EXM_TRANSITIONSTART), 1);
  EXPECT_TRUE(steps.count(1) && steps.count(2)) << "frames composed: " << steps.size();
  // Once done, frames and period read 0 again.
  EXPECT_EQ(label.TransitionFrames(), 0);
  EXPECT_EQ(label.TransitionPeriod(), 0);

  // A plain caption change starts no transition, so the start count below stays 1.
  label.Text("later");
  // A transition that could never finish (no frames, no time between them) is not started.
  for (const LabelTransition bad : {LabelTransition{.frames = 0}, LabelTransition{.interval = 0},
                                    LabelTransition{.frames = -2}, LabelTransition{.interval = -1}}) {
    // A refused transition still sets the caption. It just does not start.
    label.Text("bad", bad);
    EXPECT_EQ(label.Text(), "bad");
    EXPECT_EQ(label.TransitionFrames(), 0);
  }
  PumpPosted();
  // Advancing 60, three 20-unit periods, leaves both counts at 1, showing no transition timer is
  // left running.
  platform::ManualClock clock;  // a few periods pass at once: a transition's timer would run its frames
  clock.Advance(60);
  EXPECT_EQ(Count(EXM_TRANSITIONSTART), 1);
  EXPECT_EQ(Count(EXM_TRANSITIONDONE), 1);
}

TEST_F(LabelTest, MovingByLeftKeepsTheBitmapAndShowsItAtTheNewPlace) {
  ProbeLabel label;
  const std::uint32_t red = ToArgb(0x0000FF);
  // A solid red fill makes the label's place easy to tell from the white window.
  label.Create(window, 10, 50, 100, 25, "marquee", {.gradientStart = red, .gradientEnd = red});
  PumpPosted();
  ASSERT_TRUE(Near(Composed(12, 60), QColor(Qt::red), 4));
  const int measures = label.measures;
  const qint64 look = label.Bitmap().cacheKey();
  // Five one-pixel moves take Left from 10 to 15. The label then spans x 15 to 114, so 12 falls
  // outside and 112 inside.
  for (int i = 0; i < 5; ++i) label.Left(label.Left() + 1);
  PumpPosted();
  EXPECT_EQ(label.Left(), 15);
  EXPECT_EQ(label.measures, measures);
  // A move alone neither measures nor redraws. The host composes the same bitmap at the new place.
  EXPECT_EQ(label.Bitmap().cacheKey(), look);
  EXPECT_TRUE(Near(Composed(12, 60), QColor(Qt::white), 4)) << "the old place shows the window again";
  EXPECT_TRUE(Near(Composed(112, 60), QColor(Qt::red), 4));

  // A size change, unlike a move, measures once and gives a bitmap of the new size.
  label.Width(120);  // a new size measures and draws again
  EXPECT_EQ(label.measures, measures + 1);
  EXPECT_EQ(label.Bitmap().size(), QSize(120, 25));
}

TEST_F(LabelTest, FontPropertiesKeepEachOtherAndMeasureAgain) {
  Label label;
  label.Create(window, 10, 10, 200, 40, "Hg");
  const std::string family = label.FontName();
  const int height = label.TextHeight();
  EXPECT_EQ(label.FontSize(20), 20.0f);
  EXPECT_GT(label.TextHeight(), height);
  // Setting the style keeps the size just set, and setting the family below keeps the style.
  EXPECT_EQ(label.FontStyle(kFontBold | kFontItalic), kFontBold | kFontItalic);
  EXPECT_EQ(label.FontSize(), 20.0f);
  // An unknown family leaves the family that was in force.
  EXPECT_EQ(label.FontName(Gbk("没有这种字体")), family) << "an unknown family falls back";
  EXPECT_EQ(label.FontStyle(), kFontBold | kFontItalic);
  const qint64 look = label.Bitmap().cacheKey();
  // Zero and negative sizes are refused: the setter returns 20, the style survives and nothing is
  // redrawn.
  for (const float refused : {0.0f, -3.0f}) {
    EXPECT_EQ(label.FontSize(refused), 20.0f) << "refused";
    EXPECT_EQ(label.FontStyle(), kFontBold | kFontItalic);
  }
  EXPECT_EQ(label.Bitmap().cacheKey(), look) << "nothing to draw again";
  // At creation it counts as not given: 12 pixels of the family and style asked for.
  Label unsized;
  // A size of 0 in the options means no size given, so the label gets 12 with the family and bold
  // asked for.
  unsized.Create(window, 10, 60, 200, 40, "Hg", {.fontName = Gbk("微软雅黑"), .fontSize = 0, .fontStyle = kFontBold});
  EXPECT_EQ(unsized.FontName(), Gbk("微软雅黑"));
  EXPECT_EQ(unsized.FontSize(), 12.0f);
  EXPECT_EQ(unsized.FontStyle(), kFontBold);
  // ReleaseFont returns the label to the framework's default font.
  label.ReleaseFont();
  EXPECT_EQ(label.Font(), *Framework::Globals().defaultFont);
}

TEST_F(LabelTest, CaptionsAsGbkAndAsUtf16) {
  Label label;
  label.Create(window, 10, 10, 200, 25, Gbk("标题"));
  EXPECT_EQ(label.TextBytes(), u"标题");
  // A window text arrives with its terminating NUL.
  const std::u16string withNul(u"新标题\0", 4);
  // The view's length of 4 includes the NUL. The setter drops it and returns the caption, which
  // also reads back as GBK.
  EXPECT_EQ(label.TextBytes(withNul), u"新标题");
  EXPECT_EQ(label.Text(), Gbk("新标题"));
}

TEST_F(LabelTest, AFocusableLabelShowsTheFocusFrameOnlyWithTheKeyboardFocus) {
  Label label, other;
  label.Create(window, 10, 10, 100, 25, "focus");
  other.Create(window, 10, 50, 100, 25, "other");
  // Pixel (1, 0) lies on the top edge, where the focus frame is drawn; without a frame it is
  // transparent, the label having no background by default.
  const auto frameAlpha = [&] { return label.Bitmap().pixelColor(1, 0).alpha(); };
  EXPECT_EQ(frameAlpha(), 0);
  label.Focusable(true);
  other.Focusable(true);
  // Focus alone is not enough: both labels are made focusable first, and the frame appears only on
  // the label holding the focus.
  host.SetFocus(label.Handle(), true);
  EXPECT_NEAR(frameAlpha(), 120, 8) << "dashed, black alpha 120";
  // Moving the focus to the other label clears this label's frame again.
  host.SetFocus(other.Handle(), false);
  EXPECT_EQ(frameAlpha(), 0);
}

}  // namespace
}  // namespace qingli::ui
