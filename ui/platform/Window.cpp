/*
 * Implements a Win32-style window API on Qt. Each Hwnd has a WindowRecord in the platform state's
 * registry, holding its styles, procedure, properties, timers and icons, plus an owned
 * NativeWindow that is the Qt window on screen. Most calls run on the UI thread through
 * OnUiThread, look the record up by handle, and return a zero-like value for an unknown handle.
 * Procedures are reached only through Deliver, so creation, destruction and style, show or size
 * changes send WM_* messages that can re-enter these calls; records are therefore looked up again
 * after a delivery. Maximized and minimized states live in the record and are mirrored onto the Qt
 * window, while a raise counter orders windows for WindowFromPoint.
 */
#include "ui/platform/Window.h"

#include <QPainter>

#include <cstring>

#include "common/GbkQString.h"
#include "ui/platform/Input.h"
#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"

namespace qingli::platform {
namespace {

// Tool windows map to Qt::Tool. A frame appears only with the full WS_CAPTION and no WS_POPUP, so
// WS_POPUP | WS_CAPTION stays frameless.
Qt::WindowFlags FlagsFor(std::uint32_t style, std::uint32_t exStyle) {
  Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  const bool framed = (style & WS_CAPTION) == WS_CAPTION && !(style & WS_POPUP);
  if (!framed) flags |= Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// The proposals a window gets in WM_GETMINMAXINFO: the work area for maximizing, no tracking limits.
MinMaxInfo AskMinMaxInfo(Hwnd window) {
  const Rect area = WorkArea();
  MinMaxInfo info{};
  info.maxSize = {area.width, area.height};
  info.maxPosition = {area.x, area.y};
  info.minTrackSize = {1, 1};
  info.maxTrackSize = {(1 << 24) - 1, (1 << 24) - 1};  // QWINDOWSIZE_MAX
  // The procedure may change any field through the pointer while the message is delivered; the
  // struct lives only in this frame.
  Deliver(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&info));
  return info;
}

void ApplyTrackingLimits(WindowRecord& record) {
  const MinMaxInfo info = AskMinMaxInfo(record.handle);
  // Only the minimum tracking size reaches Qt, raised to at least 1 pixel on each side; the
  // maximum is read but not applied.
  record.native->setMinimumSize(QSize(std::max(1, info.minTrackSize.x), std::max(1, info.minTrackSize.y)));
}

void SetGeometry(WindowRecord& record, const Rect& rect) {
  // A zero or negative size becomes 1. ReportSize right after setGeometry sends WM_SIZE at once.
  record.native->setGeometry(rect.x, rect.y, std::max(1, rect.width), std::max(1, rect.height));
  record.native->ReportSize();
}

Rect CurrentRect(const WindowRecord& record) {
  const QRect geometry = record.native->geometry();
  return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void Maximize(WindowRecord& record) {
  // normalRect is saved only when entering the maximized state, so maximizing twice keeps the size
  // that restore returns to.
  if (!record.zoomed) record.normalRect = CurrentRect(record);
  record.zoomed = true;
  record.iconic = false;
  const MinMaxInfo info = AskMinMaxInfo(record.handle);
  // The rect comes from the procedure's answer to WM_GETMINMAXINFO, which defaults to the work
  // area.
  SetGeometry(record, {info.maxPosition.x, info.maxPosition.y, info.maxSize.x, info.maxSize.y});
  record.native->setVisible(true);
}

void Minimize(WindowRecord& record) {
  // A second minimize does nothing. zoomed is left as it was, so a window minimized while
  // maximized keeps that state.
  if (record.iconic) return;
  record.iconic = true;
  record.native->showMinimized();
  record.native->ReportSize();
}

void Restore(WindowRecord& record) {
  // Leaving minimized: if the window was maximized before, showNormal brings it back still
  // maximized and the geometry is left alone.
  if (record.iconic) {
    record.iconic = false;
    record.native->showNormal();
    if (record.zoomed) {
      record.native->ReportSize();
      return;
    }
  }
  // From maximized, the window returns to the rect saved before maximizing.
  if (record.zoomed) {
    record.zoomed = false;
    SetGeometry(record, record.normalRect);
  }
  record.native->setVisible(true);
  record.native->ReportSize();
}

// Maps WMSZ_* values to Qt edges. Unknown values give no edges, which StartResize ignores.
Qt::Edges EdgesFor(WParam sizing) {
  switch (sizing) {
    case WMSZ_LEFT:
      return Qt::LeftEdge;
    case WMSZ_RIGHT:
      return Qt::RightEdge;
    case WMSZ_TOP:
      return Qt::TopEdge;
    case WMSZ_TOPLEFT:
      return Qt::TopEdge | Qt::LeftEdge;
    case WMSZ_TOPRIGHT:
      return Qt::TopEdge | Qt::RightEdge;
    case WMSZ_BOTTOM:
      return Qt::BottomEdge;
    case WMSZ_BOTTOMLEFT:
      return Qt::BottomEdge | Qt::LeftEdge;
    case WMSZ_BOTTOMRIGHT:
      return Qt::BottomEdge | Qt::RightEdge;
    default:
      return {};
  }
}

void StartMove(WindowRecord& record) {
  // Maximized windows are not moved. When startSystemMove returns false, the window follows the
  // mouse itself.
  if (record.zoomed) return;
  if (!record.native->startSystemMove()) record.native->StartManualMove();
}

void StartResize(WindowRecord& record, Qt::Edges edges) {
  if (record.zoomed || !edges) return;
  // Applied just before each resize, so the procedure's current minimum is the one in force.
  ApplyTrackingLimits(record);
  if (!record.native->startSystemResize(edges)) record.native->StartManualResize(edges);
}

// Hit-test codes of the sizing edges, in the order of the WMSZ_* values (HTLEFT = 10 ... HTBOTTOMRIGHT = 17).
WParam SizingFromHitTest(WParam hit) {
  constexpr WParam kSizing[] = {WMSZ_LEFT,     WMSZ_RIGHT,  WMSZ_TOP,        WMSZ_TOPLEFT,
                                WMSZ_TOPRIGHT, WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT};
  // For example, hit 13 gives kSizing[3], WMSZ_TOPLEFT. Any code outside 10..17 gives 0, which
  // EdgesFor turns into no edges.
  return hit >= 10 && hit <= 17 ? kSizing[hit - 10] : 0;
}

}  // namespace

bool RegisterWindowClass(WindowClass windowClass) {
  // An empty name is refused without going to the UI thread. Registering a name again replaces the
  // earlier class.
  if (windowClass.name.empty()) return false;
  return OnUiThread([&] {
    std::string name = windowClass.name;
    // The name is copied first because windowClass is moved into the map in this same statement.
    S().classes[name] = std::move(windowClass);
    return true;
  });
}

const WindowClass* FindWindowClass(std::string_view name) {
  // Reads the registry directly, without OnUiThread; the pointer points into the map.
  const auto& classes = S().classes;
  const auto found = classes.find(name);
  return found == classes.end() ? nullptr : &found->second;
}

Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                    int x, int y, int width, int height, Hwnd parent) {
  return OnUiThread([&]() -> Hwnd {
    const WindowClass* windowClass = FindWindowClass(className);
    if (windowClass == nullptr) return 0;
    State& state = S();
    auto record = std::make_unique<WindowRecord>();
    // Handles step by 4 and are not reused, so a stale handle finds no record.
    const Hwnd handle = state.nextHandle;
    state.nextHandle += 4;
    record->handle = handle;
    record->className = windowClass->name;
    record->classStyle = windowClass->style;
    record->title = std::string(title);
    // WS_VISIBLE is never stored. Visibility is read from the Qt window, and the window is shown
    // only after WM_CREATE succeeds.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    // An unknown parent becomes 0, which makes the window top-level.
    record->parent = state.Find(parent) != nullptr ? parent : 0;
    // Each window holds its own copy of the class procedure, so a later SetWindowProc affects only
    // this window.
    record->proc = std::make_shared<const WindowProc>(windowClass->proc);
    record->cursor = windowClass->cursor;
    record->native = new NativeWindow(handle);
    NativeWindow* native = record->native;
    native->setFlags(FlagsFor(style, exStyle));
    native->setTitle(GbkToQString(title));
    native->setGeometry(x, y, std::max(1, width), std::max(1, height));
    // Qt's transient parent keeps an owned window tied to its owner's Qt window.
    if (record->parent != 0) native->setTransientParent(state.Find(record->parent)->native);
    native->setCursor(QCursor(Qt::ArrowCursor));
    // normalRect keeps the requested size even when Qt was given 1 in place of a zero or negative
    // size.
    record->normalRect = {x, y, width, height};
    // The window is registered and marked live before WM_CREATE, so the procedure can already use
    // the handle, including PostMessage from other threads.
    state.windows.emplace(handle, std::move(record));
    state.SetLive(handle, true);

    // create() makes the native window before WM_CREATE, so the cursor and the procedure both act
    // on a real platform window.
    native->create();
    SetCursor(handle, windowClass->cursor);
    // Answering -1 to WM_CREATE aborts creation: the window gets WM_DESTROY through DestroyWindow,
    // and the caller receives 0.
    if (Deliver(handle, WM_CREATE, 0, 0) == -1) {
      DestroyWindow(handle);
      return 0;
    }
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
  });
}

bool DestroyWindow(Hwnd window) {
  return OnUiThread([&] {
    State& state = S();
    WindowRecord* record = state.Find(window);
    if (record == nullptr) return false;
    // Owned windows go first.
    std::vector<Hwnd> owned;
    // Owned windows are collected first because destroying them changes the map being walked. The
    // recursion also takes down windows owned by owned windows.
    for (const auto& [handle, other] : state.windows) {
      if (other->parent == window) owned.push_back(handle);
    }
    for (const Hwnd handle : owned) DestroyWindow(handle);

    record = state.Find(window);
    if (record == nullptr) return true;  // a procedure destroyed it meanwhile
    // Hidden before WM_DESTROY, so nothing more is shown while the procedure tears down.
    record->native->hide();
    Deliver(window, WM_DESTROY, 0, 0);
    Deliver(window, WM_NCDESTROY, 0, 0);
    // Looked up again, since the procedure may have destroyed the window re-entrantly during
    // WM_DESTROY or WM_NCDESTROY.
    record = state.Find(window);
    if (record == nullptr) return true;
    // The window's Qt timers are stopped before the native window goes; StopQtTimer skips id 0.
    for (const auto& [id, timer] : record->timers) record->native->StopQtTimer(timer.qtTimerId);
    if (state.capture == window) state.capture = 0;
    if (state.active == window) state.active = 0;
    // deleteLater rather than delete, because this NativeWindow may be running an event handler
    // further up the stack. The Platform destructor flushes these deferred deletes.
    record->native->deleteLater();
    // Removed from the live set before the record is erased, so PostMessage from other threads
    // stops accepting the handle.
    state.SetLive(window, false);
    state.windows.erase(window);
    // Every loop that is modal on this window, or whose dialog's owner is this window, is told to
    // exit.
    for (LoopRecord* loop : state.loops) {
      if (loop->modalWindow == window || loop->owner == window) loop->loop.exit();
    }
    return true;
  });
}

bool IsWindow(Hwnd window) {
  // Handle 0 is rejected without going to the UI thread.
  return window != 0 && OnUiThread([&] { return S().Find(window) != nullptr; });
}

WindowProc GetWindowProc(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    // A copy of the procedure; it is empty when the window is unknown or has none.
    return record && record->proc ? *record->proc : WindowProc();
  });
}

