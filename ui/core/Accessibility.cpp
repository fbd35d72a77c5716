/*
 * Exposes the framework's host windows, their elements and the items elements draw themselves as
 * Qt accessible interfaces, made only when Qt or a tool asks for them. A host window's interface
 * lists the chain of top-level elements as its children. An element's interface lists its own
 * items first, then its child elements. An item's interface stands for one cell, header or entry.
 * Each interface keeps only the native window and handles and looks the element up again on every
 * call, so once an element is gone the interface reports it as invalid or invisible.
 * HostAccessibility maps handles to ids in Qt's cache, so the same interface comes back until
 * Forget or ForgetItems deletes it. The Announce functions send events only while
 * QAccessible::isActive() and a host registry exists; text changes are diffed against the text
 * last reported.
 */
#include "ui/core/Accessibility.h"

#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <functional>

#include "common/GbkQString.h"
#include "ui/core/Accessible.h"
#include "ui/core/Element.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/Window.h"

namespace qingli::ui {
namespace {

// A rectangle of client pixels, or of an element's own coordinates with the element's place, on the screen.
QRect ToScreen(platform::Hwnd window, const QRectF& rect, QPointF place = {}) {
  // An empty rectangle gives an empty QRect rather than a zero-sized one at the window's origin,
  // so an item scrolled out of view reports no area.
  if (rect.isEmpty()) return {};
  // toAlignedRect rounds outwards. For example, (10.5, 4.2, 20×10) at place (100, 50) becomes
  // (110.5, 54.2), which aligns to (110, 54, 21×11) so the fractional edges stay covered.
  const QRect whole = rect.translated(place).toAlignedRect();
  // Only the top-left corner goes through ClientToScreen; the width and height are kept as they
  // are.
  const platform::Point origin = platform::ClientToScreen(window, {whole.x(), whole.y()});
  return {origin.x, origin.y, whole.width(), whole.height()};
}

// The inverse of ToScreen's mapping. It gives doubles so that callers can subtract an element's
// QPointF origin directly.
QPointF ToClient(platform::Hwnd window, QPoint screen) {
  const platform::Point client = platform::ScreenToClient(window, {screen.x(), screen.y()});
  return {static_cast<double>(client.x), static_cast<double>(client.y)};
}

// Whether the element and every ancestor are visible.
bool Shown(const ExElement& element) {
  // Climbs through Parent handles until a handle no longer resolves to an element, and stops at
  // the first hidden element it meets.
  for (const ExElement* at = &element; at != nullptr; at = FindElementByHandle(at->Parent())) {
    if (!at->IsVisible()) return false;
  }
  return true;
}

// nullptr when the window has no host; every caller checks the result before using it.
HostAccessibility* RegistryOf(platform::Hwnd window) {
  ExHostWindow* host = HostOf(window);
  return host != nullptr ? &host->Accessibility() : nullptr;
}

// The n-th element of a chain, and an element's place in its chain.
ElementHandle NthInChain(ElementHandle first, int n) {
  // n counts down once per step and the current handle is returned when it reaches 0. For chain
  // A→B→C and n = 2, the walk visits A, then B, and returns C. A handle that no longer resolves
  // ends the walk with 0, as does an n past the end.
  for (ElementHandle at = first; at != 0; --n) {
    const ExElement* element = FindElementByHandle(at);
    if (element == nullptr) return 0;
    if (n == 0) return at;
    at = element->NextSibling();
  }
  return 0;
}
// Counts siblings until a next-sibling handle no longer resolves to an element.
int ChainLength(ElementHandle first) {
  int count = 0;
  for (const ExElement* at = FindElementByHandle(first); at != nullptr; at = FindElementByHandle(at->NextSibling())) {
    ++count;
  }
  return count;
}
// -1 when the element is not in the chain; callers pass -1 on as "not a child".
int PlaceInChain(ElementHandle first, ElementHandle element) {
  int index = 0;
  for (const ExElement* at = FindElementByHandle(first); at != nullptr; at = FindElementByHandle(at->NextSibling())) {
    if (at->Handle() == element) return index;
    ++index;
  }
  return -1;
}

// Starts from the class's own states and overwrites the four that belong to the element itself. A
// disabled element is never reported as focusable. Invisible covers a hidden ancestor as well as a
// hidden native window.
QAccessible::State ElementState(ExElement& element, const AccessibleInfo& info) {
  QAccessible::State state = info.state;
  const ExHostWindow* host = element.Host();
  state.disabled = element.IsDisabled();
  state.focusable = element.IsFocusable() && !element.IsDisabled();
  state.focused = host != nullptr && host->Focus() == element.Handle();
  state.invisible = !Shown(element) || !platform::IsWindowVisible(element.Window());
  return state;
}

// AccessibleInfo holds only these three texts, so every other kind (help, accelerator, ...) is
// empty.
QString TextOf(const AccessibleInfo& info, QAccessible::Text kind) {
  switch (kind) {
    case QAccessible::Name:
      return info.name;
    case QAccessible::Description:
      return info.description;
    case QAccessible::Value:
      return info.value;
    default:
      return {};
  }
}

// The last-drawn (top-most) shown child under the screen point.
QAccessibleInterface* ChildAt(const QAccessibleInterface& parent, int x, int y) {
  // Counting down means that, where children overlap, the later child wins. Items come before
  // child elements in the child order, so a child element lying over an item is found before the
  // item. Invisible children are skipped.
  for (int i = parent.childCount() - 1; i >= 0; --i) {
    QAccessibleInterface* candidate = parent.child(i);
    if (candidate != nullptr && !candidate->state().invisible && candidate->rect().contains(x, y)) return candidate;
  }
  return nullptr;
}

// The name falls back to the description, so an element with only a tooltip still has a name. The
// description is then cleared when it equals the name, so a tool does not read the same text
// twice. For example, a captionless button with tooltip "Save" gets name "Save" and an empty
// description.
AccessibleInfo DescribeElement(const ExElement& element) {
  AccessibleInfo info = element.Describe();
  if (info.name.isEmpty()) info.name = info.description;
  if (info.description == info.name) info.description.clear();
  return info;
}

// Runs an action on the element after the tool's request has been answered: an action may open a menu or a
// message box, whose loop would otherwise hold the answer (and the tool) until it closed. Nothing when the element
// has gone by then.
void Later(ElementHandle handle, std::function<void(ExElement&)> work) {
  // The queued call runs from the event loop after the current accessibility call has returned.
  // The handle, not a pointer, is captured and looked up again at that time.
  QMetaObject::invokeMethod(
      qApp,
      [handle, work = std::move(work)] {
        if (ExElement* element = FindElementByHandle(handle)) work(*element);
      },
      Qt::QueuedConnection);
}

// An item an element draws itself: a cell or column header of a list, an entry of a combo box.
class ItemInterface final : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleTableCellInterface {
 public:
  // Holds only the window, the owning element's handle and the item index. Everything else is
  // looked up per call, so the interface never keeps a pointer into the element.
  ItemInterface(platform::Hwnd window, ElementHandle element, int item)
      : window_(window), element_(element), item_(item) {}

