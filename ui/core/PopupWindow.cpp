/*
 * Builds a popup's framework window and its host, then runs the popup's loop. The constructor
 * creates the window and tags it with its role under kPropFlags. It runs the caller's prepare hook
 * before the host exists, and destroys the window again if the host cannot be made. Run reads the
 * role back from that property to pick the accessibility announcements, and the destructor closes
 * any window the loop left open.
 */
#include "ui/core/PopupWindow.h"

#include "ui/core/Accessibility.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Window.h"

namespace qingli::ui {
namespace {

// Style bits a transient popup never has once its host is attached.
constexpr std::uint32_t kTransientClearedStyle = 0x804B0;

}  // namespace

HostOptions PopupWindow::TransientLook(int layeredAlpha) {
  HostOptions options;
  options.styleFlags = HostStyle::kNone;
  options.layeredAlpha = layeredAlpha;
  options.frameStyle = FrameStyle::kNone;
  options.presentOption = 0;
  options.resizable = false;
  options.dragAnywhere = false;
  return options;
}

PopupWindow::PopupWindow(const Options& options) : transient_(options.transient) {
  FrameworkWindowOptions window{.parent = options.owner,
                                .title = options.title,
                                .x = options.bounds.x(),
                                .y = options.bounds.y(),
                                .width = options.bounds.width(),
                                .height = options.bounds.height()};
  if (transient_) {
    window.style = platform::WS_POPUP;
    window.exStyle = platform::WS_EX_TOPMOST | platform::WS_EX_TOOLWINDOW;
  }
  // A window that cannot be made ends construction here, leaving window_ at 0 so Opened() is false
  // and the destructor does nothing.
  const Hwnd made = CreateFrameworkWindow(window);
  if (made == 0) return;
  platform::SetProp(made, kPropFlags, options.role);
  if (options.prepare) options.prepare(made);
  if (options.paintSkin) host_.SetOnSkinPainted(options.paintSkin);
  if (host_.Create(made, options.look) == 0) {
    platform::DestroyWindow(made);
    return;
  }
  host_.SetMessageHook(PopupHook);
  // The current style is read back and only these bits are cleared; every other bit stays as the
  // framework and host set it.
  if (transient_) platform::SetWindowStyle(made, platform::GetWindowStyle(made) & ~kTransientClearedStyle);
  // Set last, so a failure in any earlier step leaves the object reporting no window.
  window_ = made;
}

PopupWindow::~PopupWindow() {
  // A quit request ends the loop with the popup still open.
  if (window_ != 0 && platform::IsWindow(window_)) platform::DestroyWindow(window_);
}

void PopupWindow::Run(ElementHandle focus) {
  if (window_ == 0) return;
  platform::SetFocus(window_);
  if (focus != 0) host_.SetFocus(focus, false);
  // A listening tool hears the popup show, a menu open and close, and a message box as an alert it reads out.
  const std::intptr_t role = platform::GetProp(window_, kPropFlags);
  AnnounceWindow(window_, QAccessible::ObjectShow);
  if (role == kRolePopupMenu) AnnounceWindow(window_, QAccessible::PopupMenuStart);
  if (role == kRoleMessageBox) AnnounceWindow(window_, QAccessible::Alert);
  // The handle is copied before the loop so it can be tested with IsWindow afterwards, since the
  // loop may already have destroyed the window.
  const Hwnd window = window_;
  if (transient_) {
    platform::RunPopupLoop(window_);
  } else {
    MakeTopmost(window_);
    RunModalLoop(window_);
  }
  if (role == kRolePopupMenu && platform::IsWindow(window)) AnnounceWindow(window, QAccessible::PopupMenuEnd);
}

}  // namespace qingli::ui
