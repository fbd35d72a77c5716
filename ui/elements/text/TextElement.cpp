/*
 * Draws a focusable text element that can carry an icon and reports itself to accessibility tools
 * as a button. Create builds its string format and text style and registers the element;
 * HandleMessage and the mouse handlers move it between the normal, hover, pressed and focused
 * states, and each change goes through Draw to PaintContent. PaintContent lays the icon and
 * caption out inside a one-pixel inset, over the default per-state background unless
 * DrawBackground drew one. The caption's first '&' names an access key, registered with the host
 * on creation, on each caption change and cleared on destroy.
 */
#include "ui/elements/text/TextElement.h"

#include <algorithm>

#include "common/Gbk.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr int kTransitionPeriod = 60;
// Frames of fade set before the enter, leave and focus-loss redraws; EXM_TRANSITIONDONE sets them
// back to 0, so later redraws do not fade.
constexpr int kFadeFrames = 4;

// The default background of one state: fill, the alphas the host's background colour fades between from top to
// bottom, outer and inner border, and the line along the bottom row.
struct Palette {
  std::uint32_t fill = 0;
  int gradientTop = 0;
  int gradientBottom = 0;
  std::uint32_t outer = 0;
  std::uint32_t inner = 0;
  std::uint32_t bottomLine = 0;
};

constexpr std::uint32_t kPanel = 0xECECEC;

// Any state other than hover, pressed, focused and disabled gets the last palette; pressed uses
// hover's gradient alphas the other way round, 153 at the top and 21 at the bottom.
Palette PaletteOf(int state) {
  switch (state) {
    case kStateHover:
      return {ToArgb(kPanel, 204), 21, 153, ToArgb(kBlack, 70), ToArgb(kWhite, 51), ToArgb(kBlack, 30)};
    case kStatePressed:
      return {ToArgb(kPanel, 204), 153, 21, ToArgb(kBlack, 70), ToArgb(kWhite, 51), ToArgb(kBlack, 10)};
    case kStateFocused:
      return {ToArgb(kPanel, 204), 51, 153, ToArgb(kBlack, 80), ToArgb(kWhite, 61), ToArgb(kBlack, 25)};
    case kStateDisabled:
      return {ToArgb(kWhite, 51), 51, 51, ToArgb(kBlack, 35), ToArgb(kWhite, 30), ToArgb(kBlack, 0)};
    default:
      return {ToArgb(kPanel, 204), 0, 102, ToArgb(kBlack, 80), ToArgb(kWhite, 51), ToArgb(kBlack, 25)};
  }
}

// find gives npos when there is no NUL, and the min with the size then keeps the whole string;
// "ab", NUL, "c" becomes "ab".
std::u16string UpToNul(std::u16string text) {
  text.resize(std::min(text.size(), text.find(u'\0')));
  return text;
}

}  // namespace

// Only the first '&' counts, and the key is the character right after it: "&Open" gives 'O', while
// a caption without '&' or ending in one gives 0, the value the destroy path registers.
int AccessKey(const std::u16string& caption) {
  const std::size_t mark = caption.find(u'&');
  return mark == std::u16string::npos || mark + 1 >= caption.size() ? 0 : caption[mark + 1];
}

// The kind given here is the one Create registers, and HandleMessage compares Kind() with
// kKindTextElement to decide whether EXM_PREPAINT draws.
TextElement::TextElement(int kind) : createKind_(kind) {}

ElementHandle TextElement::Create(Hwnd window, int x, int y, int width, int height, const std::string& caption,
                                  const TextElementOptions& options) {
  // A second Create on a live element changes nothing; without a host for the window it returns 0
  // before any field is set.
  if (IsLive()) return Handle();
  ExHostWindow* host = HostOf(window);
  if (host == nullptr) return 0;

  StringFormatObject format;
  format.Create(kFormatNoWrap, 0, false);
  format.Align(kAlignNear);
  format.Trimming(kTrimmingNone);
  format.HotkeyPrefix(kHotkeyShow);
  format_ = format.Handle();

  style_ = TextStyle{.font = Framework::RequestedFont(options.fontName, options.fontSize, options.fontStyle),
                     .textColor = options.textColor.value_or(kDefaultTextColour),
                     .effect = options.effect,
                     .effectColor = options.effectColor,
                     .autoContrast = false};
  text_ = UpToNul(ToWide(caption));
  // Without an explicit rounded option the host window's frame style decides;
  // DrawDefaultBackground treats any non-zero value as rounded.
  rounded_ = options.rounded.value_or(static_cast<int>(host->FrameStyle()));
  state_ = kStateNormal;

  ElementOptions base;
  base.visible = options.visible;
  base.focusable = true;
  base.transitionPeriod = kTransitionPeriod;
  base.transitionFrames = 0;
  return ExElement::Create(window, QRectF(x, y, width, height), createKind_, base);
}