WindowProc SetWindowProc(Hwnd window, WindowProc proc) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return WindowProc();
    // The previous procedure is returned so the caller can chain to it through CallWindowProc.
    WindowProc previous = record->proc ? *record->proc : WindowProc();
    record->proc = std::make_shared<const WindowProc>(std::move(proc));
    return previous;
  });
}

LResult CallWindowProc(const WindowProc& proc, Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  // An empty procedure falls back to default handling.
  return proc ? proc(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

LResult DefWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  // Runs on the calling thread without OnUiThread. An unknown window gets 0 for every message.
  WindowRecord* record = S().Find(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      // By default, closing destroys the window; a procedure that handles WM_CLOSE itself can keep
      // the window open.
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null pointer sets an empty title. The result 1 is what SetWindowText turns into true.
      record->title = text != nullptr ? text : "";
      record->native->setTitle(GbkToQString(record->title));
      return 1;
    }
    case WM_GETTEXT:
      // Only the title's length is returned; nothing is written through the parameters.
      return static_cast<LResult>(record->title.size());
    case WM_SYSCOMMAND:
      // The low 4 bits are masked off to find the command; SC_SIZE reads them as the WMSZ_* edge.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize(*record);
          return 0;
        case SC_MAXIMIZE:
          Maximize(*record);
          return 0;
        case SC_RESTORE:
          Restore(*record);
          return 0;
        case SC_CLOSE:
          // Posted rather than handled at once, so WM_CLOSE arrives after the current message has
          // returned.
          PostMessage(window, WM_CLOSE, 0, 0);
          return 0;
        case SC_MOVE:
          StartMove(*record);
          return 0;
        case SC_SIZE:
          StartResize(*record, EdgesFor(wParam & 0xF));
          return 0;
        default:
          return 0;
      }
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts a move, and a press on a sizing edge starts a resize. Any
      // other hit code gives no edges, so nothing happens.
      if (wParam == HTCAPTION) {
        StartMove(*record);
      } else {
        StartResize(*record, EdgesFor(SizingFromHitTest(wParam)));
      }
      return 0;
    case WM_SETCURSOR:
      return 0;
    default:
      return 0;
  }
}

