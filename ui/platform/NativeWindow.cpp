/*
 * Stands a Qt window in for one platform window handle, turning Qt's mouse, wheel, key,
 * input-method, focus, close, resize, move and expose events into Win32-style messages for the
 * handle's procedure. Each event first looks up the window record in the shared state S() and
 * passes to QWindow once the record is gone. Input goes out through Send, which asks the
 * modal-loop check first; size, paint, focus, move and DPI messages go through Deliver directly.
 * The procedure draws into surface_, an ARGB image kept at the window's device pixel ratio, and
 * Flush copies it to the screen through an X11 presenter or Qt's backing store. Tooltip delay,
 * double-click history and a manual move or resize drag are kept as members between events.
 */
#include "ui/platform/NativeWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/platform/Input.h"
#include "ui/platform/PlatformState.h"
#include "ui/platform/SystemServices.h"

namespace qingli::platform {
namespace {

// How far apart two presses may be and still make a double click (SM_CXDOUBLECLK).
constexpr int kDoubleClickDistance = 4;
// How long the mouse rests over a tool before its tooltip shows.
constexpr int kTooltipDelay = 500;

// Builds the MK_ bits of a mouse message's wparam; the middle button and Alt have no bit and are
// left out.
WParam MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WParam keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// Letters come out uppercase whatever the Shift state, and a key not listed gives 0, which still
// reaches the window as a key message with wparam 0.
int VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  // F1 to F24 run in sequence in both numberings: Qt::Key_F5 gives VK_F1 + 4, which is 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    // Shift+Tab reaches Qt as Key_Backtab and becomes VK_TAB, as plain Tab does.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

// Qt keeps a tooltip on the screen; this keeps it off the desktop's panels as well: inside the work area, and
// above the pointer when there is no room below it.
void KeepTooltipInWorkArea(QPoint cursor) {
  const Rect area = WorkArea();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // The tooltip is found by the object name Qt gives its label widget.
    if (widget->objectName() != QLatin1String("qtooltip_label") || !widget->isVisible()) continue;
    const QRect tip = widget->frameGeometry();
    int x = tip.x();
    int y = tip.y();
    // Flips above the pointer with a 4-pixel gap: a 30-pixel tip for a cursor at y 1060, in a work
    // area ending at 1040, moves to y 1026.
    if (y + tip.height() > area.Bottom()) y = cursor.y() - tip.height() - 4;
    if (x + tip.width() > area.Right()) x = area.Right() - tip.width();
    // The left and top clamps come last, so a tip wider or taller than the work area keeps its
    // top-left corner visible.
    x = std::max(x, area.x);
    y = std::max(y, area.y);
    if (QPoint(x, y) != tip.topLeft()) widget->move(x, y);
  }
}

// Repeat count 1, the scan code's low byte at bit 16, Alt at bit 29, previous-state bit 30 on
// releases and auto-repeats, transition bit 31 on releases: releasing scan code 0x1E without Alt
// gives 0xC01E0001.
LParam KeyLParam(const QKeyEvent* event, bool release, bool alt) {
  std::uint32_t value = 1 | ((event->nativeScanCode() & 0xFF) << 16);
  if (alt) value |= 1u << 29;
  if (release || event->isAutoRepeat()) value |= 1u << 30;
  if (release) value |= 1u << 31;
  // Going through int32 makes bit 31 the sign, so a wider LParam gets a negative value instead of
  // a large positive one.
  return static_cast<LParam>(static_cast<std::int32_t>(value));
}

}  // namespace

// From logical to device pixels, rounding outward: (1,1,1,1) at ratio 1.5 spans 1.5 to 3.0 and
// becomes (1,1,2,2).
QRect ScaledRect(const QRect& rect, qreal ratio) {
  if (ratio == 1) return rect;
  return QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio).toAlignedRect();
}

