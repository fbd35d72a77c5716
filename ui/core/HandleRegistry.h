// The live elements and hosts of the process by handle. Handles come from one counter in steps of 2, so that an
// element's two timer ids (its handle and handle + 1) never meet another's, and are never reused.
//
// Every element and host operation goes from a handle to its object here, so this is where the thread rule is
// checked: elements and hosts are used on the UI thread only (other threads hand their work over with
// platform::OnUiThread).
#pragma once

#include <cstdint>
#include <unordered_map>

namespace qingli::ui {

class ExElement;
class ExHostWindow;

class HandleRegistry {
 public:
  std::uintptr_t AddElement(ExElement* element);
  std::uintptr_t AddHost(ExHostWindow* host);
  void Remove(std::uintptr_t handle);
  ExElement* Element(std::uintptr_t handle) const;
  ExHostWindow* Host(std::uintptr_t handle) const;

 private:
  std::uintptr_t Next();

  std::uintptr_t next_ = 0x20000000;  // far above window handles
  std::unordered_map<std::uintptr_t, ExElement*> elements_;
  std::unordered_map<std::uintptr_t, ExHostWindow*> hosts_;
};

}  // namespace qingli::ui
