// What an element tells assistive technology (a screen reader, a test driving the program through the desktop's
// accessibility bus) about itself, and the parts through which such a tool reads and changes what the element
// draws: its text, its value, the items it draws itself (a list's cells, a combo box's entries). The host turns
// these into Qt's accessible interfaces (ui/core/Accessibility.h); an element only describes itself.
//
// Texts are QStrings: this is where the element's GBK meets the desktop. Positions are in the element's own
// coordinates; the host maps them to the screen. Everything here is asked on the UI thread, and only while a tool
// listens.
#pragma once

#include <QAccessible>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>

namespace qingli::ui {

struct AccessibleInfo {
  QAccessible::Role role = QAccessible::Client;
  QString name;
  QString description;  // by default the tooltip
  QString value;
  // The class's own states (checked, pressed, expanded, read-only, ...). Focus, focusability, disabled and
  // invisible come from the element itself.
  QAccessible::State state{};
  QStringList actions;  // QAccessibleActionInterface's names: pressAction(), toggleAction(), showMenuAction()
};

// Items an element draws itself rather than as elements of its own: they come before its child elements among
// its accessible children. A table lays them out as its column headers, then its cells row by row.
class AccessibleItems {
 public:
  virtual int ItemCount() const = 0;
  virtual AccessibleInfo ItemInfo(int index) const = 0;
  // Where the item is drawn, in element coordinates; empty when it is scrolled out of view.
  virtual QRectF ItemRect(int index) const = 0;
  virtual bool ItemAction(int index, const QString& action) = 0;

  // As a table (Rows() > 0 or Columns() > 0): rows and columns count from 0, headers apart.
  virtual int Rows() const { return 0; }
  virtual int Columns() const { return 0; }
  virtual bool RowSelected(int) const { return false; }
  virtual bool SetRowSelected(int, bool) { return false; }
  // The items of a table: the header of a column, a cell.
  int HeaderItem(int column) const { return column; }
  int CellItem(int row, int column) const { return Columns() + row * Columns() + column; }
  // The row and column of a cell item, or the column of a header item with row -1.
  std::pair<int, int> CellOf(int item) const {
    return item < Columns() ? std::pair{-1, item}
                            : std::pair{(item - Columns()) / Columns(), (item - Columns()) % Columns()};
  }

 protected:
  ~AccessibleItems() = default;
};

// The text an element shows and edits, in UTF-16 offsets of that text (a password shows its mask).
class AccessibleText {
 public:
  virtual QString ShownText() const = 0;
  virtual int CaretOffset() const = 0;
  virtual void SetCaretOffset(int offset) = 0;
  // The selection as [start, end); start == end when nothing is selected.
  virtual std::pair<int, int> SelectionOffsets() const = 0;
  virtual void SelectOffsets(int start, int end) = 0;
  virtual QRectF CharacterRect(int offset) = 0;  // element coordinates
  virtual int OffsetAt(QPointF point) = 0;       // element coordinates; -1 outside the text
  // Replaces [start, end) with `text`, as typing would; false when the element refuses it (read-only, too long, a
  // character its encoding cannot hold).
  virtual bool ReplaceText(int start, int end, const QString& text) = 0;

 protected:
  ~AccessibleText() = default;
};

// A value in a range (a scroll bar's position).
class AccessibleValue {
 public:
  virtual int CurrentValue() const = 0;
  virtual int MinimumValue() const = 0;
  virtual int MaximumValue() const = 0;
  virtual int StepSize() const = 0;
  virtual void SetCurrentValue(int value) = 0;

 protected:
  ~AccessibleValue() = default;
};

// A caption as a tool reads it: without the "&" that marks its access key ("&&" is one "&").
inline QString CaptionWithoutMarks(std::u16string_view caption) {
  QString text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    text += QChar(caption[i]);
  }
  return text;
}

}  // namespace qingli::ui
