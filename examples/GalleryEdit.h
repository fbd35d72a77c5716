// The gallery's edit window: a single-line edit, a password edit, an integer edit and a multi-line edit with both
// scroll bars, on the client's white skin. Each change prints the edit's name and its text (as UTF-8).
#pragma once

#include "ui/core/HostWindow.h"
#include "ui/elements/edit/Edit.h"

namespace qingli::gallery {

class EditWindow {
 public:
  EditWindow();
  ~EditWindow();
  EditWindow(const EditWindow&) = delete;
  EditWindow& operator=(const EditWindow&) = delete;

 private:
  platform::Hwnd window_ = 0;
  ui::ExHostWindow host_;
  ui::Edit single_;
  ui::Edit password_;
  ui::Edit number_;
  ui::Edit multi_;
};

}  // namespace qingli::gallery
