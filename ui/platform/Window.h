// Native top-level windows: classes, creation and destruction, procedures, properties, geometry and states.
// Every call runs on the UI thread; called from another thread it is carried there and waits for the result.
#pragma once

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/platform/Messages.h"
#include "ui/platform/Types.h"

class QObject;
class QWindow;

namespace qingli::platform {

using WindowProc = std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)>;

struct WindowClass {
  std::string name{};  // GBK
  std::uint32_t style = CS_DBLCLKS;
  WindowProc proc{};   // empty: DefWindowProc
  QImage icon{};       // the big icon
  QImage smallIcon{};  // none: the big one
  int cursor = IDC_ARROW;
};

// Registers (or replaces) a class. False for an empty name.
bool RegisterWindowClass(WindowClass windowClass);
const WindowClass* FindWindowClass(std::string_view name);

// WM_GETMINMAXINFO's lparam points at one of these; a procedure may change the proposals.
struct MinMaxInfo {
  Point reserved;
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// Creates a top-level window of a registered class: WM_CREATE goes to the class procedure before the call returns
// (-1 from it fails the creation). WS_VISIBLE shows it. The parent is the owner: the window stays above it.
// Without WS_CAPTION, or with WS_POPUP, the window has no native frame. 0 on failure.
Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                    int x, int y, int width, int height, Hwnd parent);
// Destroys owned windows first, then sends WM_DESTROY and WM_NCDESTROY. The handle dies at once.
bool DestroyWindow(Hwnd window);
bool IsWindow(Hwnd window);

// The window's procedure; setting one returns the previous, which the new one calls for what it leaves alone.
WindowProc GetWindowProc(Hwnd window);
WindowProc SetWindowProc(Hwnd window, WindowProc proc);
LResult CallWindowProc(const WindowProc& proc, Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);
// What a window does by default: WM_CLOSE destroys, WM_SYSCOMMAND minimizes, maximizes, restores, closes, moves
// and sizes, WM_NCLBUTTONDOWN on the caption or an edge drags or sizes, WM_SETTEXT sets the title.
LResult DefWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);

// Named values on a window (GBK names).
bool SetProp(Hwnd window, std::string_view name, std::intptr_t value);
std::intptr_t GetProp(Hwnd window, std::string_view name);
std::intptr_t RemoveProp(Hwnd window, std::string_view name);

std::string GetWindowText(Hwnd window);
// Sends WM_SETTEXT with lparam pointing at the NUL-terminated GBK text.
bool SetWindowText(Hwnd window, std::string_view text);
std::string GetClassName(Hwnd window);
Hwnd GetParent(Hwnd window);

std::uint32_t GetWindowStyle(Hwnd window);
std::uint32_t GetWindowExStyle(Hwnd window);
// Both send WM_STYLECHANGED (wparam -16 for the style, -20 for the extended style) when the value changes.
void SetWindowStyle(Hwnd window, std::uint32_t style);
void SetWindowExStyle(Hwnd window, std::uint32_t exStyle);

// Geometry in screen pixels; the client area is the whole window when it has no native frame.
Rect GetWindowRect(Hwnd window);
Rect GetClientRect(Hwnd window);
Point ClientToScreen(Hwnd window, Point point);
Point ScreenToClient(Hwnd window, Point point);
bool MoveWindow(Hwnd window, int x, int y, int width, int height);
bool SetTopmost(Hwnd window, bool topmost);
bool IsTopmost(Hwnd window);

// SW_* commands; returns whether the window was visible before.
bool ShowWindow(Hwnd window, int command);
bool IsWindowVisible(Hwnd window);
bool IsZoomed(Hwnd window);
bool IsIconic(Hwnd window);
bool IsWindowEnabled(Hwnd window);
bool EnableWindow(Hwnd window, bool enable);

QImage GetWindowIcon(Hwnd window, bool big);
void SetWindowIcon(Hwnd window, bool big, const QImage& icon);

// Screen pixels per client pixel: 1, or 2 on a HiDPI screen. Client coordinates stay the same at every ratio; a
// change (another screen, another scale) reaches the window as WM_DPICHANGED, wParam 96 x the new ratio.
double WindowDevicePixelRatio(Hwnd window);

// Puts the `area` (client pixels) of `surface` (the client area's size, at any device pixel ratio) on screen. A
// surface at the window's ratio is copied pixel for pixel, so it shows at the screen's full resolution. A
// WS_EX_LAYERED window keeps each pixel's alpha; any other window is opaque.
void PresentImage(Hwnd window, const QImage& surface, const Rect& area);
// The pixels last presented, at the window's device pixel ratio.
QImage PresentedImage(Hwnd window);
// The Qt window behind a platform window (nullptr for a dead one), and the platform window of a Qt window (0 for
// any other object): where the framework meets Qt's own services (accessibility, input in tests).
QWindow* QtWindowOf(Hwnd window);
Hwnd WindowOfQtWindow(const QObject* object);
// Clips the window to a region of client pixels; an empty region removes the clip.
void SetWindowRegion(Hwnd window, const QRegion& region);
// The whole window's opacity, 0..1.
void SetWindowOpacity(Hwnd window, double opacity);

// Every live window, in creation order.
std::vector<Hwnd> AllWindows();

// The visible window at a point of the screen, 0 for none. Windows stack as on Windows: the topmost ones above
// the others, and within each layer the one shown or activated last on top.
Hwnd WindowFromPoint(Point point);

}  // namespace qingli::platform