bool SetProp(Hwnd window, std::string_view name, std::intptr_t value) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    // A property of the same name is overwritten.
    record->properties.insert_or_assign(std::string(name), value);
    return true;
  });
}

std::intptr_t GetProp(Hwnd window, std::string_view name) {
  return OnUiThread([&]() -> std::intptr_t {
    const WindowRecord* record = S().Find(window);
    if (record == nullptr) return 0;
    const auto found = record->properties.find(name);
    return found == record->properties.end() ? 0 : found->second;
  });
}

std::intptr_t RemoveProp(Hwnd window, std::string_view name) {
  return OnUiThread([&]() -> std::intptr_t {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return 0;
    const auto found = record->properties.find(name);
    // An unknown window and a missing property both return 0, the same as a stored 0.
    if (found == record->properties.end()) return 0;
    const std::intptr_t value = found->second;
    record->properties.erase(found);
    return value;
  });
}

std::string GetWindowText(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->title : std::string();
  });
}

bool SetWindowText(Hwnd window, std::string_view text) {
  // Copied so that WM_SETTEXT gets a NUL-terminated char pointer; the copy lives until SendMessage
  // returns.
  const std::string terminated(text);
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(terminated.c_str())) != 0;
}

std::string GetClassName(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->className : std::string();
  });
}