LResult TextElement::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case WM_CREATE:
      RegisterAccessKey(AccessKey(text_));
      break;
    case WM_DESTROY:
      RegisterAccessKey(0);  // the host forgets the key with the element
      ReleaseFont();
      break;
    case WM_PAINT:
      Draw();
      break;
    case EXM_SETFOCUS:
      Draw(kStateFocused);
      break;
    case EXM_KILLFOCUS:
    case EXM_MOUSELEAVE:
      // Frames are set before Draw so the return to the normal look fades instead of jumping.
      TransitionFrames(kFadeFrames);
      Draw(kStateNormal);
      break;
    case EXM_MOUSEENTER:
      TransitionFrames(kFadeFrames);
      Draw(kStateHover);
      break;
    case EXM_PREPAINT:
      // Elements created with another kind skip this redraw.
      if (Kind() == kKindTextElement) Draw();
      break;
    case EXM_TRANSITIONDONE:
      TransitionFrames(0);
      break;
    default:
      break;
  }
  return -1;
}

void TextElement::OnMouseDown(const MouseEvent& event) {
  // A non-focusable element keeps its look through a press and release.
  if (event.Button() == MouseButton::kLeft && Focusable()) Draw(kStatePressed);
}

void TextElement::OnMouseUp(const MouseEvent& event) {
  // The release shows hover rather than normal; a later EXM_MOUSELEAVE fades back to normal.
  if (event.Button() == MouseButton::kLeft && Focusable()) Draw(kStateHover);
}

void TextElement::RegisterAccessKey(int character) {
  // Nothing is sent before the element is live, so the key from Create's caption is registered by
  // the WM_CREATE case.
  if (IsLive()) SendMessage(Window(), EXM_SETMNEMONIC, Handle().Value(), character);
}

template <typename T>
T TextElement::Property(T& field, const std::optional<T>& value) {
  // An equal value neither stores nor redraws; the field is returned either way.
  if (value && !(*value == field)) {
    field = *value;
    Draw();
  }
  return field;
}

std::string TextElement::Text(std::optional<std::string> caption) {
  // The caption is widened, stored through TextBytes and narrowed back, so the answer is what was
  // kept, cut at the first NUL.
  if (!caption) return ToNarrow(TextBytes());
  return ToNarrow(TextBytes(ToWide(*caption)));
}

std::u16string TextElement::TextBytes(std::optional<std::u16string> caption) {
  if (caption) {
    std::u16string text = UpToNul(std::move(*caption));
    // Only a changed caption re-registers its access key, redraws and tells accessibility tools
    // the name changed.
    if (text != text_) {
      text_ = std::move(text);
      RegisterAccessKey(AccessKey(text_));
      Draw();
      Announce(QAccessible::NameChanged);
    }
  }
  return text_;
}

AccessibleInfo TextElement::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::Button;
  info.name = CaptionWithoutMarks(text_);
  info.actions = QStringList{QAccessibleActionInterface::pressAction()};
  // Pressed shows only while the left button is held, since the release draws the hover state.
  info.state.pressed = state_ == kStatePressed;
  return info;
}

std::uint32_t TextElement::TextColor(std::optional<std::uint32_t> argb) { return Property(style_.textColor, argb); }
int TextElement::TextEffect(std::optional<int> effect) { return Property(style_.effect, effect); }
std::uint32_t TextElement::EffectColor(std::optional<std::uint32_t> argb) { return Property(style_.effectColor, argb); }
int TextElement::Rounded(std::optional<int> rounded) { return Property(rounded_, rounded); }
bool TextElement::AutoContrast(std::optional<bool> on) { return Property(style_.autoContrast, on); }
ui::IconLayout TextElement::IconLayout(std::optional<ui::IconLayout> layout) { return Property(iconLayout_, layout); }
int TextElement::OffsetX(std::optional<int> offset) { return Property(offsetX_, offset); }
int TextElement::OffsetY(std::optional<int> offset) { return Property(offsetY_, offset); }
int TextElement::IconGap(std::optional<int> gap) { return Property(iconGap_, gap); }
QFont TextElement::Font(std::optional<QFont> font) { return Property(style_.font, font); }
ui::StringFormat TextElement::StringFormat(std::optional<ui::StringFormat> format) { return Property(format_, format); }

std::vector<std::uint8_t> TextElement::Icon(std::optional<std::span<const std::uint8_t>> bytes) {
  // With no bytes Property gets an empty optional and returns the stored icon; given bytes are
  // copied, and an equal copy causes no redraw.
  if (!bytes) return Property(icon_, {});
  return Property(icon_, std::optional(std::vector<std::uint8_t>(bytes->begin(), bytes->end())));
}

