// The glass button, driven through its host's input; its looks read from the pixels of its bitmap and of the
// composed window.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/elements/button/Button.h"
#include "ui/platform/Input.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

// A w x h PNG in one opaque colour.
std::vector<std::uint8_t> Png(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// A dark window, so the white glass shows in the composition.
class ButtonTest : public testing::HostTest {
 protected:
  // The button's client rectangle. Hover, Press and Release all aim at its centre, (90, 65).
  static constexpr int kX = 40;
  static constexpr int kY = 50;
  static constexpr int kW = 100;
  static constexpr int kH = 30;

  // With this dark background, any white glass the button draws raises the composed lightness (see
  // 520). Wherever the button draws nothing, the composition shows the background.
  void SetUp() override {
    HostOptions options;
    options.backgroundColour = 0x303030;
    options.styleFlags = ui::HostStyle::kNone;
    options.frameStyle = ui::FrameStyle::kSquare;
    Attach(options);
    ShowWindow(window, SW_SHOW);
  }
  // An empty caption and no icon, so every pixel of the bitmap is glass.
  void Make(int rounded) {
    // Tests call Make again on the same Button after Destroy, so one object is created several
    // times.
    ASSERT_NE(button.Create(window, kX, kY, kW, kH, {}, {.rounded = rounded}), ElementHandle());
  }
  // Sends straight to the host window, with the client x and y packed into lParam, as the platform
  // delivers mouse input.
  void Mouse(std::uint32_t message, int x, int y, WParam keys = 0) {
    SendMessage(window, message, keys, MakeLParam(x, y));
  }
  void Hover() { Mouse(WM_MOUSEMOVE, kX + kW / 2, kY + kH / 2); }
  void Press() { Mouse(WM_LBUTTONDOWN, kX + kW / 2, kY + kH / 2, MK_LBUTTON); }
  void Release() { Mouse(WM_LBUTTONUP, kX + kW / 2, kY + kH / 2); }
  QColor Pixel(int x, int y) { return button.Bitmap().pixelColor(x, y); }
  int Alpha(int x, int y) { return Pixel(x, y).alpha(); }
  // True only when every pixel of the button's bitmap has alpha 0.
  bool Blank() {
    const QImage& bitmap = button.Bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (bitmap.pixelColor(x, y).alpha() != 0) return false;
    return true;
  }

  Button button;
};

TEST_F(ButtonTest, AtRestAnUncheckedButtonPaintsNoBackground) {
  for (const int rounded : {0, 1}) {
    Make(rounded);
    EXPECT_TRUE(Blank()) << "rounded " << rounded;
    // The composition updates from posted work, so it is pumped before being read.
    testing::PumpPosted();
    EXPECT_TRUE(Near(Composed(kX + kW / 2, kY + 1), QColor(0x30, 0x30, 0x30))) << "the window shows through";
    button.Destroy();
  }
}

TEST_F(ButtonTest, EachStateHasItsGlass) {
  // The fill fades from its top alpha (row 1.5) to its bottom alpha (row 28.5); rows 5 and 24 lie between, clear
  // of the lines. Lines: the outer black one on row 0 at alpha 80, the inner white one on row 1.
  struct Case {
    const char* name;
    bool checked;
    int state;  // reached by the mouse
    int fillAtRow5;
    int fillAtRow24;
    int outerLine;
  };
  // Checked and hovered share one glass: 89 at the top and 26 at the bottom. Pressing reverses the
  // fade to 26 at the top and 100 at the bottom. Only an unchecked button at rest draws nothing.
  const Case cases[] = {
      {"at rest", false, kStateNormal, 0, 0, 0},
      {"checked at rest", true, kStateNormal, 89, 26, 80},
      {"under the pointer", false, kStateHover, 89, 26, 80},
      {"checked under the pointer", true, kStateHover, 89, 26, 80},
      {"pressed", false, kStatePressed, 26, 100, 80},
      {"checked and pressed", true, kStatePressed, 26, 100, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(1);
    button.Checked(c.checked);
    // The press is only given after hovering, as the mouse reaches the pressed state through the
    // hover state.
    if (c.state != kStateNormal) Hover();
    if (c.state == kStatePressed) Press();
    ASSERT_EQ(button.State(), c.state);
    EXPECT_NEAR(Alpha(kW / 2, 5), c.fillAtRow5, 3);
    EXPECT_NEAR(Alpha(kW / 2, 24), c.fillAtRow24, 3);
    EXPECT_NEAR(Alpha(kW / 2, 0), c.outerLine, 2);
    // The colour checks run only where glass is drawn.
    if (c.outerLine != 0) {
      EXPECT_EQ(Pixel(kW / 2, 0).rgb() & 0xFFFFFF, 0u) << "the outer line is black";
      EXPECT_EQ(Pixel(kW / 2, 1).rgb() & 0xFFFFFF, 0xFFFFFFu) << "the inner line and the fill are white";
      EXPECT_GE(Alpha(kW / 2, 1), 81 - 2);
      EXPECT_EQ(Pixel(kW / 2, 12).rgb() & 0xFFFFFF, 0xFFFFFFu);
    }
    // Releasing and moving away leaves the pointer outside, so the next case's fresh button starts
    // at rest.
    if (c.state == kStatePressed) Release();
    if (c.state != kStateNormal) Mouse(WM_MOUSEMOVE, 5, 5);  // away, so the next case starts outside
    button.Destroy();
  }
}

TEST_F(ButtonTest, ACheckedButtonLooksTheSameAtRestAndUnderThePointer) {
  Make(1);
  button.Checked(true);
  // copy() keeps the pixels, because the hover below repaints the bitmap that Bitmap() refers to.
  const QImage atRest = button.Bitmap().copy();
  Hover();
  ASSERT_EQ(button.State(), kStateHover);
  EXPECT_EQ(button.Bitmap(), atRest);
}

// Rounded glass leaves its four corner pixels at alpha 5 or less. Square glass puts the black
// outer line at alpha 60 or more on the corners, a white inner line at (1, 1), and fill of alpha
// about 98 at (2, 2).
TEST_F(ButtonTest, OnlyRoundedGlassIsCutAtTheCorners) {
  for (const int rounded : {0, 1}) {
    SCOPED_TRACE(rounded);
    Make(rounded);
    button.Checked(true);
    for (const QPoint corner : {QPoint(0, 0), QPoint(kW - 1, 0), QPoint(0, kH - 1), QPoint(kW - 1, kH - 1)}) {
      if (rounded) {
        EXPECT_LE(Alpha(corner.x(), corner.y()), 5) << "outside the rounded lines";
      } else {
        EXPECT_GE(Alpha(corner.x(), corner.y()), 60) << "the outer line turns the corner";
        EXPECT_EQ(Pixel(corner.x(), corner.y()).rgb() & 0xFFFFFF, 0u);
      }
    }
    if (rounded) {
      EXPECT_LT(Alpha(2, 1), Alpha(kW / 2, 1) - 20) << "the fill's corner is cut away";
    } else {
      EXPECT_EQ(Pixel(1, 1).rgb() & 0xFFFFFF, 0xFFFFFFu) << "the inner line's corner";
      EXPECT_NEAR(Alpha(2, 2), 98, 4) << "the fill reaches into the corner";
    }
    button.Destroy();
  }
}

// Checked(bool) returns the resulting state and repaints only on a change, counted here through
// the WM_PAINT handler. The bitmap changes at once, but the composition only after pumping.
TEST_F(ButtonTest, CheckedRepaintsOnlyWhenItChanges) {
  Make(1);
  int paints = 0;
  button.AddEventHandler(WM_PAINT, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++paints; }));
  EXPECT_FALSE(button.Checked());
  const QColor before = Composed(kX + kW / 2, kY + 5);

  EXPECT_TRUE(button.Checked(true));
  EXPECT_EQ(paints, 1);
  EXPECT_NEAR(Alpha(kW / 2, 5), 89, 3) << "lit at once";
  EXPECT_TRUE(PumpUntil([&] { return Composed(kX + kW / 2, kY + 5).lightness() > before.lightness() + 20; }))
      << "and the window shows it";

  EXPECT_TRUE(button.Checked(true));
  EXPECT_TRUE(button.Checked());
  EXPECT_EQ(paints, 1) << "already checked: no repaint";

  EXPECT_FALSE(button.Checked(false));
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(Blank());
}

