// The text element through its plain class, TextButton, on a real host window, driven by the messages real input
// produces; what is checked is the element's bitmap (what the host composes) and what the host hears.
#include "ui/elements/button/TextButton.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/core/Framework.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

// A text button that counts its paints and, when bare, leaves its background out so that only the caption and
// the icon show.
class ProbeButton : public TextButton {
 public:
  // Raised by each call to DrawBackground, so a test can tell whether a setter caused a redraw by
  // comparing the count before and after.
  int paints = 0;
  bool bare = false;

 protected:
  // Counts the call first, whatever is then returned, so every background pass is seen even when
  // the button is bare.
  bool DrawBackground(ElementPaintContext&, int) override {
    ++paints;
    return bare;
  }
};

// The box of the pixels that are not fully transparent.
QRect Ink(const QImage& image) {
  // An empty QRect is ignored by |=, so the first painted pixel becomes the box and an image with
  // no painted pixel gives an empty box.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The pixels where two images of one size differ.
std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
  // Only a's width and height are walked, and raw ARGB values are compared, so a change in alpha
  // alone counts as a difference; points come in row order.
  std::vector<QPoint> points;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) points.emplace_back(x, y);
    }
  }
  return points;
}

// Encodes the image as PNG in memory and copies the bytes into the vector form that Icon takes.
std::vector<std::uint8_t> PngOf(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {png.begin(), png.end()};
}

class TextElementTest : public testing::HostTest {
 protected:
  void SetUp() override {
    AttachPlain();
    ShowWindow(window, SW_SHOW);
    // Every message reaches the hook and gets -1 back; only EXM_SETMNEMONIC is recorded.
    host.SetMessageHook([this](Hwnd, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
      // wParam carries the element's handle and lParam its key character; a 0 character is what
      // the host receives when an element gives its key up.
      if (message == EXM_SETMNEMONIC) mnemonics.push_back({static_cast<ElementHandle>(wParam), lParam});
      return -1;
    });
  }

  // One registration seen by the host; the defaulted == lets whole vectors of them be compared in
  // one expectation.
  struct Mnemonic {
    ElementHandle element;
    LParam character;
    friend bool operator==(const Mnemonic&, const Mnemonic&) = default;
  };
  std::vector<Mnemonic> mnemonics;
};

TEST_F(TextElementTest, CreateTakesTheFrameworksDefaults) {
  TextButton button;
  const ElementHandle handle = button.Create(window, 10, 10, 80, 24, "OK");
  ASSERT_NE(handle, ElementHandle());
  EXPECT_EQ(button.Kind(), kKindTextElement);
  EXPECT_TRUE(button.Focusable());
  EXPECT_EQ(button.TransitionPeriod(), 60);
  EXPECT_EQ(button.TransitionFrames(), 0);
  EXPECT_EQ(button.TextColor(), ToArgb(0x000000, 210));
  EXPECT_EQ(button.Rounded(), 0) << "the host's frame style";
  EXPECT_EQ(button.Font(), *Framework::Globals().defaultFont);
  const StringFormat format = button.StringFormat();
  EXPECT_EQ(format.flags, kFormatNoWrap);
  EXPECT_EQ(format.hotkeyPrefix, kHotkeyShow);
  EXPECT_EQ(format.trimming, kTrimmingNone);
  // A second Create on a live element returns its handle and changes nothing, so the caption stays
  // "OK".
  EXPECT_EQ(button.Create(window, 0, 0, 5, 5, "again"), handle) << "a live element stays as it is";
  EXPECT_EQ(button.Text(), "OK");

  TextButton orphan;
  EXPECT_EQ(orphan.Create(0x7777, 0, 0, 10, 10, "x"), ElementHandle()) << "no host";
}

