// OwnedElements: the elements an element or a host made at run time and owns (a menu's rows, a drop-down's list, a
// message box's buttons and text, an editable combo box's edit). Each is held by an ElementPtr, whose deleter
// destroys the element (Destroy(): its class hears WM_DESTROY while all of it still exists) before freeing it, so
// an owned element is never freed live, whatever its class's destructor does.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "ui/core/ElementHandle.h"

namespace qingli::ui {

class ExElement;

struct DestroyingDelete {
  void operator()(ExElement* element) const;
};
using ElementPtr = std::unique_ptr<ExElement, DestroyingDelete>;

class OwnedElements {
 public:
  OwnedElements() = default;
  ~OwnedElements() { Clear(); }
  OwnedElements(const OwnedElements&) = delete;
  OwnedElements& operator=(const OwnedElements&) = delete;

  // Takes the element; it lives until Free of its handle, Clear or the owner's end.
  template <typename T>
  T& Adopt(std::unique_ptr<T> element) {
    T& adopted = *element;
    entries_.emplace_back(element.release());
    return adopted;
  }
  // Destroys and frees the element with this handle; false when it is not owned here.
  bool Free(ElementHandle handle);
  // Destroys and frees every element, the last adopted first.
  void Clear();
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<ElementPtr> entries_;
};

}  // namespace qingli::ui
