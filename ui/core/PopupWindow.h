// PopupWindow: the framework window a popup lives in (a popup menu, a combo box's drop-down, a message box). It
// makes the window with the framework's defaults, tags it with its role, gives it a host with the shared popup hook
// and, when the object ends, destroys the window if the popup's loop has not closed it. The elements made for the
// popup are adopted by its host (Host().Adopt), so they go with the window.
#pragma once

#include <QPainter>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/HostWindow.h"

namespace qingli::ui {

class PopupWindow {
 public:
  struct Options {
    Hwnd owner = 0;
    std::string title;  // GBK
    QRect bounds;       // screen pixels
    // A borderless, topmost tool window that closes when another window is activated (a menu, a drop-down),
    // rather than a window of its own that holds the input of its owner's thread (a message box).
    bool transient = true;
    std::intptr_t role = 0;  // kRolePopupMenu, kRoleDropDown or kRoleMessageBox
    HostOptions look;
    std::function<void(Hwnd, QPainter&, int, int)> paintSkin;
    // Runs once the window exists, before its host is made: the window properties the popup chain reads.
    std::function<void(Hwnd)> prepare;
  };

  // The host look of a transient popup: no caption, no frame (its skin painting is the whole window), layered at
  // `layeredAlpha`, neither resized nor dragged.
  static HostOptions TransientLook(int layeredAlpha);

  explicit PopupWindow(const Options& options);
  ~PopupWindow();
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  // False when the window or its host could not be made; nothing is left open then.
  bool Opened() const { return window_ != 0; }
  Hwnd Window() const { return window_; }
  ExHostWindow& Host() { return host_; }

  // Takes the keyboard focus, for `focus` among the popup's elements when one is given (a message box also goes
  // on top), then runs the popup's loop until the window has closed or a quit request ends it.
  void Run(ElementHandle focus = 0);

 private:
  bool transient_ = true;
  Hwnd window_ = 0;
  ExHostWindow host_;
};

}  // namespace qingli::ui
