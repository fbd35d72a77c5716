/*
 * Hands out handles from the shared counter and maps each one to an element or a host in two
 * separate tables. Every access first asserts that it runs on the UI thread.
 */
#include "ui/core/HandleRegistry.h"

#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

std::uintptr_t HandleRegistry::Next() {
  const std::uintptr_t handle = next_;
  next_ += 2;
  return handle;
}

std::uintptr_t HandleRegistry::AddElement(ExElement* element) {
  platform::AssertUiThread();
  const std::uintptr_t handle = Next();
  elements_.emplace(handle, element);
  return handle;
}

std::uintptr_t HandleRegistry::AddHost(ExHostWindow* host) {
  platform::AssertUiThread();
  const std::uintptr_t handle = Next();
  hosts_.emplace(handle, host);
  return handle;
}

void HandleRegistry::Remove(std::uintptr_t handle) {
  platform::AssertUiThread();
  // Each handle from Next goes into one table only, so erasing from both removes it whatever its
  // kind.
  elements_.erase(handle);
  hosts_.erase(handle);
}

ExElement* HandleRegistry::Element(std::uintptr_t handle) const {
  platform::AssertUiThread();
  const auto found = elements_.find(handle);
  // An unknown or removed handle gives null.
  return found == elements_.end() ? nullptr : found->second;
}

ExHostWindow* HandleRegistry::Host(std::uintptr_t handle) const {
  platform::AssertUiThread();
  const auto found = hosts_.find(handle);
  return found == hosts_.end() ? nullptr : found->second;
}

}  // namespace qingli::ui