// reportedRatio_ starts at the current ratio, so ReportRatio only sends a message on a real
// change.
NativeWindow::NativeWindow(Hwnd handle) : handle_(handle) {
  setSurfaceType(QSurface::RasterSurface);
  QSurfaceFormat format = this->format();
  format.setAlphaBufferSize(8);  // every window can show per-pixel alpha once it is layered
  setFormat(format);
  reportedRatio_ = devicePixelRatio();
  connect(this, &QWindow::screenChanged, this, [this] { ReportRatio(); });
}

// Sends WM_DPICHANGED only when the ratio differs from the last one reported and the window still
// has a record.
void NativeWindow::ReportRatio() {
  const qreal ratio = devicePixelRatio();
  if (ratio == reportedRatio_ || S().Find(handle_) == nullptr) return;
  reportedRatio_ = ratio;
  Deliver(handle_, WM_DPICHANGED, static_cast<WParam>(std::lround(96 * ratio)) * 0x10001, 0);
}

// Resizes surface_ to the window's size in device pixels, keeping the old contents at the top-left
// and filling the rest with transparency. The old image is drawn at its own ratio, so after a
// ratio change the contents keep their logical place. When nothing changed, the same image comes
// back untouched.
QImage& NativeWindow::SurfaceAtRatio() {
  const qreal ratio = devicePixelRatio();
  const QSize pixels = ScaledRect(QRect(QPoint(0, 0), size()), ratio).size();
  if (surface_.size() != pixels || surface_.devicePixelRatio() != ratio) {
    QImage resized(pixels, QImage::Format_ARGB32_Premultiplied);
    resized.setDevicePixelRatio(ratio);
    resized.fill(Qt::transparent);
    QPainter painter(&resized);
    painter.drawImage(0, 0, surface_);
    painter.end();
    surface_ = std::move(resized);
  }
  return surface_;
}

// Input passes through here and is dropped when the modal-loop check rejects this message for this
// window.
void NativeWindow::Send(std::uint32_t message, WParam wParam, LParam lParam) {
  if (DroppedByModalLoop(handle_, message)) return;
  Deliver(handle_, message, wParam, lParam);
}