TEST_F(TextElementTest, FontPropertiesKeepTheOtherTwo) {
  TextButton button;
  TextElementOptions options;
  options.fontSize = 14;
  button.Create(window, 0, 0, 80, 24, "Aa", options);
  const std::string family = button.FontName();
  // With no family given, the element's family equals the framework's default font's family.
  EXPECT_EQ(family, FontFaceName(*Framework::Globals().defaultFont)) << "the DefaultFont's family when none given";
  button.FontStyle(kFontBold | kFontItalic);
  EXPECT_EQ(button.FontSize(), 14);
  button.FontSize(20);
  EXPECT_EQ(button.FontStyle(), kFontBold | kFontItalic);
  EXPECT_EQ(button.FontName(), family);
  button.FontName("NoSuchFace");
  EXPECT_EQ(button.FontName(), family) << "a missing family falls back to the DefaultFont's";
  EXPECT_EQ(button.FontSize(), 20);
  // A size not above 0 is refused, as a label refuses it: the font stays.
  button.FontName(Gbk("微软雅黑"));
  for (const float refused : {0.0f, -3.0f}) {
    EXPECT_EQ(button.FontSize(refused), 20) << refused;
    EXPECT_EQ(button.FontName(), Gbk("微软雅黑")) << refused;
    EXPECT_EQ(button.FontStyle(), kFontBold | kFontItalic) << refused;
  }
  // At creation it counts as not given: 12 pixels of the family and style asked for.
  TextButton unsized;
  unsized.Create(window, 0, 30, 80, 24, "Aa", {.fontName = Gbk("微软雅黑"), .fontSize = 0, .fontStyle = kFontBold});
  EXPECT_EQ(unsized.FontName(), Gbk("微软雅黑"));
  EXPECT_EQ(unsized.FontSize(), 12);
  EXPECT_EQ(unsized.FontStyle(), kFontBold);
  // After ReleaseFont the element is back on the framework's default font itself, not a copy of
  // the family at size 20.
  button.ReleaseFont();
  EXPECT_EQ(button.Font(), *Framework::Globals().defaultFont);
}

TEST_F(TextElementTest, AnAmpersandRegistersTheNextCharacterWithTheHost) {
  struct Case {
    const char* caption;
    char16_t key;
  };
  // The character after the first "&", even a second "&".
  const Case cases[] = {{"&Open", u'O'},  {"Save", 0},  {"Save && E&xit", u'&'}, {"A && B", u'&'},
                        {"&&Tail", u'&'}, {"Tail&", 0}, {"确定(&Y)", u'Y'},      {"&&", u'&'}};
  // A new button per case, with the list cleared before it, so exactly one registration per Create
  // is expected, with a 0 key where the caption marks nothing; e.g. "Save && E&xit" registers '&',
  // since the first "&" is followed by another.
  for (const Case& c : cases) {
    mnemonics.clear();
    TextButton button;
    button.Create(window, 10, 10, 100, 24, Gbk(c.caption));
    EXPECT_EQ(mnemonics, (std::vector<Mnemonic>{{button.Handle(), c.key}})) << c.caption;
  }
}

TEST_F(TextElementTest, AltWithTheMarkedLetterClicksTheElementInEitherCase) {
  TextButton open, other;
  open.Create(window, 10, 10, 100, 24, "&Open");
  other.Create(window, 10, 40, 100, 24, "Other");
  int clicks = 0;
  open.AddEventHandler(EXM_CLICK, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++clicks; }));
  // Both the lower- and upper-case letter reach the click handler, so the match ignores case.
  SendMessage(window, WM_SYSCHAR, 'o', 0);
  SendMessage(window, WM_SYSCHAR, 'O', 0);
  EXPECT_EQ(clicks, 2);
  // A new caption replaces the registered key: 'o' stops matching and 'c' starts.
  open.Text("&Close");
  SendMessage(window, WM_SYSCHAR, 'o', 0);
  EXPECT_EQ(clicks, 2) << "the old key is gone";
  SendMessage(window, WM_SYSCHAR, 'c', 0);
  EXPECT_EQ(clicks, 3) << "the new caption's key";
  const ElementHandle handle = open.Handle();
  // The handle is taken before Destroy so the final registration, with a 0 key, can be matched to
  // it.
  open.Destroy();
  EXPECT_EQ(mnemonics.back(), (Mnemonic{handle, 0})) << "the host forgets the key with the element";
}

TEST_F(TextElementTest, AButtonGoingOutOfScopeTakesItsAccessKeyWithIt) {
  ElementHandle handle = 0;
  {
    // Leaving the block runs the destructor, which must send the same 0-key registration that
    // Destroy sends.
    TextButton scoped;
    scoped.Create(window, 10, 10, 100, 30, "&Scoped");
    handle = scoped.Handle();
    ASSERT_EQ(mnemonics.back(), (Mnemonic{handle, u'S'}));
  }
  EXPECT_EQ(mnemonics.back(), (Mnemonic{handle, 0})) << "the host forgets the key when the button goes";
}