std::string TextElement::FontName(std::optional<std::string> name) {
  // The style's setters report whether anything changed, and only then is the element redrawn.
  if (name && style_.SetFontName(*name)) Draw();
  return style_.FontName();
}

int TextElement::FontStyle(std::optional<int> style) {
  if (style && style_.SetFontStyle(*style)) Draw();
  return style_.FontStyle();
}

float TextElement::FontSize(std::optional<float> pixels) {
  if (pixels && style_.SetFontSize(*pixels)) Draw();
  return style_.FontSize();
}

// On destroy the requested font is swapped for the framework's default.
void TextElement::ReleaseFont() { style_.font = Framework::DefaultFont(); }

void TextElement::Draw(std::optional<int> state, bool clear) {
  if (state) state_ = *state;
  Paint(clear);
}

void TextElement::PaintContent(ElementPaintContext& context) {
  QPainter& painter = *context.painter;
  const QRectF local = context.rect;

  if (!DrawBackground(context, state_)) DrawDefaultBackground(context, state_);

  bool noFocusRectangle = false;
  {
    const PainterState saved(painter);
    painter.setClipRect(local.adjusted(1, 1, -1, -1));
    // The icon is decoded from its bytes on every paint and released once drawn.
    Image icon = icon_.empty() ? Image() : LoadImageFromMemory(icon_, false, false);
    const QSizeF iconSize(ImageWidth(icon), ImageHeight(icon));
    const QSizeF textSize =
        MeasureTextBounds(text_, style_.font, format_, 0, static_cast<int>(text_.size()), local.adjusted(1, 1, -1, -1))
            .value_or(QRectF())
            .size();
    IconTextLayout placed = LayoutIconText(iconSize, iconLayout_, local, textSize, static_cast<float>(offsetX_),
                                           static_cast<float>(offsetY_), static_cast<float>(iconGap_));
    // A pressed element shifts icon and caption one pixel right and down before AdjustLayout sees
    // them.
    if (state_ == kStatePressed) {
      placed.text.translate(1, 1);
      placed.icon.translate(1, 1);
    }
    // AdjustLayout may move both rectangles; a true result also suppresses the dashed focus border
    // below.
    noFocusRectangle = AdjustLayout(placed.text, placed.icon);
    DrawImageNatural(painter, icon, placed.icon, true);
    ReleaseImage(icon);
    if (!text_.empty()) {
      style_.DrawCaption(painter, placed.text, text_, format_, CaptionColour(style_, Window(), Bounds()));
    }
  }

  if (!noFocusRectangle && context.host->KeyboardFocus() == Handle()) {
    // For a 100 x 30 element the dashed border is (2, 2, 96, 25), ending three pixels above the
    // bottom edge.
    DrawBorder(painter, QRectF(2, 2, local.width() - 4, local.height() - 5), kBorderDashed);
  }
}

void TextElement::DrawDefaultBackground(ElementPaintContext& context, int state) {
  QPainter& painter = *context.painter;
  const QRectF local = context.rect;
  const Palette palette = PaletteOf(state);
  const bool rounded = rounded_ != 0;
  // g leaves out the element's last row, which gets only the line drawn at the end.
  QRectF g(0, 0, local.width(), local.height() - 1);

  {
    const PainterState saved(painter);
    if (rounded) painter.setClipPath(OnPixelCentres(RoundRectPath(local, 4)));
    FillRoundRect(painter, g, 3, palette.fill);
    const std::uint32_t background = context.host->BackgroundColour();
    // The host's background colour goes over the fill, its alpha running from gradientTop at the
    // top to gradientBottom at the bottom; the normal state runs from 0 to 102.
    FillGradientRect(painter, g, ToArgb(background, palette.gradientTop), ToArgb(background, palette.gradientBottom));
  }

  if (rounded) {
    DrawRoundRectOutline(painter, g, 3, palette.outer);
    AdjustRect(g, 1, 1, -2, -2);
    DrawRoundRectOutline(painter, g, 3, palette.inner);
  } else {
    DrawBorder(painter, g, palette.outer);
    AdjustRect(g, 1, 1, -2, -2);
    DrawBorder(painter, g, palette.inner);
  }
  // The element's last row, from x = 1 to x = width - 2.
  const float bottom = static_cast<float>(g.height() + 2);
  DrawLineColored(painter, palette.bottomLine, static_cast<float>(g.x()), bottom, static_cast<float>(g.width()),
                  bottom);
}

}  // namespace qingli::ui