bool NativeWindow::event(QEvent* event) {
  WindowRecord* record = S().Find(handle_);
  if (record == nullptr) return QWindow::event(event);  // destroyed, waiting for deletion

  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      OnMouse(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonDblClick:
      return true;  // double clicks are told from the presses themselves
    case QEvent::Wheel:
      OnWheel(static_cast<QWheelEvent*>(event));
      return true;
    case QEvent::Leave:
      TrackTool(QEvent::Leave, QPoint(-1, -1));
      // WM_MOUSELEAVE goes only to a window that asked for tracking and not while it holds the
      // capture; clearing trackingLeave makes it one message per request.
      if (record->trackingLeave && S().capture != handle_) {
        record->trackingLeave = false;
        Send(WM_MOUSELEAVE, 0, 0);
      }
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      OnKey(static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::ShortcutOverride:
      event->accept();  // every key reaches the window as a key message
      return true;
    case QEvent::InputMethod:
      OnInputMethod(static_cast<QInputMethodEvent*>(event));
      return true;
    case QEvent::InputMethodQuery: {
      auto* query = static_cast<QInputMethodQueryEvent*>(event);
      // With no caret set, the input method is placed at a 1×16 box at the window's top-left.
      const Rect caret = record->caret.value_or(Rect{0, 0, 1, 16});
      query->setValue(Qt::ImEnabled, record->imeEnabled);
      query->setValue(Qt::ImCursorRectangle, QRect(caret.x, caret.y, caret.width, caret.height));
      query->accept();
      return true;
    }
    case QEvent::FocusIn:
      // Focus changes bypass the modal-loop check and always reach the procedure.
      Deliver(handle_, WM_SETFOCUS, 0, 0);
      return true;
    case QEvent::FocusOut:
      Deliver(handle_, WM_KILLFOCUS, 0, 0);
      return true;
    case QEvent::Close:
      event->ignore();  // the procedure decides; by default WM_CLOSE destroys the window
      PostMessage(handle_, WM_CLOSE, 0, 0);
      return true;
    case QEvent::Resize:
      // ReportSize also grows surface_ to the new size before the procedure hears of it.
      ReportSize();
      ReportRatio();
      return QWindow::event(event);
    case QEvent::ScreenChangeInternal:
      ReportRatio();
      return QWindow::event(event);
    case QEvent::Expose:
      // When the event reports the window as no longer exposed, no paint is sent and Flush returns
      // at once.
      ReportRatio();
      // The procedure presents what it has now (a framework host its composition), then the whole shows.
      if (isExposed()) Deliver(handle_, WM_PAINT, 0, 0);
      Flush(QRect(QPoint(0, 0), size()));
      return true;
    case QEvent::UpdateRequest:
      Flush(QRect(QPoint(0, 0), size()));
      return true;
    case QEvent::Move:
      Deliver(handle_, WM_MOVE, 0, MakeLParam(x(), y()));
      return QWindow::event(event);
    case QEvent::WindowStateChange:
      // A desktop that restored a minimized window on its own (a click on its taskbar entry).
      if (record->iconic && !(windowStates() & Qt::WindowMinimized)) {
        // Clearing iconic changes the kind, so ReportSize sends WM_SIZE even when the size is the
        // same.
        record->iconic = false;
        ReportSize();
      }
      return QWindow::event(event);
    default:
      return QWindow::event(event);
  }
}

// WM_SIZE goes out only when the size or the kind differs from the last report, so repeated resize
// events for one size give one message.
void NativeWindow::ReportSize() {
  const WindowRecord* record = S().Find(handle_);
  if (record == nullptr) return;
  const QSize size = this->size();
  SurfaceAtRatio();
  const WParam kind = record->iconic ? SIZE_MINIMIZED : record->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
  if (size == reportedSize_ && kind == reportedKind_) return;
  reportedSize_ = size;
  reportedKind_ = kind;
  Deliver(handle_, WM_SIZE, kind, MakeLParam(size.width(), size.height()));
}

void NativeWindow::Flush(const QRect& area) {
  if (!isExposed()) return;  // shown once it is exposed
  const QRect rect = area.intersected(QRect(QPoint(0, 0), size()));
  if (rect.isEmpty()) return;
  // The presenter is tried only when both ratios are 1, surface_ is premultiplied ARGB and it
  // covers the area; otherwise the backing store below is used.
  if (surface_.devicePixelRatio() == 1.0 && devicePixelRatio() == 1.0 &&
      surface_.format() == QImage::Format_ARGB32_Premultiplied && surface_.rect().contains(rect)) {
    // Asked again when Qt made the window anew.
    if (!std::exchange(presenterAsked_, true) || (presenter_ != nullptr && presenter_->Window() != winId())) {
      // Only the first flush asks, and a null result is kept, so later flushes go straight to the
      // backing store; a presenter made for an older native window id is replaced.
      presenter_ = X11Presenter::For(*this);
    }
    if (presenter_ != nullptr) {
      presenter_->Put(surface_, rect);
      return;
    }
  }
  if (store_.size() != size()) store_.resize(size());
  // Straight to the screen: no round through the event loop for a frame of a scroll or an animation.
  store_.beginPaint(QRegion(rect));
  QPaintDevice* device = store_.paintDevice();
  auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  // The row copy needs matching formats, ratio 1 on both sides and the rect inside the store's
  // image; each pixel is 4 bytes.
  if (image != nullptr && image->format() == surface_.format() && image->devicePixelRatio() == 1.0 &&
      surface_.devicePixelRatio() == 1.0 && image->rect().contains(rect)) {
    // The rows as they are: a frame of a scroll or a marquee is small, and a painter's set-up would cost more.
    const std::size_t bytes = static_cast<std::size_t>(rect.width()) * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      std::memcpy(image->scanLine(y) + rect.left() * 4, surface_.constScanLine(y) + rect.left() * 4, bytes);
    }
  } else {
    QPainter painter(device);
    // Source mode replaces the store's pixels, alpha included, instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The source rect is in surface_'s device pixels: at ratio 2, rect (10,10,5,5) is read from
    // (20,20,10,10).
    painter.drawImage(QRectF(rect), surface_, QRectF(ScaledRect(rect, surface_.devicePixelRatio())));
  }
  store_.endPaint();
  store_.flush(QRegion(rect));
}