TEST_F(TextElementTest, TheMarkedLetterIsUnderlinedAndTheAmpersandNotDrawn) {
  ProbeButton marked, plain;
  // Bare buttons draw no background, so the two bitmaps differ only where caption and underline
  // differ.
  marked.bare = plain.bare = true;
  marked.Create(window, 10, 10, 100, 30, "&Open");
  plain.Create(window, 10, 50, 100, 30, "Open");
  const QRect ink = Ink(plain.Bitmap());
  ASSERT_FALSE(ink.isEmpty());
  // The same text at the same place, plus a line under the "O" only.
  const std::vector<QPoint> extra = Differences(marked.Bitmap(), plain.Bitmap());
  ASSERT_FALSE(extra.empty());
  QRect line;
  for (const QPoint p : extra) line |= QRect(p, QSize(1, 1));
  // The underline is at most two rows tall, lies in the lower half of the text's ink and ends
  // before the ink's horizontal middle.
  EXPECT_LE(line.height(), 2);
  EXPECT_GE(line.top(), ink.top() + ink.height() / 2) << "under the letters";
  EXPECT_LT(line.right(), ink.left() + ink.width() / 2) << "under the first letter";
}

TEST_F(TextElementTest, TheSameCaptionAgainNeitherRepaintsNorRegisters) {
  ProbeButton button;
  button.Create(window, 10, 10, 100, 24, "&Open");
  const int paints = button.paints;
  mnemonics.clear();
  // Both setters get the caption the button already has; neither may redraw or register the key
  // again.
  button.Text("&Open");
  button.TextBytes(u"&Open");
  EXPECT_EQ(button.paints, paints);
  EXPECT_TRUE(mnemonics.empty());

  // Eleven characters with a NUL after "&Close"; only the six before it become the caption.
  button.TextBytes(std::u16string(u"&Close\0tail", 11));
  EXPECT_EQ(button.Text(), "&Close") << "up to the first NUL";
  EXPECT_EQ(button.paints, paints + 1);
  EXPECT_EQ(mnemonics, (std::vector<Mnemonic>{{button.Handle(), u'C'}}));

  // A setter given the value already held must not redraw; IconGap(3) then shows that a real
  // change does.
  button.TextColor(button.TextColor());
  button.IconGap(0);
  EXPECT_EQ(button.paints, paints + 1) << "other properties set to what they are";
  button.IconGap(3);
  EXPECT_EQ(button.paints, paints + 2);
}

TEST_F(TextElementTest, APressedButtonShowsItsCaptionOnePixelRightAndDown) {
  ProbeButton button;
  button.bare = true;
  button.Create(window, 40, 40, 100, 30, "Press");
  // Copied because Bitmap returns the element's live image, which the press then redraws.
  const QImage normal = button.Bitmap().copy();
  // Window coordinates: the button sits at (40, 40), so this lands 20 pixels in and 10 down.
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(60, 50));
  ASSERT_EQ(button.State(), kStatePressed);
  const QImage pressed = button.Bitmap().copy();
  EXPECT_NE(pressed, normal);
  // The pressed bitmap from (1, 1) equals the normal one from (0, 0), the normal's last column and
  // row dropping off.
  EXPECT_EQ(pressed.copy(1, 1, 99, 29), normal.copy(0, 0, 99, 29));
  SendMessage(window, WM_LBUTTONUP, 0, MakeLParam(60, 50));
  // The pointer is still over the button after the release, so it falls back to hover, not normal.
  EXPECT_EQ(button.State(), kStateHover);
}

