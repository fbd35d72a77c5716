// Framework windows: the window class every framework window belongs to, creation with the framework's defaults,
// the properties that tag them, the modal loop of message boxes and the shared hook of popup windows.
#pragma once

#include <QImage>

#include <optional>
#include <string>

#include "ui/platform/MessageLoop.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

inline constexpr const char* kFrameworkClass = "Ex_DirectUI";

// Window properties.
inline constexpr const char* kPropControl = "Ex_Wnd_Control";  // the host of the window
inline constexpr const char* kPropFlags = "Ex_Wnd_Flags";      // popup role, below
inline constexpr const char* kPropMessageBox = "Ex_DirectUI_MsgBox";
inline constexpr const char* kPropMenuHost = "Ex_DirectUI_Host";  // first window of a menu chain
inline constexpr const char* kPropMenuSub = "Ex_DirectUI_Sub";
inline constexpr const char* kPropMenuActive = "Ex_DirectUI_Act";
inline constexpr const char* kPropMenuEvent = "Ex_DirectUI_Event";

// Popup roles in "Ex_Wnd_Flags".
inline constexpr std::intptr_t kRolePopupMenu = 1;
inline constexpr std::intptr_t kRoleDropDown = 2;
inline constexpr std::intptr_t kRoleMessageBox = 3;

// Window titles of popups.
inline constexpr const char* kMenuTitle = "Ex_DirectUI_Menu";
inline constexpr const char* kComboTitle = "Ex_DirectUI_Combox";

// The style of a framework window: WS_POPUP, WS_CLIPCHILDREN, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX.
inline constexpr std::uint32_t kFrameworkWindowStyle = 0x820B0000;

struct FrameworkClassOptions {
  std::string name = kFrameworkClass;
  std::uint32_t style = platform::CS_DBLCLKS;
  QImage icon{};  // empty: the program's icon
  QImage smallIcon{};
  std::optional<int> cursor{};  // empty: the framework's default cursor
  platform::WindowProc proc{};  // empty: the default procedure
};
bool RegisterFrameworkClass(FrameworkClassOptions options = {});

struct FrameworkWindowOptions {
  Hwnd parent = 0;
  std::string title{};     // GBK
  std::optional<int> x{};  // empty: centred on the work area
  std::optional<int> y{};
  int width = 380;
  int height = 250;
  std::string className = kFrameworkClass;
  std::optional<std::uint32_t> style{};  // empty: kFrameworkWindowStyle
  std::uint32_t exStyle = 0;
  bool show = false;
};
// Creates a framework window and gives it the class's icons. 0 on failure.
Hwnd CreateFrameworkWindow(const FrameworkWindowOptions& options);

// The window's icon, or its class's when it has none.
QImage WindowIcon(Hwnd window, bool big);

// The host attached to the window ("Ex_Wnd_Control"), 0 when none.
std::intptr_t HostOfWindow(Hwnd window);

// The work area: left, top, width, height.
platform::Rect WorkArea();

bool MakeTopmost(Hwnd window);

// Keeps the window modal until it is gone (or a quit request, which it consumes).
void RunModalLoop(Hwnd window);

// The hook of message boxes, popup menus and drop-downs: closes them on Escape or when they lose activation to a
// window outside their chain, gives menus their keys as mnemonics, and removes their properties when they go.
// Always -1, so that the host handles the message as usual.
LResult PopupHook(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);

// The program's icon, the class icon's default: 32 x 32 (big) or 16 x 16.
QImage ProgramIcon(bool big);

}  // namespace qingli::ui