// The same area and text again change nothing, so a running delay goes on. Otherwise the tip
// hides, and the delay restarts only when the last pointer position (global, made local here) is
// inside the new area. Empty text turns the tool off.
void NativeWindow::SetTool(const QRect& area, const QString& text) {
  if (area == toolArea_ && text == toolText_) return;
  toolArea_ = area;
  toolText_ = text;
  if (toolTimer_ != 0) killTimer(std::exchange(toolTimer_, 0));
  QToolTip::hideText();
  if (!text.isEmpty() && area.contains(lastCursor_ - position())) toolTimer_ = startTimer(kTooltipDelay);
}

// Any event other than a move inside the area hides the tip and stops the delay. A move inside
// starts the delay only if it is not already running and no tip shows, so moving within the area
// does not restart it.
void NativeWindow::TrackTool(QEvent::Type type, QPoint position) {
  if (toolText_.isEmpty()) return;
  const bool inside = toolArea_.contains(position);
  if (type != QEvent::MouseMove || !inside) {
    if (toolTimer_ != 0) killTimer(std::exchange(toolTimer_, 0));
    QToolTip::hideText();
    return;
  }
  if (toolTimer_ == 0 && !QToolTip::isVisible()) toolTimer_ = startTimer(kTooltipDelay);
}

// Qt timers serve two purposes here: the tooltip delay, whose tip shows 20 pixels below the last
// pointer position, and the window timers, matched through qtTimerId.
void NativeWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == toolTimer_) {
    killTimer(std::exchange(toolTimer_, 0));
    QToolTip::showText(lastCursor_ + QPoint(0, 20), toolText_);
    KeepTooltipInWorkArea(lastCursor_);
    return;
  }
  WindowRecord* record = S().Find(handle_);
  if (record == nullptr) return;
  for (auto& [id, timer] : record->timers) {
    if (timer.qtTimerId != event->timerId()) continue;
    // The loop returns right after the timer runs, so record->timers is not walked again
    // afterwards.
    if (TimerDue(timer)) FireTimer(handle_, id);
    return;
  }
}

// Same button, within Qt's double-click interval and at most 4 pixels away on each axis, in a
// window with CS_DBLCLKS. Presses at (10,10) and (13,14) 200 ms apart, with a 400 ms interval,
// make a double click.
bool NativeWindow::IsDoubleClick(Qt::MouseButton button, QPoint position) {
  const std::uint64_t now = TickCount();
  const WindowRecord* record = S().Find(handle_);
  const bool doubleClick =
      record != nullptr && (record->classStyle & CS_DBLCLKS) && button == lastPressButton_ &&
      now - lastPressTime_ <= static_cast<std::uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
      std::abs(position.x() - lastPressPosition_.x()) <= kDoubleClickDistance &&
      std::abs(position.y() - lastPressPosition_.y()) <= kDoubleClickDistance;
  // A third press starts over, as a double click ends the pair.
  lastPressButton_ = doubleClick ? Qt::NoButton : button;
  // Time and position are kept on each press, double click or not.
  lastPressTime_ = now;
  lastPressPosition_ = position;
  return doubleClick;
}