Hwnd GetParent(Hwnd window) {
  return OnUiThread([&]() -> Hwnd {
    const WindowRecord* record = S().Find(window);
    return record ? record->parent : 0;
  });
}

std::uint32_t GetWindowStyle(Hwnd window) {
  return OnUiThread([&]() -> std::uint32_t {
    const WindowRecord* record = S().Find(window);
    if (record == nullptr) return 0;
    // The state bits are never stored in style. They are rebuilt here from the Qt window and the
    // record, so a hidden maximized window reports WS_MAXIMIZE without WS_VISIBLE.
    std::uint32_t style = record->style;
    if (record->native->isVisible()) style |= WS_VISIBLE;
    if (record->zoomed) style |= WS_MAXIMIZE;
    if (record->iconic) style |= WS_MINIMIZE;
    if (!record->enabled) style |= WS_DISABLED;
    return style;
  });
}

std::uint32_t GetWindowExStyle(Hwnd window) {
  return OnUiThread([&]() -> std::uint32_t {
    const WindowRecord* record = S().Find(window);
    return record ? record->exStyle : 0;
  });
}

void SetWindowStyle(Hwnd window, std::uint32_t style) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    // The state bits are stripped, so they cannot be set through the style. An unchanged style
    // sends no WM_STYLECHANGED.
    style &= ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_DISABLED);
    if (record == nullptr || record->style == style) return;
    record->style = style;
    record->native->setFlags(FlagsFor(record->style, record->exStyle));
    // Sent after the Qt flags have changed, so the procedure already reads the new style.
    Deliver(window, WM_STYLECHANGED, static_cast<WParam>(-16), 0);
  });
}

void SetWindowExStyle(Hwnd window, std::uint32_t exStyle) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr || record->exStyle == exStyle) return;
    record->exStyle = exStyle;
    record->native->setFlags(FlagsFor(record->style, record->exStyle));
    Deliver(window, WM_STYLECHANGED, static_cast<WParam>(-20), 0);
  });
}

Rect GetWindowRect(Hwnd window) {
  return OnUiThread([&]() -> Rect {
    const WindowRecord* record = S().Find(window);
    return record ? CurrentRect(*record) : Rect{};
  });
}

Rect GetClientRect(Hwnd window) {
  // The client area is the whole window with its origin at 0,0; no frame is subtracted.
  const Rect rect = GetWindowRect(window);
  return {0, 0, rect.width, rect.height};
}