// Destroy clears the checked state, so the re-created button draws blank.
TEST_F(ButtonTest, ADestroyedButtonComesBackUnchecked) {
  Make(1);
  button.Checked(true);
  button.Destroy();
  EXPECT_FALSE(button.Checked());
  Make(1);
  EXPECT_TRUE(Blank());
}

// The host's click callback receives the element's kind. It needs the full hover, press and
// release sequence.
TEST_F(ButtonTest, ItsKindIsSevenAndTheHostReportsIt) {
  Make(1);
  EXPECT_EQ(button.Kind(), kKindButton);
  int reported = 0;
  host.SetOnClick([&](Hwnd, ElementHandle, WParam, LParam, int kind) { reported = kind; });
  Hover();
  Press();
  Release();
  EXPECT_EQ(reported, kKindButton);
}

// The click fires on release, not on press. The pointer is still over the button afterwards, so
// the state goes back to hover.
TEST_F(ButtonTest, AClickRunsItsClickHandler) {
  Make(1);
  std::vector<ElementHandle> clicked;
  button.AddEventHandler(EXM_CLICK, EventHandler([&](ElementHandle element, std::uint32_t, WParam, LParam) {
                           clicked.push_back(element);
                         }));
  Hover();
  Press();
  EXPECT_TRUE(clicked.empty()) << "not on the press";
  Release();
  EXPECT_EQ(clicked, std::vector<ElementHandle>{button.Handle()});
  EXPECT_EQ(button.State(), kStateHover);
}