void NativeWindow::OnMouse(QMouseEvent* event) {
  // A manual drag takes the mouse events first; the modal check uses WM_MOUSEMOVE for presses and
  // releases as well, since all of them lie in one mouse range.
  if (OnManualDrag(event) || DroppedByModalLoop(handle_, WM_MOUSEMOVE)) return;
  // lastCursor_ is global, for the tooltip and for the anchor of a manual drag.
  lastCursor_ = event->globalPosition().toPoint();
  const QPoint position = event->position().toPoint();
  TrackTool(event->type(), position);
  const LParam where = MakeLParam(position.x(), position.y());
  const WParam keys = MouseKeys(event->buttons(), event->modifiers());
  switch (event->type()) {
    case QEvent::MouseMove:
      // WM_SETCURSOR comes before each move, with HTCLIENT and the triggering message in lparam,
      // so the cursor is set before the move is handled.
      Send(WM_SETCURSOR, handle_, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
      Send(WM_MOUSEMOVE, keys, where);
      break;
    case QEvent::MouseButtonPress:
      if (S().active != handle_) SetFocus(handle_);  // a click activates, as on Windows
      if (event->button() == Qt::LeftButton) {
        Send(IsDoubleClick(Qt::LeftButton, position) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys, where);
      } else if (event->button() == Qt::RightButton) {
        Send(IsDoubleClick(Qt::RightButton, position) ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, keys, where);
      }
      break;
    case QEvent::MouseButtonRelease:
      // Other buttons, the middle one included, send no message.
      if (event->button() == Qt::LeftButton) Send(WM_LBUTTONUP, keys, where);
      if (event->button() == Qt::RightButton) Send(WM_RBUTTONUP, keys, where);
      break;
    default:
      break;
  }
}

// Only the vertical delta is used, so a horizontal scroll sends WM_MOUSEWHEEL with a zero delta.
void NativeWindow::OnWheel(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  const QPoint global = event->globalPosition().toPoint();
  const WParam keys =
      MouseKeys(event->buttons(), event->modifiers()) | (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16);
  Send(WM_MOUSEWHEEL, keys, MakeLParam(global.x(), global.y()));
}

// The key-down goes first, then one character message per UTF-16 unit of the typed text, with the
// same lparam; a character outside the BMP arrives as two messages, one per surrogate half. A
// release sends only the key-up.
void NativeWindow::OnKey(QKeyEvent* event) {
  const bool release = event->type() == QEvent::KeyRelease;
  const bool alt = event->modifiers() & Qt::AltModifier;
  const int key = VirtualKey(event->key());
  const LParam lParam = KeyLParam(event, release, alt);
  if (release) {
    Send(alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WParam>(key), lParam);
    return;
  }
  Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WParam>(key), lParam);

  std::u16string text = event->text().toStdU16String();
  if (alt) {
    // Alt + a letter or digit is a mnemonic: the character as typed.
    if (text.empty() && key >= 'A' && key <= 'Z') {
      // Qt gives no text here, so the letter is rebuilt: lowercase unless Shift is held, 'A' + 32
      // being 'a'.
      text = std::u16string(1, static_cast<char16_t>(event->modifiers() & Qt::ShiftModifier ? key : key + 32));
    } else if (text.empty() && key >= '0' && key <= '9') {
      text = std::u16string(1, static_cast<char16_t>(key));
    }
    for (const char16_t unit : text) Send(WM_SYSCHAR, unit, lParam);
    return;
  }
  for (const char16_t unit : text) Send(WM_CHAR, unit, lParam);
}

QAccessibleInterface* NativeWindow::accessibleRoot() const {
  return QAccessible::queryAccessibleInterface(const_cast<NativeWindow*>(this));
}

