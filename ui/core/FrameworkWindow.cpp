/*
 * Registers the framework's window class, filling in the program's icons and the framework's
 * default cursor where the options leave them empty. It creates windows centred on the work area
 * and copies the class icons onto each one. It also supplies the hook that popups share. That hook
 * reads the popup role stored in "Ex_Wnd_Flags" to decide what losing activation or Escape does,
 * and on destruction removes the properties that role uses.
 */
#include "ui/core/FrameworkWindow.h"

#include "assets/Assets.h"
#include "ui/core/Framework.h"
#include "ui/gfx/Images.h"
#include "ui/platform/Input.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {

using namespace platform;

bool RegisterFrameworkClass(FrameworkClassOptions options) {
  WindowClass windowClass;
  windowClass.name = std::move(options.name);
  windowClass.style = options.style;
  windowClass.proc = std::move(options.proc);
  // Both icons come from the options only when the big one is given; a small icon passed without a
  // big one is dropped, and both fall back to the program's icons.
  const bool ownIcon = !options.icon.isNull();
  windowClass.icon = ownIcon ? std::move(options.icon) : ProgramIcon(true);
  windowClass.smallIcon = ownIcon ? std::move(options.smallIcon) : ProgramIcon(false);
  windowClass.cursor = options.cursor.value_or(Framework::Globals().defaultCursor);
  return RegisterWindowClass(std::move(windowClass));
}

Hwnd CreateFrameworkWindow(const FrameworkWindowOptions& options) {
  const Rect area = WorkArea();
  // Centred on the work area wherever it starts (a panel on the left or at the top moves its origin).
  const int x = options.x.value_or(area.x + (area.width - options.width) / 2);
  const int y = options.y.value_or(area.y + (area.height - options.height) / 2);
  const Hwnd window =
      CreateWindowEx(options.exStyle, options.className, options.title, options.style.value_or(kFrameworkWindowStyle),
                     x, y, options.width, options.height, options.parent);
  if (window == 0) return 0;
  // WindowIcon falls back to the class's icons, so these calls set the class icons on the window
  // itself.
  SetWindowIcon(window, false, WindowIcon(window, false));
  SetWindowIcon(window, true, WindowIcon(window, true));
  if (options.show) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

QImage WindowIcon(Hwnd window, bool big) {
  QImage icon = GetWindowIcon(window, big);
  if (!icon.isNull()) return icon;
  const WindowClass* windowClass = FindWindowClass(GetClassName(window));
  if (windowClass == nullptr) return {};
  // A small icon asked for when the class has none gives the big one.
  return big || windowClass->smallIcon.isNull() ? windowClass->icon : windowClass->smallIcon;
}

std::intptr_t HostOfWindow(Hwnd window) { return GetProp(window, kPropControl); }

Rect WorkArea() { return platform::WorkArea(); }

bool MakeTopmost(Hwnd window) { return SetTopmost(window, true); }

void RunModalLoop(Hwnd window) { platform::RunModalLoop(window); }

LResult PopupHook(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  const std::intptr_t role = GetProp(window, kPropFlags);
  switch (message) {
    case WM_ACTIVATE:
      // Only losing activation matters here; gaining it passes through.
      if (wParam != WA_INACTIVE) break;
      if (role == kRolePopupMenu) {
        // Activation that stays within the menu chain keeps the menus open.
        const auto activated = static_cast<Hwnd>(lParam);
        // The newly active window belongs to the menu chain when it carries kPropMenuHost;
        // otherwise the close goes to the chain's first window, whose handle kPropMenuHost holds.
        if (GetProp(activated, kPropMenuHost) == 0) {
          PostMessage(static_cast<Hwnd>(GetProp(window, kPropMenuHost)), WM_CLOSE, 0, 0);
        }
      } else if (role == kRoleDropDown) {
        PostMessage(window, WM_CLOSE, 0, 0);
      }
      break;
    case WM_KEYDOWN:
      if (role == kRolePopupMenu) SendMessage(window, WM_SYSCHAR, wParam, lParam);
      // Escape closes the window whatever its role, including a window with no role.
      if (wParam == static_cast<WParam>(VK_ESCAPE)) PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case WM_DESTROY:
      if (role == kRolePopupMenu) {
        for (const char* name : {kPropMenuHost, kPropMenuSub, kPropMenuActive, kPropMenuEvent}) {
          RemoveProp(window, name);
        }
      } else if (role == kRoleMessageBox) {
        RemoveProp(window, kPropMessageBox);
      }
      // The role goes for every window, after the role-specific properties.
      RemoveProp(window, kPropFlags);
      break;
    default:
      break;
  }
  return -1;
}

QImage ProgramIcon(bool big) {
  return LoadImageFromMemory(big ? assets::ProgramIcon32() : assets::ProgramIcon16(), true, false).Bitmap();
}

}  // namespace qingli::ui