  // Becomes invalid when the element is gone, offers no items, or has fewer items than item_ after
  // rows were removed.
  bool isValid() const override {
    const AccessibleItems* items = Items();
    return items != nullptr && item_ >= 0 && item_ < items->ItemCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return platform::QtWindowOf(window_); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // The item's parent is its owning element's interface, made by the host registry if none exists
  // yet.
  QAccessibleInterface* parent() const override { return Registry() ? Registry()->ForElement(element_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override {
    return isValid() ? TextOf(Items()->ItemInfo(item_), kind) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // ItemRect is in element coordinates, so the element's top-left in client coordinates is passed
  // as the place before mapping to the screen.
  QRect rect() const override {
    const ExElement* element = FindElementByHandle(element_);
    return isValid() && element != nullptr ? ToScreen(window_, Items()->ItemRect(item_), element->Bounds().topLeft())
                                           : QRect();
  }
  QAccessible::Role role() const override { return isValid() ? Items()->ItemInfo(item_).role : QAccessible::NoRole; }
  QAccessible::State state() const override {
    QAccessible::State state;
    // An invalid item answers only that it is invisible, so a tool drops it.
    if (!isValid()) {
      state.invisible = true;
      return state;
    }
    state = Items()->ItemInfo(item_).state;
    const ExElement* element = FindElementByHandle(element_);
    // An item scrolled out of view (empty rect), or one whose element or any ancestor is hidden,
    // is reported invisible on top of the class's own states.
    if (Items()->ItemRect(item_).isEmpty() || element == nullptr || !Shown(*element)) state.invisible = true;
    if (element != nullptr && element->IsDisabled()) state.disabled = true;
    return state;
  }
  // The action part is always offered. The table-cell part is offered only while the items are
  // laid out as a table with columns, so combo box entries stay plain items.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TableCellInterface && isValid() && Items()->Columns() > 0) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  // Actions.
  QStringList actionNames() const override { return isValid() ? Items()->ItemInfo(item_).actions : QStringList(); }
  // Deferred like every action. The item index is checked against the item count again when the
  // action runs, because rows may have been removed in between.
  void doAction(const QString& action) override {
    Later(element_, [item = item_, action](ExElement& element) {
      if (AccessibleItems* items = element.Items(); items != nullptr && item < items->ItemCount()) {
        items->ItemAction(item, action);
      }
    });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // As a table's cell.
  bool isSelected() const override { return isValid() && Items()->RowSelected(Items()->CellOf(item_).first); }
  // The header of the cell's column. With 3 columns, item 7 gives CellOf = ((7−3)/3, (7−3)%3) =
  // (1, 1), so its header is item 1. A header item maps to its own column, so it names itself as
  // its header.
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    if (!isValid() || Registry() == nullptr) return {};
    return {Registry()->ForItem(element_, Items()->HeaderItem(Items()->CellOf(item_).second))};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  // Header items report row -1 through CellOf.
  int columnIndex() const override { return isValid() ? Items()->CellOf(item_).second : -1; }
  int rowIndex() const override { return isValid() ? Items()->CellOf(item_).first : -1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  // The table is the owning element, which offers the table part whenever its items have columns.
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Looked up on every call, so a removed element makes the item invalid instead of leaving a
  // stale pointer.
  AccessibleItems* Items() const {
    ExElement* element = FindElementByHandle(element_);
    return element != nullptr ? element->Items() : nullptr;
  }
  HostAccessibility* Registry() const { return RegistryOf(window_); }

  platform::Hwnd window_;
  ElementHandle element_;
  int item_;
};

// An element, with the parts it offers: actions always, text, editable text, value and table when it has them.
class ElementInterface final : public QAccessibleInterface,
                               public QAccessibleActionInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface,
                               public QAccessibleValueInterface,
                               public QAccessibleTableInterface {
 public:
  // The text is snapshotted when the interface is first made, so the first AnnounceTextChange
  // diffs against what existed when a tool first asked.
  ElementInterface(platform::Hwnd window, ElementHandle element) : window_(window), element_(element) {
    if (Text() != nullptr) lastText = Text()->ShownText();
  }

  // The text as a tool last heard of it, from which a change is told.
  QString lastText;

  // Valid only while the handle resolves to an element that still belongs to this window (see
  // Element()).
  bool isValid() const override { return Element() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return platform::QtWindowOf(window_); }
  // Returns the focused element only when it lies somewhere below this element, at any depth. The
  // element's own focus gives nullptr, as Qt expects of focusChild.
  QAccessibleInterface* focusChild() const override {
    const ExHostWindow* host = HostOf(window_);
    ExElement* focus = host != nullptr ? FindElementByHandle(host->Focus()) : nullptr;
    if (focus == nullptr || focus->Handle() == element_) return nullptr;
    for (const ExElement* at = FindElementByHandle(focus->Parent()); at != nullptr;
         at = FindElementByHandle(at->Parent())) {
      if (at->Handle() == element_) return Registry()->ForElement(focus->Handle());
    }
    return nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override { return ChildAt(*this, x, y); }
  // Elements without a parent are the window's top-level elements, so their parent is the window's
  // interface.
  QAccessibleInterface* parent() const override {
    const ExElement* element = Element();
    if (element == nullptr) return nullptr;
    if (element->Parent() != 0) return Registry()->ForElement(element->Parent());
    return WindowInterface(window_);
  }
  // Indices below the item count are items; the rest index the child chain. With 3 items, index 4
  // is the second child element (NthInChain with n = 1).
  QAccessibleInterface* child(int index) const override {
    ExElement* element = Element();
    if (element == nullptr || index < 0) return nullptr;
    const int items = ItemCount();
    if (index < items) return Registry()->ForItem(element_, index);
    const ElementHandle child = NthInChain(element->FirstChild(), index - items);
    return child != 0 ? Registry()->ForElement(child) : nullptr;
  }
  int childCount() const override {
    const ExElement* element = Element();
    return element == nullptr ? 0 : ItemCount() + ChainLength(element->FirstChild());
  }
  // Items are matched by interface identity. Asking the registry for each index also makes any
  // item interfaces that were still missing. Elements are matched by handle.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const ExElement* element = Element();
    if (element == nullptr || child == nullptr) return -1;
    for (int i = 0; i < ItemCount(); ++i) {
      if (Registry()->ForItem(element_, i) == child) return i;
    }
    const int place = PlaceInChain(element->FirstChild(), HandleOf(child));
    return place < 0 ? -1 : ItemCount() + place;
  }
  // Goes through DescribeElement, so the name-from-description fallback applies here as well.
  QString text(QAccessible::Text kind) const override {
    const ExElement* element = Element();
    return element != nullptr ? TextOf(DescribeElement(*element), kind) : QString();
  }
  // Setting the Value replaces the whole shown text; other text kinds are ignored.
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value && Text() != nullptr) Text()->ReplaceText(0, Text()->ShownText().size(), text);
  }
  // Bounds are passed without a place, so they are taken as client coordinates of the window.
  QRect rect() const override {
    const ExElement* element = Element();
    return element != nullptr ? ToScreen(window_, element->Bounds()) : QRect();
  }
  QAccessible::Role role() const override {
    const ExElement* element = Element();
    return element != nullptr ? element->Describe().role : QAccessible::NoRole;
  }
  // A vanished element reports only that it is invisible.
  QAccessible::State state() const override {
    ExElement* element = Element();
    if (element == nullptr) {
      QAccessible::State gone;
      gone.invisible = true;
      return gone;
    }
    return ElementState(*element, element->Describe());
  }
  // Each part is offered only while the element has it, and this is asked anew on every query, so
  // a part can appear or vanish over the element's life.
  void* interface_cast(QAccessible::InterfaceType type) override {
    ExElement* element = Element();
    if (element == nullptr) return nullptr;
    switch (type) {
      case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
      case QAccessible::TextInterface:
        return element->TextPart() != nullptr ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
      case QAccessible::EditableTextInterface:
        return element->TextPart() != nullptr ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
      case QAccessible::ValueInterface:
        return element->ValuePart() != nullptr ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
      case QAccessible::TableInterface:
        return element->Items() != nullptr && element->Items()->Columns() > 0
                   ? static_cast<QAccessibleTableInterface*>(this)
                   : nullptr;
      default:
        return nullptr;
    }
  }

  // Actions.
  QStringList actionNames() const override {
    // A disabled element offers no actions at all. A focusable one gets the focus action added
    // once, even when its class does not list it.
    const ExElement* element = Element();
    if (element == nullptr || element->IsDisabled()) return {};
    QStringList names = element->Describe().actions;
    if (element->IsFocusable() && !names.contains(setFocusAction())) names << setFocusAction();
    return names;
  }
  // Disabled is checked again when the queued work runs, since the state may change before the
  // event loop gets to it. The focus action goes through the host rather than the element.
  void doAction(const QString& action) override {
    Later(element_, [action](ExElement& element) {
      if (element.IsDisabled()) return;
      if (action != setFocusAction()) {
        element.Act(action);
      } else if (ExHostWindow* host = element.Host()) {
        host->SetFocus(element.Handle(), true);
      }
    });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // Only selection 0 exists. Start and end are zeroed first, so any other index, or an element
    // without text, reads as an empty selection.
    if (index != 0 || Text() == nullptr) return;
    std::tie(*start, *end) = Text()->SelectionOffsets();
  }
  int selectionCount() const override {
    // An empty range (start == end) counts as no selection.
    if (Text() == nullptr) return 0;
    const auto [start, end] = Text()->SelectionOffsets();
    return start != end ? 1 : 0;
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  // Removing the selection collapses it onto the caret.
  void removeSelection(int) override {
    if (Text() != nullptr) Text()->SelectOffsets(Text()->CaretOffset(), Text()->CaretOffset());
  }
  void setSelection(int, int start, int end) override {
    if (Text() != nullptr) Text()->SelectOffsets(start, end);
  }
  int cursorPosition() const override { return Text() != nullptr ? Text()->CaretOffset() : 0; }
  void setCursorPosition(int position) override {
    if (Text() != nullptr) Text()->SetCaretOffset(position);
  }
  QString text(int start, int end) const override {
    if (Text() == nullptr) return {};
    const QString whole = Text()->ShownText();
    // Offsets are clamped into the text, and a negative end means "to the end". For the text
    // "hello", (2, -1) gives "llo", and (7, 9) clamps to (5, 5) and gives "".
    start = std::clamp(start, 0, static_cast<int>(whole.size()));
    end = std::clamp(end < 0 ? static_cast<int>(whole.size()) : end, start, static_cast<int>(whole.size()));
    return whole.mid(start, end - start);
  }
  int characterCount() const override { return Text() != nullptr ? static_cast<int>(Text()->ShownText().size()) : 0; }
  QRect characterRect(int offset) const override {
    // Text() is non-null only when Element() is, so Element() here always has an element. The
    // character rect is placed at the element's top-left like an item's.
    return Text() != nullptr ? ToScreen(window_, Text()->CharacterRect(offset), Element()->Bounds().topLeft())
                             : QRect();
  }
  int offsetAtPoint(const QPoint& point) const override {
    // Screen point → client point → minus the element's top-left → element coordinates, the space
    // OffsetAt expects.
    return Text() != nullptr ? Text()->OffsetAt(ToClient(window_, point) - Element()->Bounds().topLeft()) : -1;
  }
  // Served by moving the caret to start; the end offset is not used.
  void scrollToSubstring(int start, int) override { setCursorPosition(start); }
  // No attributes are reported; the run is just the single offset asked about.
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // Editable text.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (Text() != nullptr) Text()->ReplaceText(start, end, text);
  }

  // Value.
  QVariant currentValue() const override { return Value() != nullptr ? Value()->CurrentValue() : QVariant(); }
  // QVariant::toInt gives 0 for a value that is not a number.
  void setCurrentValue(const QVariant& value) override {
    if (Value() != nullptr) Value()->SetCurrentValue(value.toInt());
  }
  QVariant maximumValue() const override { return Value() != nullptr ? Value()->MaximumValue() : QVariant(); }
  QVariant minimumValue() const override { return Value() != nullptr ? Value()->MinimumValue() : QVariant(); }
  QVariant minimumStepSize() const override { return Value() != nullptr ? Value()->StepSize() : QVariant(); }

  // Table: the items as column headers, then cells row by row.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Maps the row and column to an item index after the headers. With 3 columns, (0, 0) is item 3
  // and (1, 2) is item 3 + 3 + 2 = 8.
  QAccessibleInterface* cellAt(int row, int column) const override {
    const AccessibleItems* items = Items();
    if (items == nullptr || row < 0 || column < 0 || row >= items->Rows() || column >= items->Columns()) {
      return nullptr;
    }
    return Registry()->ForItem(element_, items->CellItem(row, column));
  }
  // Only whole rows are selected, so the selected cells are the selected rows times the columns.
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells << cellAt(row, column);
    }
    return cells;
  }
  // A column's description is the name of its header item.
  QString columnDescription(int column) const override {
    const AccessibleItems* items = Items();
    return items != nullptr && column >= 0 && column < items->Columns()
               ? items->ItemInfo(items->HeaderItem(column)).name
               : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return Items() != nullptr ? Items()->Columns() : 0; }
  int rowCount() const override { return Items() != nullptr ? Items()->Rows() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    // rowCount() is above 0 only when Items() is non-null, so the loop body always has items.
    for (int row = 0; row < rowCount(); ++row) {
      if (Items()->RowSelected(row)) rows << row;
    }
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return Items() != nullptr && Items()->RowSelected(row); }
  bool selectRow(int row) override { return Items() != nullptr && Items()->SetRowSelected(row, true); }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override { return Items() != nullptr && Items()->SetRowSelected(row, false); }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  ElementHandle Handle() const { return element_; }

 private:
  // Only element interfaces carry a handle; any other interface gives an empty handle.
  static ElementHandle HandleOf(const QAccessibleInterface* child) {
    const auto* element = dynamic_cast<const ElementInterface*>(child);
    return element != nullptr ? element->element_ : ElementHandle();
  }
  // A handle that resolves to an element in another window counts as gone for this interface.
  ExElement* Element() const {
    ExElement* element = FindElementByHandle(element_);
    return element != nullptr && element->Window() == window_ ? element : nullptr;
  }
  // The parts are fetched again on each call, following the element's current state.
  AccessibleItems* Items() const { return Element() != nullptr ? Element()->Items() : nullptr; }
  AccessibleText* Text() const { return Element() != nullptr ? Element()->TextPart() : nullptr; }
  AccessibleValue* Value() const { return Element() != nullptr ? Element()->ValuePart() : nullptr; }
  int ItemCount() const { return Items() != nullptr ? Items()->ItemCount() : 0; }
  HostAccessibility* Registry() const { return RegistryOf(window_); }

  platform::Hwnd window_;
  ElementHandle element_;
};

// A framework window with a host: its top-level elements are its children.
class WindowInterfaceImpl final : public QAccessibleInterface {
 public:
  WindowInterfaceImpl(QWindow* qtWindow, platform::Hwnd window) : qtWindow_(qtWindow), window_(window) {}

  // Valid while the window still has a host.
  bool isValid() const override { return HostOf(window_) != nullptr; }
  QObject* object() const override { return qtWindow_; }
  QWindow* window() const override { return qtWindow_; }
  // Returns any focused element of the window, however deep, not only a top-level one.
  QAccessibleInterface* focusChild() const override {
    const ExHostWindow* host = HostOf(window_);
    return host != nullptr && host->Focus() != 0 ? Registry()->ForElement(host->Focus()) : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override { return ChildAt(*this, x, y); }
  // The window's parent is the application's interface.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
  QAccessibleInterface* child(int index) const override {
    const ExHostWindow* host = HostOf(window_);
    // The window's children are the chain of top-level elements starting at FirstTop.
    const ElementHandle element = host != nullptr && index >= 0 ? NthInChain(host->FirstTop(), index) : 0;
    return element != 0 ? Registry()->ForElement(element) : nullptr;
  }
  int childCount() const override {
    const ExHostWindow* host = HostOf(window_);
    return host != nullptr ? ChainLength(host->FirstTop()) : 0;
  }
  // Only element interfaces can be children of a window; anything else gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const ExHostWindow* host = HostOf(window_);
    const auto* element = dynamic_cast<const ElementInterface*>(child);
    return host != nullptr && element != nullptr ? PlaceInChain(host->FirstTop(), element->Handle()) : -1;
  }
  QString text(QAccessible::Text kind) const override {
    // The window title is read from the native window and converted from GBK.
    return kind == QAccessible::Name ? GbkToQString(platform::GetWindowText(window_)) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The whole client area, taken from the client origin and mapped to the screen.
  QRect rect() const override {
    const platform::Rect client = platform::GetClientRect(window_);
    return ToScreen(window_, QRectF(0, 0, client.width, client.height));
  }
  QAccessible::Role role() const override {
    // The role comes from the flags property on the native window; anything unrecognised is a
    // plain window.
    switch (platform::GetProp(window_, kPropFlags)) {
      case kRolePopupMenu:
        return QAccessible::PopupMenu;
      case kRoleMessageBox:
        return QAccessible::AlertMessage;
      default:
        return QAccessible::Window;
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !platform::IsWindowVisible(window_);
    state.active = qtWindow_->isActive();
    state.modal = qtWindow_->modality() != Qt::NonModal;
    return state;
  }

 private:
  HostAccessibility* Registry() const { return RegistryOf(window_); }

  QWindow* qtWindow_;
  platform::Hwnd window_;
};

// An event that carries nothing but its kind; a changed value carries the value (the event Qt requires for it).
void Send(QAccessibleInterface* iface, QAccessible::Event event) {
  // A null interface (no host, no tool listening, or an element that is gone) sends nothing.
  if (iface == nullptr) return;
  // A value change carries the value part's number when there is one, otherwise the described
  // Value text.
  if (event == QAccessible::ValueChanged) {
    QAccessibleValueInterface* value = iface->valueInterface();
    QAccessibleValueChangeEvent changed(
        iface, value != nullptr ? value->currentValue() : QVariant(iface->text(QAccessible::Value)));
    QAccessible::updateAccessibility(&changed);
    return;
  }
  QAccessibleEvent announcement(iface, event);
  QAccessible::updateAccessibility(&announcement);
}

ElementInterface* InterfaceOf(ExElement& element) {
  // The interface is made on first use through ForElement. The static_cast holds because
  // ForElement only ever makes ElementInterface objects.
  HostAccessibility* registry = QAccessible::isActive() ? RegistryOf(element.Window()) : nullptr;
  return registry != nullptr ? static_cast<ElementInterface*>(registry->ForElement(element.Handle())) : nullptr;
}

}  // namespace

QAccessibleInterface* AccessibleWindowFactory(const QString& className, QObject* object) {
  // Qt asks every installed factory by class name. Returning nullptr for other classes, or for
  // windows without a host, leaves them to Qt's other factories.
  if (className != QLatin1String("QWindow")) return nullptr;
  const platform::Hwnd window = platform::WindowOfQtWindow(object);
  if (window == 0 || HostOf(window) == nullptr) return nullptr;
  return new WindowInterfaceImpl(static_cast<QWindow*>(object), window);
}

QAccessibleInterface* WindowInterface(platform::Hwnd window) {
  QWindow* qtWindow = platform::QtWindowOf(window);
  // Qt's query goes through its cache and the installed factories, so repeated calls return the
  // same window interface.
  return qtWindow != nullptr ? QAccessible::queryAccessibleInterface(qtWindow) : nullptr;
}

HostAccessibility::~HostAccessibility() {
  // Deletes every interface still registered in Qt's cache, the items before the elements.
  for (const auto& [key, id] : items_) QAccessible::deleteAccessibleInterface(id);
  for (const auto& [key, id] : elements_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* HostAccessibility::ForElement(ElementHandle element) {
  const auto found = elements_.find(element.Value());
  // A remembered id gives the interface from Qt's cache. Otherwise an interface is made only for
  // an element that exists, then registered, and its id is kept.
  if (found != elements_.end()) return QAccessible::accessibleInterface(found->second);
  if (FindElementByHandle(element) == nullptr) return nullptr;
  auto* made = new ElementInterface(window_, element);
  elements_.emplace(element.Value(), QAccessible::registerAccessibleInterface(made));
  return made;
}

QAccessibleInterface* HostAccessibility::ForItem(ElementHandle element, int item) {
  // Items are keyed by the element's handle value and the item index.
  const auto key = std::pair{element.Value(), item};
  const auto found = items_.find(key);
  if (found != items_.end()) return QAccessible::accessibleInterface(found->second);
  ExElement* owner = FindElementByHandle(element);
  const AccessibleItems* items = owner != nullptr ? owner->Items() : nullptr;
  // Item interfaces are made only for existing items, so no negative index ever gets into items_.
  if (items == nullptr || item < 0 || item >= items->ItemCount()) return nullptr;
  auto* made = new ItemInterface(window_, element, item);  // Qt's cache owns it once registered
  items_.emplace(key, QAccessible::registerAccessibleInterface(made));
  return made;
}

void HostAccessibility::Forget(ElementHandle element) {
  // The items are removed first, so they are cleared even when the element itself never got an
  // interface.
  ForgetItems(element);
  const auto found = elements_.find(element.Value());
  if (found == elements_.end()) return;
  QAccessible::deleteAccessibleInterface(found->second);
  elements_.erase(found);
}

void HostAccessibility::ForgetItems(ElementHandle element) {
  // items_ is ordered by (element, item), and item indices are never negative, so the first entry
  // at or after (element, 0) starts this element's run. For keys (5,0), (5,1), (6,0), forgetting 5
  // erases the first two and stops at (6,0).
  auto at = items_.lower_bound({element.Value(), 0});
  while (at != items_.end() && at->first.first == element.Value()) {
    QAccessible::deleteAccessibleInterface(at->second);
    at = items_.erase(at);
  }
}

void AnnounceElement(ExElement& element, QAccessible::Event event) { Send(InterfaceOf(element), event); }

void AnnounceItem(ExElement& element, int item, QAccessible::Event event) {
  // Makes the item's interface on first use, like an element's.
  HostAccessibility* registry = QAccessible::isActive() ? RegistryOf(element.Window()) : nullptr;
  if (registry != nullptr) Send(registry->ForItem(element.Handle(), item), event);
}

void AnnounceWindow(platform::Hwnd window, QAccessible::Event event) {
  if (QAccessible::isActive()) Send(WindowInterface(window), event);
}

void AnnounceItemsReset(ExElement& element) {
  // The host drops the item interfaces even when no tool listens, so later questions get fresh
  // items.
  ExHostWindow* host = element.Host();
  if (host == nullptr) return;
  host->ForgetAccessibleItems(element.Handle());
  ElementInterface* iface = InterfaceOf(element);
  if (iface == nullptr) return;
  // A whole-model reset tells the tool to read the rows and columns again.
  QAccessibleTableModelChangeEvent reset(iface, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&reset);
}

void AnnounceState(ExElement& element, QAccessible::State changed) {
  ElementInterface* iface = InterfaceOf(element);
  if (iface == nullptr) return;
  QAccessibleStateChangeEvent event(iface, changed);
  QAccessible::updateAccessibility(&event);
}

void AnnounceTextChange(ExElement& element) {
  ElementInterface* iface = InterfaceOf(element);
  // A text change is sent only for elements with a text part and while a tool listens; lastText is
  // left unchanged otherwise.
  if (iface == nullptr || element.TextPart() == nullptr) return;
  const QString now = element.TextPart()->ShownText();
  const QString& before = iface->lastText;
  if (now == before) return;
  // What changed: the part between the common start and the common end.
  qsizetype start = 0;
  while (start < before.size() && start < now.size() && before[start] == now[start]) ++start;
  // For before "abcd" and now "abXd", start = 2 and end = 1, so "c" is removed and "X" inserted at
  // offset 2.
  qsizetype end = 0;
  // The common end is bounded by what remains after the common start, so the two never overlap.
  // For "aa" → "aaa", start = 2, end = 0, and "a" is inserted at 2.
  while (end < before.size() - start && end < now.size() - start &&
         before[before.size() - 1 - end] == now[now.size() - 1 - end]) {
    ++end;
  }
  QAccessibleTextUpdateEvent update(iface, static_cast<int>(start), before.mid(start, before.size() - start - end),
                                    now.mid(start, now.size() - start - end));
  // The new text is recorded first, so the next change is diffed from what this event reported.
  iface->lastText = now;
  QAccessible::updateAccessibility(&update);
}

void AnnounceCaret(ExElement& element) {
  ElementInterface* iface = InterfaceOf(element);
  if (iface == nullptr || element.TextPart() == nullptr) return;
  // The event carries the caret's current offset in the shown text.
  QAccessibleTextCursorEvent moved(iface, element.TextPart()->CaretOffset());
  QAccessible::updateAccessibility(&moved);
}

}  // namespace qingli::ui
