/*
 * Destroys and frees owned elements, taking each out of the list before its destruction runs.
 */
#include "ui/core/OwnedElements.h"

#include <algorithm>
#include <utility>

#include "ui/core/Element.h"

namespace qingli::ui {

void DestroyingDelete::operator()(ExElement* element) const {
  element->Destroy();
  delete element;
}

bool OwnedElements::Free(ElementHandle handle) {
  if (handle == 0) return false;
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const ElementPtr& owned) { return owned->Handle() == handle; });
  if (found == entries_.end()) return false;
  // Out of the list first: its destruction may reach this owner again.
  ElementPtr element = std::move(*found);
  entries_.erase(found);
  return true;
}

void OwnedElements::Clear() {
  // The list is swapped out first, so any Adopt or Free reached during a destruction works on an
  // empty list. Popping from the back destroys the last adopted first.
  std::vector<ElementPtr> entries = std::exchange(entries_, {});
  while (!entries.empty()) entries.pop_back();
}

}  // namespace qingli::ui