TEST_F(ButtonTest, TheKeyboardFocusShowsFromTheNextRepaint) {
  Make(1);
  const QImage before = button.Bitmap().copy();
  // Tab moves the keyboard focus to the only element. That changes no pixels until Refresh
  // repaints.
  SendMessage(window, WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(host.KeyboardFocus(), button.Handle());
  EXPECT_EQ(button.Bitmap(), before) << "the focus itself repaints nothing";
  EXPECT_EQ(button.State(), kStateNormal);
  button.Refresh();
  int dashed = 0;
  // Counts drawn pixels down column 2, rows 2 to 26. More than 5 means a dashed left side is
  // there.
  for (int y = 2; y < kH - 3; ++y) dashed += Alpha(2, y) != 0;
  EXPECT_GT(dashed, 5) << "the dashed focus rectangle's left side";
}

// The client's navigation buttons (55 x 75, a 32 x 32 icon above the caption, 5 apart) and action buttons
// (100 x 30, the icon left of the caption): at rest only icon and caption show.
TEST_F(ButtonTest, IconAndCaptionShowOverClearGlass) {
  struct Case {
    int w;
    int h;
    IconLayout layout;
    int iconRows;  // the icon is cut to the element less its edge
  };
  // The icon is 32 x 32. In the 30-pixel-high button it is cut to 28 rows, 30 less one pixel at
  // each edge.
  for (const Case c : {Case{55, 75, IconLayout::kIconAbove, 32}, Case{100, 30, IconLayout::kIconLeft, 28}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    ASSERT_NE(button.Create(window, kX, kY, c.w, c.h, Gbk("编程源码"), {.fontName = Gbk("微软雅黑"), .rounded = 1}),
              ElementHandle());
    button.Icon(Png(32, 32, Qt::red));
    button.IconLayout(c.layout);
    button.IconGap(5);
    QRect icon;
    QRect text;
    // At rest the glass is clear, so pure red pixels are the icon and every other drawn pixel is
    // the caption.
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        if (Pixel(x, y) == QColor(Qt::red)) {
          icon |= QRect(x, y, 1, 1);
        } else if (Alpha(x, y) != 0) {
          text |= QRect(x, y, 1, 1);
        }
      }
    }
    EXPECT_EQ(icon.size(), QSize(32, c.iconRows));
    ASSERT_FALSE(text.isEmpty()) << "the caption shows";
    if (c.layout == IconLayout::kIconAbove) {
      // The caption must start below the icon's bottom plus the gap, with 3 pixels of tolerance.
      EXPECT_LT(icon.bottom() + 5, text.top() + 3) << "the caption under the icon";
      EXPECT_NEAR(icon.center().x(), c.w / 2, 1);
      EXPECT_NEAR(text.center().x(), c.w / 2, 2);
    } else {
      EXPECT_LT(icon.right() + 5, text.left() + 3) << "the caption right of the icon";
      // Side by side, the span from the icon's left to the caption's right is centred within 2
      // pixels.
      EXPECT_NEAR((icon.left() + text.right()) / 2, c.w / 2, 2);
    }
    EXPECT_TRUE(QRect(1, 1, c.w - 2, c.h - 2).contains(text)) << "nothing on the edge: no background";
    button.Destroy();
  }
}

}  // namespace
}  // namespace qingli::ui