TEST_F(TextElementTest, EachStateHasItsPalette) {
  // Over the host's white: the panel fill, then white fading from one alpha at the top to another at the bottom;
  // the last row holds only the bottom line (black at the state's alpha).
  struct Case {
    int state;
    int top, bottom, line;  // the gradient's alphas and the bottom line's
    QColor fill;
  };
  const QColor panel(236, 236, 236, 204);
  const Case cases[] = {{kStateNormal, 0, 102, 25, panel},
                        {kStateHover, 21, 153, 30, panel},
                        {kStatePressed, 153, 21, 10, panel},
                        {kStateFocused, 51, 153, 25, panel},
                        {kStateDisabled, 51, 51, 0, QColor(255, 255, 255, 51)}};
  // White at alpha a over the fill, as a straight (not premultiplied) colour.
  const auto over = [](QColor fill, double a) {
    // Source-over alpha: white at a covers the fill, so the result is a plus what the fill shows
    // through (1 - a/255).
    const double alpha = a + fill.alpha() * (1 - a / 255);
    // The premultiplied grey divided by the result's alpha gives the straight value; e.g. at a = 0
    // the grey is the fill's own 236.
    const double grey = (255 * a + fill.red() * fill.alpha() * (1 - a / 255)) / alpha;
    return QColor(qRound(grey), qRound(grey), qRound(grey), qRound(alpha));
  };
  TextButton button;
  // An empty caption leaves only the chrome, so the sampled pixels hold the gradient alone.
  button.Create(window, 10, 10, 100, 30, "");
  for (const Case& c : cases) {
    // Draws the given state directly, with no input needed, so one button serves all five cases.
    button.Draw(c.state);
    const QImage& bitmap = button.Bitmap();
    // The gradient is taken as linear over 29 row steps of the 30-row bitmap; for hover at row 2
    // that is 21 + 132 x 2 / 29 = 30.1.
    const double at2 = c.top + (c.bottom - c.top) * 2.0 / 29;
    const double at26 = c.top + (c.bottom - c.top) * 26.0 / 29;
    EXPECT_TRUE(Near(bitmap.pixelColor(50, 2), over(c.fill, at2), 2)) << c.state;
    EXPECT_TRUE(Near(bitmap.pixelColor(50, 26), over(c.fill, at26), 2)) << c.state;
    // Row 29 is the bitmap's last row, where the bottom line is drawn.
    EXPECT_NEAR(qAlpha(bitmap.pixel(50, 29)), c.line, 1) << c.state;
    EXPECT_EQ(qAlpha(bitmap.pixel(0, 29)), 0) << "the line leaves the first column";
  }
}

TEST_F(TextElementTest, RoundedChromeLeavesTheCornersOut) {
  TextButton square, rounded;
  square.Create(window, 10, 10, 100, 30, "");
  TextElementOptions options;
  options.rounded = 1;
  rounded.Create(window, 10, 50, 100, 30, "", options);
  // The square chrome paints its corner pixel strongly while the rounded one leaves it nearly
  // clear.
  EXPECT_GT(qAlpha(square.Bitmap().pixel(0, 0)), 60);
  EXPECT_LT(qAlpha(rounded.Bitmap().pixel(0, 0)), 20);
  EXPECT_EQ(square.Bitmap().pixel(50, 15), rounded.Bitmap().pixel(50, 15)) << "the same inside";
}

TEST_F(TextElementTest, AutoContrastDrawsWhiteOverADarkBackgroundAndBlackOverALightOne) {
  struct Case {
    std::uint32_t background;  // 0x00BBGGRR
    QRgb expected;
  };
  for (const Case& c : {Case{0x302010, qRgb(255, 255, 255)}, Case{0xF0F0F0, qRgb(0, 0, 0)}}) {
    // Each case gets its own window and host so the background colour is that host's alone.
    const Hwnd other = CreateFrameworkWindow({.x = 100, .y = 100, .width = 200, .height = 100});
    ExHostWindow otherHost;
    HostOptions options;
    options.backgroundColour = c.background;
    options.styleFlags = ui::HostStyle::kNone;
    ASSERT_EQ(otherHost.Create(other, options), 1);
    ProbeButton button;
    button.bare = true;
    button.Create(other, 10, 10, 100, 30, "MMMM");
    button.AutoContrast(true);
    // The strongest pixel of the caption, as a straight colour.
    const QImage straight = button.Bitmap().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so the first pixel with any ink replaces it; on equal alpha the earlier
    // pixel stays.
    QRgb strongest = 0;
    for (int y = 0; y < straight.height(); ++y) {
      for (int x = 0; x < straight.width(); ++x) {
        if (qAlpha(straight.pixel(x, y)) > qAlpha(strongest)) strongest = straight.pixel(x, y);
      }
    }
    EXPECT_EQ(qAlpha(strongest), 210) << "the text colour's alpha";
    // The alpha is masked off so only the colour chosen for contrast is compared.
    EXPECT_EQ(strongest & 0xFFFFFFu, c.expected & 0xFFFFFFu) << std::hex << c.background;
    button.Destroy();
    DestroyWindow(other);
  }
}