Point ClientToScreen(Hwnd window, Point point) {
  const Rect rect = GetWindowRect(window);
  // Offsets by the window's top-left corner. For example, client (5,5) in a window at (100,200) is
  // (105,205) on screen.
  return {point.x + rect.x, point.y + rect.y};
}

Point ScreenToClient(Hwnd window, Point point) {
  const Rect rect = GetWindowRect(window);
  return {point.x - rect.x, point.y - rect.y};
}

bool MoveWindow(Hwnd window, int x, int y, int width, int height) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    SetGeometry(*record, {x, y, width, height});
    // While maximized, the move still takes effect but normalRect is kept, so a restore returns to
    // the rect from before maximizing.
    if (!record->zoomed) record->normalRect = {x, y, width, height};
    return true;
  });
}

bool SetTopmost(Hwnd window, bool topmost) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    // Only WS_EX_TOPMOST is toggled, and no WM_STYLECHANGED is sent, unlike SetWindowExStyle.
    record->exStyle = topmost ? record->exStyle | WS_EX_TOPMOST : record->exStyle & ~WS_EX_TOPMOST;
    const bool visible = record->native->isVisible();
    record->native->setFlags(FlagsFor(record->style, record->exStyle));
    // A visible window is raised both in the raise order used by WindowFromPoint and by Qt.
    if (visible) {
      Raise(*record);
      record->native->raise();
    }
    return true;
  });
}

bool IsTopmost(Hwnd window) { return GetWindowExStyle(window) & WS_EX_TOPMOST; }

bool ShowWindow(Hwnd window, int command) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    NativeWindow* native = record->native;
    // The result is the visibility before the command, not whether the command changed it.
    const bool wasVisible = native->isVisible();
    switch (command) {
      case SW_HIDE:
        // Hiding an already hidden window sends nothing.
        if (wasVisible) {
          native->hide();
          Deliver(window, WM_SHOWWINDOW, 0, 0);
        }
        break;
      case SW_MAXIMIZE:
        Maximize(*record);
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        Minimize(*record);
        break;
      case SW_RESTORE:
        Restore(*record);
        break;
      default:
        // Every other command shows the window: WM_SHOWWINDOW first, then the raise counter and
        // the Qt show. SW_SHOWNOACTIVATE and SW_SHOWNA skip activation. An already visible window
        // is left untouched and not raised.
        if (!wasVisible) {
          Deliver(window, WM_SHOWWINDOW, 1, 0);
          Raise(*record);
          native->show();
          if (command != SW_SHOWNOACTIVATE && command != SW_SHOWNA) native->requestActivate();
        }
        break;
    }
    return wasVisible;
  });
}

bool IsWindowVisible(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record != nullptr && record->native->isVisible();
  });
}

bool IsZoomed(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record != nullptr && record->zoomed;
  });
}

bool IsIconic(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record != nullptr && record->iconic;
  });
}

bool IsWindowEnabled(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record != nullptr && record->enabled;
  });
}

bool EnableWindow(Hwnd window, bool enable) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    // Only the record's flag changes; the Qt window is not touched. The result is whether the
    // window was disabled before.
    const bool wasDisabled = !record->enabled;
    record->enabled = enable;
    return wasDisabled;
  });
}

QImage GetWindowIcon(Hwnd window, bool big) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    if (record == nullptr) return QImage();
    return big ? record->bigIcon : record->smallIcon;
  });
}

void SetWindowIcon(Hwnd window, bool big, const QImage& icon) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return;
    (big ? record->bigIcon : record->smallIcon) = icon;
    // The Qt window shows the big icon; the small one reaches it only while no big icon is set.
    if (big || record->bigIcon.isNull()) record->native->setIcon(QIcon(QPixmap::fromImage(icon)));
  });
}

double WindowDevicePixelRatio(Hwnd window) {
  return OnUiThread([&] {
    const WindowRecord* record = S().Find(window);
    return record ? record->native->devicePixelRatio() : 1.0;
  });
}

