// The gallery's list window: the resource list as the client's main window shows it (465 x 255, five columns
// 100 / 130 / 70 / 350 / 0, 微软雅黑, alpha 230, red selected text), filled with a few thousand rows so that both
// scroll bars show. A double-click prints the row it landed on.
#pragma once

#include <memory>

#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"

namespace qingli::gallery {

class ListWindow {
 public:
  // Opens the window with its list of `rows` rows; closing it ends nothing else.
  explicit ListWindow(int rows);
  ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

 private:
  platform::Hwnd window_ = 0;
  ui::ExHostWindow host_;
  ui::List list_;
};

}  // namespace qingli::gallery
