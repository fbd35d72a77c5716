#include "ui/elements/button/GlintButton.h"

#include <QByteArray>
#include <QPainterPath>

#include <array>

#include "assets/Assets.h"
#include "ui/core/ElementPaint.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr unsigned kGlintPeriod = 100;
constexpr float kGlintStep = 6;
constexpr double kTolerance = 1e-7;

// The sprite holds four 13 x 28 frames at x = 0, 14, 28 and 42: normal, hover or focused, pressed, and a pale one
// that no state uses. Each is stretched with its corners kept: 5 pixels left, top and right, 8 at the bottom.
constexpr int kFrameWidth = 13;
constexpr int kFrameHeight = 28;
constexpr int kFrameStride = 14;
const QRectF kFrameCentre(5, 5, 3, 15);

// The looks of the states, cut from the sprite once and kept for the whole run; empty when the sprite does not
// decode (the buttons then draw their captions alone).
class GlintSkin {
 public:
  static const GlintSkin& Get() {
    static const GlintSkin skin;
    return skin;
  }
  const Image& Frame(int state) const {
    switch (state) {
      case kStateHover:
      case kStateFocused:
        return frames_[1];
      case kStatePressed:
        return frames_[2];
      default:
        return frames_[0];
    }
  }

 private:
  GlintSkin() {
    const Image sprite = LoadImageFromMemory(assets::GlintSkin(), true, false);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const int x = static_cast<int>(i) * kFrameStride;
      frames_[i] = Image::FromBitmap(CloneImageArea(sprite.Bitmap(), QRect(x, 0, kFrameWidth, kFrameHeight)));
    }
  }

  std::array<Image, 3> frames_;
};

// The one-pixel ring the spot lights: the bar's outermost pixels, x = 1 .. width - 2 and y = 0 .. height - 4,
// with corners rounded on 5 x 5 ellipses.
QPainterPath GlintRing(qreal width, qreal height) {
  QPainterPath outer;
  outer.addRoundedRect(QRectF(1, 0, width - 2, height - 3), 2.5, 2.5);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(2, 1, width - 4, height - 5), 2.5, 2.5);
  return outer.subtracted(inner);
}

}  // namespace

GlintButton::GlintButton() : TextElement(kKindGlintButton) {}

bool GlintButton::DrawBackground(ElementPaintContext& context, int state) {
  QPainter& painter = *context.painter;
  DrawNineGrid(painter, GlintSkin::Get().Frame(state), context.rect, kFrameCentre);
  if (glintOn_) {
    const PainterState saved(painter);
    painter.setClipPath(GlintRing(context.rect.width(), context.rect.height()));
    DrawGlintSpot(painter, static_cast<float>(glintSpot_.x()), static_cast<float>(glintSpot_.y()));
  }
  return true;
}

bool GlintButton::AdjustLayout(QRectF& text, QRectF& icon) {
  // The skin's bar ends above its shadow, so the arrangements sit a little higher than on the default background.
  switch (IconLayout()) {
    case ui::IconLayout::kIconLeft:
      text.translate(-2, -2);
      icon.translate(-2, -2);
      break;
    case ui::IconLayout::kIconAtLeftEdge:
      text.translate(4, -2);
      icon.translate(4, -2);
      break;
    case ui::IconLayout::kIconAbove:
      icon.translate(0, -4);
      text.translate(-1, -2);
      break;
    case ui::IconLayout::kIconAtTop:
      icon.translate(0, 2);
      text.translate(-1, 4);
      break;
    default:
      break;
  }
  return true;
}

LResult GlintButton::HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) {
  // Answers of its own end an event here; the rest goes on to TextElement.
  switch (code) {
    case WM_CREATE:
      GlintSkin::Get();
      glintDirection_ = 1;
      break;
    case WM_DESTROY:
      glintOn_ = false;
      StopGlintTimer();
      break;
    case EXM_SETFOCUS:
      glintOn_ = true;
      StartGlintTimer();
      glintDirection_ = 1;
      glintSpot_ = QPointF(kGlintStep, 0);
      return 0;
    case EXM_KILLFOCUS:
      glintOn_ = false;
      StopGlintTimer();
      Draw();
      return 0;
    case WM_TIMER:
      if (!glintOn_) StopGlintTimer();
      StepGlint();
      Draw();
      break;
    case EXM_TRANSITIONPAINT:
      // The host composes a frame of a fade: the spot keeps running on the new look.
      if (glintOn_) {
        Bitmap().fill(Qt::transparent);
        StepGlint();
        Draw(std::nullopt, false);
      }
      break;
    case EXM_TRANSITIONSTART:
      if (glintOn_) StopGlintTimer();
      break;
    case EXM_TRANSITIONDONE:
      if (glintOn_) StartGlintTimer();
      break;
    default:
      break;
  }
  return TextElement::HandleMessage(code, wParam, lParam);
}

void GlintButton::StepGlint() {
  const double right = Bounds().width() - 2;
  const double bottom = Bounds().height() - 4;
  double x = glintSpot_.x();
  double y = glintSpot_.y();
  switch (glintDirection_) {
    case 1:
      x += kGlintStep;
      if (x - right >= -kTolerance) {
        x = right;
        glintDirection_ = 2;
      }
      break;
    case 2:
      y += kGlintStep;
      if (y - bottom >= -kTolerance) {
        y = bottom;
        glintDirection_ = 3;
      }
      break;
    case 3:
      x -= kGlintStep;
      if (x <= kTolerance) {
        x = 0;
        glintDirection_ = 4;
      }
      break;
    case 4:
      y -= kGlintStep;
      if (y <= kTolerance) {
        y = 0;
        glintDirection_ = 1;
      }
      break;
    default:
      glintDirection_ = 1;
      break;
  }
  glintSpot_ = QPointF(x, y);
}

void GlintButton::StartGlintTimer() { SetTimer(Window(), Handle().Value(), kGlintPeriod); }

void GlintButton::StopGlintTimer() { KillTimer(Window(), Handle().Value()); }

}  // namespace qingli::ui