void NativeWindow::CaretMoved() {
  // Only the window with focus tells the input method, which then reads the new caret box through
  // InputMethodQuery.
  if (QGuiApplication::focusWindow() == this) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// With the IME off, the preedit is ignored and an empty composition is set, which clears any shown
// one; a commit is still handled. The cursor defaults to the end of the preedit unless a Cursor
// attribute moves it.
void NativeWindow::OnInputMethod(QInputMethodEvent* event) {
  const WindowRecord* record = S().Find(handle_);
  if (record == nullptr) return;
  const bool enabled = record->imeEnabled;
  ImeComposition composition;
  if (enabled) {
    composition.text = ToNarrow(event->preeditString().toStdU16String());
    composition.cursor = static_cast<int>(event->preeditString().size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
      if (attribute.type == QInputMethodEvent::Cursor) composition.cursor = attribute.start;
    }
  }
  if (!event->commitString().isEmpty()) {
    SetComposition({});  // the composed text goes away before its result arrives
    OnCommit(event->commitString());
  }
  // After a commit with no new preedit, this empty composition equals the one just set and sends
  // nothing.
  SetComposition(std::move(composition));
}

void NativeWindow::OnCommit(const QString& text) {
  WindowRecord* record = S().Find(handle_);
  if (record == nullptr) return;
  // An ASCII commit such as "ok" goes out as WM_CHAR 'o' then 'k', each with lparam 1, even when
  // the IME is off.
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) {
    // Input methods commit plain typing too; it reaches the window as typed characters.
    for (const QChar c : text) {
      // Checked before each character, so the rest are dropped once a handler has destroyed the
      // window.
      if (S().Find(handle_) == nullptr) return;
      Send(WM_CHAR, c.unicode(), 1);
    }
    return;
  }
  if (!record->imeEnabled) return;
  const std::optional<std::string> gbk = QStringToGbk(text);
  // imeResult holds the GBK bytes; on a refusal it is emptied, so no earlier result is read.
  record->imeResult = gbk.value_or(std::string());
  Send(WM_IME_COMPOSITION, 0, gbk ? GCS_RESULTSTR : kImeResultRefused);
}

void NativeWindow::SetComposition(ImeComposition composition) {
  WindowRecord* record = S().Find(handle_);
  // An unchanged composition sends nothing, so repeated identical preedit events stay quiet.
  if (record == nullptr || record->imeComposition == composition) return;
  record->imeComposition = std::move(composition);
  Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
}

// From the next mouse event on, OnManualDrag moves the window by the pointer's travel from the
// last known global position.
void NativeWindow::StartManualMove() {
  drag_ = Drag::kMove;
  dragStartCursor_ = lastCursor_;
  dragStartGeometry_ = geometry();
}

void NativeWindow::StartManualResize(Qt::Edges edges) {
  drag_ = Drag::kResize;
  dragEdges_ = edges;
  dragStartCursor_ = lastCursor_;
  dragStartGeometry_ = geometry();
}

// The drag ends when the left button is up. The release itself is swallowed, but a move that finds
// the button already up ends the drag and still reaches the window.
bool NativeWindow::OnManualDrag(QMouseEvent* event) {
  if (drag_ == Drag::kNone) return false;
  if (event->type() == QEvent::MouseButtonRelease || !(event->buttons() & Qt::LeftButton)) {
    drag_ = Drag::kNone;
    return event->type() == QEvent::MouseButtonRelease;
  }
  const QPoint delta = event->globalPosition().toPoint() - dragStartCursor_;
  if (drag_ == Drag::kMove) {
    setPosition(dragStartGeometry_.topLeft() + delta);
    return true;
  }
  QRect target = dragStartGeometry_;
  // The left and top edges stop the minimum size short of the fixed opposite edge.
  if (dragEdges_ & Qt::LeftEdge) target.setLeft(std::min(target.left() + delta.x(), target.right() - minimumWidth()));
  if (dragEdges_ & Qt::RightEdge) target.setRight(target.right() + delta.x());
  if (dragEdges_ & Qt::TopEdge) target.setTop(std::min(target.top() + delta.y(), target.bottom() - minimumHeight()));
  if (dragEdges_ & Qt::BottomEdge) target.setBottom(target.bottom() + delta.y());
  // The right and bottom edges are held to the minimum by this floor instead, which keeps the
  // top-left in place.
  target.setSize(target.size().expandedTo(minimumSize()));
  setGeometry(target);
  return true;
}

}  // namespace qingli::platform
