/*
 * Draws a caption button by cutting one look out of the framework's shared caption image, picked
 * by role, look and the window's current zoomed state, and turns a click into a window command
 * posted to its window. Mouse enter and leave and left press and release each call SetLook, which
 * sets the transition frame count, records the look to paint, paints, and only then records the
 * current look. WM_PAINT, and EXM_MOVED for the maximize button, force the normal look to be drawn
 * again. Describe adds a press action and, only when no tooltip description is set, a name from
 * the role.
 */
#include "ui/core/CaptionButton.h"

#include <QAccessibleActionInterface>

#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

namespace {

// Passed as the element's transition period at creation; SetLook changes only the frame count, so
// every cross-fade of this button ticks at this period.
constexpr int kTransitionPeriod = 60;

// Where the look lies in the caption image: (x, 2, width, 19). Close looks are 39 wide and 40 apart; the others
// 28 wide and 29 apart, in groups of three from x = 120: maximize, restore, minimize, then 32 .. 256.
QRect LookSource(CaptionRole role, int look, bool zoomed) {
  if (role == CaptionRole::kClose) return QRect(40 * look, 2, 39, 19);
  int group = 0;
  switch (role) {
    case CaptionRole::kMaximize:
      group = zoomed ? 1 : 0;
      break;
    case CaptionRole::kMinimize:
      group = 2;
      break;
    case CaptionRole::kButton1:
      group = 3;
      break;
    case CaptionRole::kButton2:
      group = 4;
      break;
    case CaptionRole::kButton3:
      group = 5;
      break;
    default:
      group = 6;
      break;
  }
  // Each group holds three 29-pixel looks, hence 87 per group; the hovered restore glyph (group 1,
  // look 1) starts at 120 + 87 + 29 = 236.
  return QRect(120 + 87 * group + 29 * look, 2, 28, 19);
}

}  // namespace

ElementHandle ExCaptionButton::Create(Hwnd window, int x, int y, int width, int height, CaptionRole role,
                                      bool visible) {
  // Set before the base Create, because that call sends WM_CREATE and WM_PAINT, and the paint
  // reads role_ to pick its source rectangle.
  role_ = role;
  ElementOptions options;
  options.visible = visible;
  options.focusable = false;
  options.transitionPeriod = kTransitionPeriod;
  return ExElement::Create(window, QRectF(x, y, width, height), kKindCaptionButton, options);
}

LResult ExCaptionButton::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case WM_DESTROY:
      role_ = {};
      look_ = 0;
      break;
    case WM_PAINT:
      // Forced so that the first paint after creation draws even though look_ already starts at 0;
      // zero frames show it at once.
      SetLook(0, true, 0);
      break;
    case EXM_MOUSEENTER:
      // Entering fades in over 3 ticks of the transition timer and leaving fades out over 4, so
      // leaving is the slower of the two.
      SetLook(1, false, 3);
      break;
    case EXM_MOUSELEAVE:
      SetLook(0, false, 4);
      break;
    case EXM_CLICK:
      if (Disabled()) break;
      if (role_ == CaptionRole::kClose) {
        // Posted, so the command runs after this click's dispatch has returned rather than inside
        // it.
        PostMessage(Window(), WM_CLOSE, 0, 0);
      } else if (role_ == CaptionRole::kMaximize) {
        // The zoomed state is read at click time, so the same button maximizes or restores.
        PostMessage(Window(), WM_SYSCOMMAND, IsZoomed(Window()) ? SC_RESTORE : SC_MAXIMIZE, 0);
      } else if (role_ == CaptionRole::kMinimize && !IsIconic(Window())) {
        PostMessage(Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      }
      break;
    case EXM_WANTPRESS:
      return 0;
    case EXM_MOVED:
      // The glyph follows the window's zoomed state once the window has changed size.
      if (role_ == CaptionRole::kMaximize) SetLook(0, true, 0);
      break;
    default:
      break;
  }
  return -1;
}

void ExCaptionButton::OnMouseDown(const MouseEvent& event) {
  // Only the left button changes the look; the pressed look shows at once, with no fade.
  if (event.Button() == MouseButton::kLeft) SetLook(2, false, 0);
}

void ExCaptionButton::OnMouseUp(const MouseEvent& event) {
  // Back to hover rather than normal, since the pointer is still over the button.
  if (event.Button() == MouseButton::kLeft) SetLook(1, false, 0);
}

AccessibleInfo ExCaptionButton::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::Button;
  info.actions = QStringList{QAccessibleActionInterface::pressAction()};
  // A tooltip description takes the place of the role's name, so the name from the base is kept.
  if (!info.description.isEmpty()) return info;
  switch (role_) {
    case CaptionRole::kClose:
      info.name = QStringLiteral("关闭");
      break;
    case CaptionRole::kMaximize:
      info.name = IsZoomed(Window()) ? QStringLiteral("还原") : QStringLiteral("最大化");
      break;
    case CaptionRole::kMinimize:
      info.name = QStringLiteral("最小化");
      break;
    default:
      break;
  }
  return info;
}

void ExCaptionButton::SetLook(int look, bool force, int frames) {
  // Repeated enter or press messages for the look already shown draw nothing.
  if (look == look_ && !force) return;
  TransitionFrames(frames);
  // paintedLook_ must be set before Paint, because PaintContent draws from it and not from look_.
  paintedLook_ = look;
  Paint();
  look_ = look;
}

void ExCaptionButton::PaintContent(ElementPaintContext& context) {
  const Image& strip = Framework::Globals().captionImage;
  // Zoomed state read at each paint, so the maximize glyph switches between its maximize and
  // restore groups.
  DrawImagePart(*context.painter, strip, context.rect.toRect(), LookSource(role_, paintedLook_, IsZoomed(Window())));
}

}  // namespace qingli::ui