void PresentImage(Hwnd window, const QImage& surface, const Rect& area) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return;
    NativeWindow& native = *record->native;
    // The target is in device pixels at the window's current ratio, while `area` is in client
    // pixels.
    QImage& target = native.SurfaceAtRatio();
    const qreal ratio = target.devicePixelRatio();
    const qreal surfaceRatio = surface.devicePixelRatio();
    // The surface's size in client pixels. For example, 200x100 pixels at ratio 2 cover 100x50.
    const QRect surfaceRect(0, 0, static_cast<int>(surface.width() / surfaceRatio),
                            static_cast<int>(surface.height() / surfaceRatio));
    // The area is clipped to both the window and the surface; an area outside either presents
    // nothing.
    const QRect rect = QRect(area.x, area.y, area.width, area.height)
                           .intersected(QRect(QPoint(0, 0), native.size()))
                           .intersected(surfaceRect);
    if (rect.isEmpty()) return;
    const QRect pixels = ScaledRect(rect, ratio).intersected(target.rect());
    // The fast path needs the same format and ratio and a surface that covers the target pixels.
    // Rows are then copied byte for byte at 4 bytes per pixel.
    if ((record->exStyle & WS_EX_LAYERED) && surface.format() == target.format() && surfaceRatio == ratio &&
        surface.rect().contains(pixels)) {
      // Per-pixel alpha as it is: the rows are copied (the path of every frame of an animation or a scroll).
      const std::size_t bytes = static_cast<std::size_t>(pixels.width()) * 4;
      for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        std::memcpy(target.scanLine(y) + pixels.left() * 4, surface.constScanLine(y) + pixels.left() * 4, bytes);
      }
    } else {
      // Otherwise a painter scales from the surface's pixels to the target's. Source mode replaces
      // the target's pixels, so a layered window keeps the surface's alpha.
      QPainter painter(&target);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      const QRect source = ScaledRect(rect, surfaceRatio);
      if (record->exStyle & WS_EX_LAYERED) {
        painter.drawImage(QRectF(rect), surface, QRectF(source));
      } else {
        painter.fillRect(rect, Qt::black);  // an ordinary window has no transparent pixels
        // SourceOver on the black fill flattens any alpha in the surface onto black.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(rect), surface, QRectF(source));
      }
    }
    // Only the clipped client rect is flushed.
    native.Flush(rect);
  });
}

QImage PresentedImage(Hwnd window) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    // A QImage copy, shared implicitly until either side is written to.
    return record ? record->native->Surface() : QImage();
  });
}

void SetWindowRegion(Hwnd window, const QRegion& region) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record != nullptr) record->native->setMask(region);
  });
}

void SetWindowOpacity(Hwnd window, double opacity) {
  OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record != nullptr) record->native->setOpacity(opacity);
  });
}

// One counter increasing across all windows: a larger raisedAt lies above.
void Raise(WindowRecord& record) { record.raisedAt = S().nextRaise++; }

Hwnd WindowFromPoint(Point point) {
  return OnUiThread([&]() -> Hwnd {
    const WindowRecord* top = nullptr;
    // Topmost windows beat all others; among equals, the later raise wins.
    const auto above = [](const WindowRecord& a, const WindowRecord& b) {
      const bool aTopmost = a.exStyle & WS_EX_TOPMOST;
      const bool bTopmost = b.exStyle & WS_EX_TOPMOST;
      return aTopmost != bTopmost ? aTopmost : a.raisedAt > b.raisedAt;
    };
    for (const auto& [handle, record] : S().windows) {
      // Hidden windows and windows whose rect misses the point are skipped, and with no hit the
      // result is 0. Only raisedAt orders the windows.
      if (!record->native->isVisible() || !CurrentRect(*record).Contains(point)) continue;
      if (top == nullptr || above(*record, *top)) top = record.get();
    }
    return top != nullptr ? top->handle : 0;
  });
}

std::vector<Hwnd> AllWindows() {
  return OnUiThread([&] {
    std::vector<Hwnd> handles;
    // Handle order, which is creation order.
    for (const auto& [handle, record] : S().windows) handles.push_back(handle);
    return handles;
  });
}

QWindow* QtWindowOf(Hwnd window) {
  // Reads the registry directly, without OnUiThread.
  WindowRecord* record = S().Find(window);
  return record ? record->native : nullptr;
}

Hwnd WindowOfQtWindow(const QObject* object) {
  const auto* native = dynamic_cast<const NativeWindow*>(object);
  // Gives 0 for a Qt window that is not a platform window, or whose record is already erased while
  // deleteLater keeps the object alive.
  return native != nullptr && S().Find(native->Handle()) != nullptr ? native->Handle() : 0;
}

}  // namespace qingli::platform