TEST_F(TextElementTest, TheFocusRectangleShowsForTheKeyboardFocusOnly) {
  TextButton first, button;
  first.Create(window, 10, 50, 100, 30, "First");
  button.Create(window, 10, 10, 100, 30, "Focus");
  // Focus given with false: the state is focused but, as the differences below show, no rectangle
  // is drawn.
  host.SetFocus(button.Handle(), false);
  ASSERT_EQ(button.State(), kStateFocused);
  const QImage byMouse = button.Bitmap().copy();
  // Focus is moved away first so the next SetFocus is a real change of focus and redraws the
  // button.
  host.SetFocus(first.Handle(), false);
  host.SetFocus(button.Handle(), true);
  ASSERT_EQ(button.State(), kStateFocused);
  const std::vector<QPoint> rectangle = Differences(button.Bitmap(), byMouse);
  ASSERT_FALSE(rectangle.empty());
  // A dashed outline of (2, 2, w - 4, h - 5): the columns 2 and 97, the rows 2 and 26.
  for (const QPoint p : rectangle) {
    EXPECT_TRUE(p.x() == 2 || p.x() == 97 || p.y() == 2 || p.y() == 26) << p.x() << ", " << p.y();
  }
  // The outline's full ring is 96 + 96 + 23 + 23 = 238 pixels; fewer than 220 differing means
  // gaps.
  EXPECT_LT(rectangle.size(), 220u) << "dashed: about three pixels of four on its 238";
}

TEST_F(TextElementTest, EnterLeaveAndFocusLossFadeOverFourFramesWhilePressAndFocusSwitchAtOnce) {
  TextButton button;
  button.Create(window, 10, 10, 100, 30, "Fade");
  std::vector<int> started;  // the frames of each fade as it starts
  int done = 0;
  button.AddEventHandler(EXM_TRANSITIONSTART, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) {
                           // Records the frame count each fade starts with; the handler runs once
                           // per fade started.
                           started.push_back(button.TransitionFrames());
                         }));
  button.AddEventHandler(EXM_TRANSITIONDONE,
                         EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++done; }));
  for (const std::uint32_t code : {EXM_MOUSEENTER, EXM_MOUSELEAVE, EXM_KILLFOCUS}) {
    const std::size_t before = started.size();
    DispatchEvent(button.Handle(), code, 0, 0);
    // Each of the three events must start exactly one fade, and of 4 frames.
    ASSERT_EQ(started.size(), before + 1) << code;
    EXPECT_EQ(started.back(), 4) << code;
    int highestStep = 0;
    // Pumps until every fade started has reported done, keeping the highest step seen on the way.
    ASSERT_TRUE(PumpUntil([&] {
      highestStep = std::max(highestStep, button.TransitionStep());
      return done == static_cast<int>(started.size());
    })) << code;
    // Steps 0 to 3 cover the four frames.
    EXPECT_LE(highestStep, 3) << "done with the fourth frame";
    EXPECT_EQ(button.TransitionFrames(), 0) << "back to 0 when done";
  }
  const std::size_t before = started.size();
  DispatchEvent(button.Handle(), EXM_SETFOCUS, 0, 0);
  // Focus and a press change the state at once, so no start event may follow them.
  DispatchEvent(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(started.size(), before) << "no fade";
  EXPECT_EQ(button.State(), kStatePressed);
}

TEST_F(TextElementTest, TheIconShowsAtItsSizeAndAnEmptyCaptionDrawsNoHalo) {
  // An opaque 8 x 8 blue square, encoded as PNG for Icon.
  QImage square(8, 8, QImage::Format_ARGB32);
  square.fill(QColor(0, 0, 255));
  TextElementOptions glow;
  glow.effect = kTextEffectGlow;
  ProbeButton plain, glowing;
  plain.bare = glowing.bare = true;
  plain.Create(window, 10, 10, 40, 30, "");
  glowing.Create(window, 10, 50, 40, 30, "", glow);
  for (ProbeButton* button : {&plain, &glowing}) button->Icon(PngOf(square));
  // Centred in the 40 x 30 bitmap: (40 - 8) / 2 = 16 across, (30 - 8) / 2 = 11 down.
  EXPECT_EQ(Ink(plain.Bitmap()), QRect(16, 11, 8, 8)) << "centred";
  EXPECT_EQ(plain.Bitmap().pixelColor(20, 15), QColor(0, 0, 255));
  // With no caption the glow effect adds nothing, so both bitmaps match pixel for pixel.
  EXPECT_EQ(glowing.Bitmap(), plain.Bitmap());

  const std::vector<std::uint8_t> garbage{1, 2, 3};
  // Bytes that decode to no image are still kept and returned as given; only the drawing is empty.
  plain.Icon(garbage);
  EXPECT_EQ(plain.Icon(), garbage);
  EXPECT_TRUE(Ink(plain.Bitmap()).isEmpty()) << "bytes that do not decode show nothing";
}

}  // namespace
}  // namespace qingli::ui
