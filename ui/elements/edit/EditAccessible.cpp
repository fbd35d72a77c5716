// The edit's text as assistive technology counts it: in characters (every GBK character is one UTF-16 unit, a line
// break two), over the whole text, whatever its lines and wrapping.
#include <QAccessible>

#include <algorithm>

#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/elements/edit/Edit.h"

namespace qingli::ui {

// Password mode leaves the value empty, so a tool never reads the stored text; read-only mode
// reports it as not editable.
AccessibleInfo Edit::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::EditableText;
  info.value = mode_ == kEditPassword ? QString() : GbkToQString(model_.Text());
  info.state.editable = mode_ != kEditReadOnly;
  info.state.readOnly = mode_ == kEditReadOnly;
  info.state.passwordEdit = mode_ == kEditPassword;
  info.state.multiLine = multiLine_;
  info.state.selectableText = true;
  return info;
}

// The first UTF-16 unit of the password character is repeated once per character of the whole
// text; a "\r\n" counts as two, so "ab\r\ncd" shows six marks.
QString Edit::ShownText() const {
  if (mode_ != kEditPassword) return GbkToQString(model_.Text());
  return GbkToQString(model_.PasswordChar()).left(1).repeated(CountCharacters(model_.Text()));
}

// Byte positions count from 1, so the bytes before the place are position - 1: after "ab\r\n", (2,
// 0) is position 5, four bytes, offset 4.
int Edit::OffsetOf(int line, int column) const {
  const int position = model_.BytePosition(line, column);  // from 1
  return CountCharacters(
      std::string_view(model_.Text()).substr(0, static_cast<std::size_t>(std::max(0, position - 1))));
}

std::pair<int, int> Edit::PlaceOf(int offset) const {
  // The byte position of the character at `offset`.
  const std::string& text = model_.Text();
  std::size_t at = 0;
  for (int characters = 0; characters < offset && at < text.size(); ++characters) {
    at += static_cast<std::size_t>(CharacterBytes(text, at));
  }
  const int position = static_cast<int>(at) + 1;
  int line = 1;
  while (line < model_.LineCount() && model_.LineStart(line + 1) <= position) ++line;
  const auto start = static_cast<std::size_t>(model_.LineStart(line) - 1);
  const int column = CountCharacters(std::string_view(text).substr(start, at - std::min(at, start)));
  return {line, std::min(column, model_.CharacterCount(line))};
}

int Edit::CaretOffset() const { return OffsetOf(caretLine_, caretColumn_); }

void Edit::SetCaretOffset(int offset) { SelectOffsets(offset, offset); }

std::pair<int, int> Edit::SelectionOffsets() const {
  const int anchor = OffsetOf(anchorLine_, anchorColumn_);
  const int caret = CaretOffset();
  return {std::min(anchor, caret), std::max(anchor, caret)};
}

void Edit::SelectOffsets(int start, int end) {
  // Negative offsets become 0; the caret goes to `end`, the anchor to `start`.
  std::tie(anchorLine_, anchorColumn_) = PlaceOf(std::max(0, start));
  std::tie(caretLine_, caretColumn_) = PlaceOf(std::max(0, end));
  PlaceCaret();
  Repaint(false);
  ShowCaretAfterAction();
}

QRectF Edit::CharacterRect(int offset) {
  const auto [line, column] = PlaceOf(offset);
  const QRectF before = CaretBox(line, column - 1, false);
  const QRectF after = CaretBox(line, column, false);
  // The right edge is never left of the left edge.
  return QRectF(before.topLeft(), QPointF(std::max(after.left(), before.right()), before.bottom()));
}

int Edit::OffsetAt(QPointF point) {
  // The point is in the edit's own coordinates, while PositionFromPoint takes the window's client
  // pixels, hence the shift by Bounds.
  if (!QRectF(QPointF(), Bounds().size()).contains(point)) return -1;
  int line = 0;
  const int column = PositionFromPoint(point.x() + Bounds().x(), point.y() + Bounds().y(), line);
  return OffsetOf(std::max(1, line), column);
}

bool Edit::ReplaceText(int start, int end, const QString& text) {
  if (mode_ == kEditReadOnly) return false;
  const std::optional<std::string> gbk = QStringToGbk(text);
  if (!gbk) return false;
  SelectOffsets(start, end);
  // Empty text only deletes the selection, and the change is told only when something was deleted.
  if (gbk->empty()) {
    if (DeleteSelection(false)) FireChange();
  } else {
    InsertText(*gbk);
  }
  return true;
}

}  // namespace qingli::ui
