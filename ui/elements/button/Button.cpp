#include "ui/elements/button/Button.h"

#include "ui/core/Accessibility.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

namespace {

// One look of the glass: colour references, each with its alpha. The fill fades from its top alpha to its bottom
// alpha.
struct Glass {
  std::uint32_t outer = 0;
  int outerAlpha = 0;
  std::uint32_t inner = 0;
  int innerAlpha = 0;
  std::uint32_t fill = 0;
  int fillTopAlpha = 0;
  int fillBottomAlpha = 0;
};

constexpr Glass kLit{kBlack, 80, kWhite, 81, kWhite, 102, 10};
constexpr Glass kClear{kBlack, 0, kWhite, 0, kWhite, 0, 0};
constexpr Glass kPressed{kBlack, 80, kWhite, 81, kWhite, 10, 120};

// Arc sizes of the rounded look: the fill's clip, the outer and the inner line.
constexpr int kFillArc = 11;
constexpr int kOuterArc = 6;
constexpr int kInnerArc = 4;

const Glass& GlassOf(int state, bool checked) {
  switch (state) {
    case kStateHover:
      return kLit;
    case kStatePressed:
      return kPressed;
    default:  // normal, focused, and any other state
      return checked ? kLit : kClear;
  }
}

}  // namespace

// Created with its own kind straight away, so the host reports 7 from the window-created event on.
Button::Button() : TextElement(kKindButton) {}

bool Button::Checked(std::optional<bool> checked) {
  if (checked && *checked != checked_) {
    checked_ = *checked;
    Refresh();
    QAccessible::State changed;
    changed.checked = true;
    AnnounceState(*this, changed);
  }
  return checked_;
}

AccessibleInfo Button::Describe() const {
  AccessibleInfo info = TextElement::Describe();
  info.state.checkable = true;
  info.state.checked = checked_;
  return info;
}

bool Button::DrawBackground(ElementPaintContext& context, int state) {
  const Glass& glass = GlassOf(state, checked_);
  QPainter& painter = *context.painter;
  const bool rounded = Rounded() != 0;

  QRectF r = context.rect;
  {
    const PainterState saved(painter);
    if (rounded) painter.setClipPath(OnPixelCentres(RoundRectPath(r, kFillArc)), Qt::ReplaceClip);
    AdjustRect(r, 1, 1, -2, -2);
    FillGradientRect(painter, r, ToArgb(glass.fill, glass.fillTopAlpha), ToArgb(glass.fill, glass.fillBottomAlpha));
  }

  // The clear look's lines have alpha 0 (the outer one is even kBorderNone): nothing shows.
  const std::uint32_t outer = ToArgb(glass.outer, glass.outerAlpha);
  const std::uint32_t inner = ToArgb(glass.inner, glass.innerAlpha);
  r = context.rect;
  if (rounded) {
    DrawRoundRectOutline(painter, r, kOuterArc, outer);
    AdjustRect(r, 1, 1, -2, -2);
    DrawRoundRectOutline(painter, r, kInnerArc, inner);
  } else {
    DrawBorder(painter, r, outer);
    AdjustRect(r, 1, 1, -2, -2);
    DrawBorder(painter, r, inner);
  }
  return true;
}

// The text and icon stay where TextElement puts them, and the focus rectangle is drawn.
bool Button::AdjustLayout(QRectF&, QRectF&) { return false; }

LResult Button::HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) {
  switch (code) {
    case WM_DESTROY:
      checked_ = false;
      break;
    case EXM_SETFOCUS:
    case EXM_KILLFOCUS:
      return 0;  // no repaint: the focus rectangle follows with the next one
    default:
      break;
  }
  return TextElement::HandleMessage(code, wParam, lParam);
}

}  // namespace qingli::ui
