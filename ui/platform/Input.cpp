/*
 * Implements the input calls over the shared platform state. Each public call runs its work on the
 * UI thread through OnUiThread and resolves the handle with S().Find, so a handle that does not
 * resolve gets a neutral answer: the previous capture, false, an arrow or an empty value. Capture,
 * the active window and the test cursor position live in State. The cursor, leave tracking,
 * input-method text and switch, and caret live on each WindowRecord, and changes are pushed to the
 * native window (mouse grab, cursor shape, CaretMoved) so it can act on them.
 */
#include "ui/platform/Input.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QToolTip>

#include "common/GbkQString.h"
#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"

namespace qingli::platform {
namespace {

// Any ID not listed, IDC_ARROW included, becomes the arrow.
Qt::CursorShape ShapeOf(int cursorId) {
  switch (cursorId) {
    case IDC_IBEAM:
      return Qt::IBeamCursor;
    case IDC_WAIT:
      return Qt::WaitCursor;
    case IDC_SIZENWSE:
      return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
      return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
      return Qt::SizeHorCursor;
    case IDC_SIZENS:
      return Qt::SizeVerCursor;
    case IDC_SIZEALL:
      return Qt::SizeAllCursor;
    case IDC_HAND:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

Hwnd SetCapture(Hwnd window) {
  return OnUiThread([&] {
    State& state = S();
    const Hwnd previous = state.capture;
    WindowRecord* record = state.Find(window);
    if (record == nullptr) return previous;
    // Capturing the window that already holds capture changes nothing and sends no message.
    // Otherwise the old grab is released before the new one is taken.
    if (previous != window) {
      if (WindowRecord* old = state.Find(previous)) old->native->setMouseGrabEnabled(false);
      record->native->setMouseGrabEnabled(true);
      state.capture = window;
      // state.capture is set first, so the old holder's handler already sees the new capture,
      // whose handle also arrives in lParam.
      if (previous != 0) Deliver(previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(window));
    }
    return previous;
  });
}

bool ReleaseCapture() {
  return OnUiThread([&] {
    State& state = S();
    // Capture is cleared even when the previous holder no longer resolves; the answer is true in
    // every case, including when nothing held capture.
    const Hwnd previous = std::exchange(state.capture, 0);
    if (WindowRecord* record = state.Find(previous)) {
      record->native->setMouseGrabEnabled(false);
      Deliver(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return true;
  });
}

Hwnd GetCapture() {
  return OnUiThread([&] { return S().capture; });
}

Hwnd SetFocus(Hwnd window) {
  return OnUiThread([&] {
    State& state = S();
    // This call does not write state.active itself; it answers the active window as it was before
    // the request.
    const Hwnd previous = state.active;
    if (WindowRecord* record = state.Find(window)) {
      Raise(*record);
      record->native->requestActivate();
    }
    return previous;
  });
}

Hwnd GetFocus() {
  return OnUiThread([&] { return S().active; });
}

Hwnd GetActiveWindow() { return GetFocus(); }

short GetKeyState(int virtualKey) {
  return OnUiThread([&]() -> short {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
      case VK_SHIFT:
        down = modifiers & Qt::ShiftModifier;
        break;
      case VK_CONTROL:
        down = modifiers & Qt::ControlModifier;
        break;
      case VK_MENU:
        down = modifiers & Qt::AltModifier;
        break;
      // Virtual keys 1 and 2 are read from the mouse buttons, not the keyboard modifiers; any
      // other key reads as up.
      case 1:
        down = buttons & Qt::LeftButton;
        break;
      case 2:
        down = buttons & Qt::RightButton;
        break;
      default:
        break;
    }
    // 0x8000 cast to short is negative, so a down key tests below 0. No toggle bit is ever
    // reported.
    return down ? static_cast<short>(0x8000) : 0;
  });
}

void SetCursor(Hwnd window, int cursorId) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    // An unchanged cursor skips the native call.
    if (record == nullptr || record->cursor == cursorId) return;
    record->cursor = cursorId;
    record->native->setCursor(QCursor(ShapeOf(cursorId)));
  });
}

int GetCursor(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->cursor : IDC_ARROW;
  });
}

Point GetCursorPos() {
  return OnUiThread([]() -> Point {
    // A cursor position set for testing wins over the real pointer until it is cleared with an
    // empty value.
    if (const std::optional<Point> position = S().cursorOverride) return *position;
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
  });
}

void SetCursorPosForTesting(std::optional<Point> position) {
  OnUiThread([&] { S().cursorOverride = position; });
}

bool TrackMouseLeave(Hwnd window) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    // Only sets the flag on the record; nothing is sent from here.
    record->trackingLeave = true;
    return true;
  });
}

void SetTooltipTool(Hwnd window, const Rect& area, const std::string& text) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return;
    record->native->SetTool(QRect(area.x, area.y, area.width, area.height), GbkToQString(text));
  });
}

std::string VisibleTooltip() {
  // Tooltip text that cannot be converted to GBK reads as empty, the same as no tooltip showing.
  return OnUiThread(
      [] { return QToolTip::isVisible() ? QStringToGbk(QToolTip::text()).value_or(std::string()) : std::string(); });
}

std::string ImeResultString(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->imeResult : std::string();
  });
}

ImeComposition ImeCompositionString(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->imeComposition : ImeComposition();
  });
}

void EnableInputMethod(Hwnd window, bool enable) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr || record->imeEnabled == enable) return;
    record->imeEnabled = enable;
    // Asks Qt's input method to query ImEnabled again, so that the change reaches the input
    // method.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
  });
}

bool InputMethodEnabled(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record != nullptr && record->imeEnabled;
  });
}

bool CreateCaret(Hwnd window, int width, int height) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    // A new caret starts at client (0, 0); creating it again replaces the old one and resets its
    // position.
    record->caret = Rect{0, 0, width, height};
    record->native->CaretMoved();
    return true;
  });
}

bool SetCaretPos(Hwnd window, Point position) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr || !record->caret) return false;
    record->caret->x = position.x;
    record->caret->y = position.y;
    record->native->CaretMoved();
    return true;
  });
}

bool DestroyCaret(Hwnd window) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr || !record->caret) return false;
    // After reset, SetCaretPos and DestroyCaret answer false until CreateCaret is called again.
    record->caret.reset();
    record->native->CaretMoved();
    return true;
  });
}

std::optional<Rect> CaretRect(Hwnd window) {
  return OnUiThread([&]() -> std::optional<Rect> {
    const WindowRecord* record = S().Find(window);
    // A dead window and a window without a caret both answer empty.
    return record ? record->caret : std::nullopt;
  });
}

}  // namespace qingli::platform
