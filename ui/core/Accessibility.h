// The framework's windows and elements as Qt accessible interfaces, which Qt carries to the desktop's
// accessibility bus (AT-SPI on Linux): a framework window with a host is a window whose children are its top-level
// elements; an element's children are the items it draws itself (AccessibleItems), then its child elements. Each
// element describes itself (ExElement::Describe and its parts, ui/core/Accessible.h).
//
// Nothing here runs until a tool asks: the interfaces are made on its first question and remembered by the host
// (HostAccessibility), and the events go out only while a tool listens (QAccessible::isActive).
#pragma once

#include <QAccessible>

#include <cstdint>
#include <map>
#include <utility>

#include "ui/core/ElementHandle.h"
#include "ui/platform/Types.h"

namespace qingli::ui {

class ExElement;

// Answers Qt's question for the interface of a framework window (the Framework installs it).
QAccessibleInterface* AccessibleWindowFactory(const QString& className, QObject* object);

// The interfaces a host has handed out for its elements and their items. Qt's cache owns them; this remembers
// their ids so that an element's interface stays the same object while it lives and goes when it goes.
class HostAccessibility {
 public:
  explicit HostAccessibility(platform::Hwnd window) : window_(window) {}
  ~HostAccessibility();
  HostAccessibility(const HostAccessibility&) = delete;
  HostAccessibility& operator=(const HostAccessibility&) = delete;

  QAccessibleInterface* ForElement(ElementHandle element);
  QAccessibleInterface* ForItem(ElementHandle element, int item);
  // The element went: its interface and its items' go with it.
  void Forget(ElementHandle element);
  // The element's items changed (rows added, removed or cleared): their interfaces are made again when asked.
  void ForgetItems(ElementHandle element);

 private:
  platform::Hwnd window_;
  std::map<std::uint64_t, QAccessible::Id> elements_;
  std::map<std::pair<std::uint64_t, int>, QAccessible::Id> items_;
};

// The interface of the framework window `window` (its host's), nullptr when it has none.
QAccessibleInterface* WindowInterface(platform::Hwnd window);

// Sends the event about the element, or about the element's item, or about the window, while a tool listens.
void AnnounceElement(ExElement& element, QAccessible::Event event);
void AnnounceItem(ExElement& element, int item, QAccessible::Event event);
void AnnounceWindow(platform::Hwnd window, QAccessible::Event event);
// States of the element changed (checked, expanded, ...).
void AnnounceState(ExElement& element, QAccessible::State changed);
// The element's items changed as a whole (a list emptied): their interfaces are made again when asked.
void AnnounceItemsReset(ExElement& element);
// A text changed or its caret moved: the event Qt carries as the text's change, from what the tool read last.
void AnnounceTextChange(ExElement& element);
void AnnounceCaret(ExElement& element);

}  // namespace qingli::ui
