// Edit: the framework's text-entry element (kind 9, I-beam cursor): one line or many, a caret, a selection made
// by mouse or keys, word and line selection by double and triple click, the clipboard, a context menu, five input
// modes (kEditNormal ... kEditDecimal) and Chinese text from the input method. No maximum length, no undo, no drag
// and drop. Its text is an EditText; positions are (line, column) as there.
//
// The class is one element in two files: Edit.cpp answers events and changes text, caret and selection;
// EditView.cpp lays the text out, paints it with the selection, turns points into positions and positions into the
// caret's box, keeps the caret in view, draws the caret on the host's composition and scrolls (two scroll bars of
// its own for a multi-line edit, children that move and hide with it, and the wheel).
//
// The caret is drawn by hand and blinks on a 500 ms window timer of the host whose id is the edit's handle; the
// window's system caret follows it so that the input method puts its candidate window there, and what the member
// is composing shows at the caret, underlined, until it is committed. Text the input method or the clipboard
// brings that GBK cannot hold is refused with a message, never stored with '?' in it.
//
// Used on the UI thread only, like every element.
#pragma once

#include <QFont>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/Accessible.h"
#include "ui/core/Element.h"
#include "ui/elements/edit/EditText.h"
#include "ui/elements/scrollbar/ScrollBar.h"
#include "ui/gfx/StringFormat.h"
#include "ui/platform/Messages.h"

class QPainter;
class QRegion;

namespace qingli::ui {

struct EditOptions {
  std::optional<std::uint32_t> textColor{};  // ARGB; default black at alpha 230
  std::optional<std::uint32_t> backColor{};  // default white at alpha 160
  // Without any of the three the edit draws with the framework's DefaultFont; with one, the others default to the
  // DefaultFont's family, 12 pixels and regular.
  std::optional<std::string> fontName{};  // GBK
  std::optional<float> fontSize{};
  std::optional<int> fontStyle{};
  bool multiLine = false;
  int mode = kEditNormal;
  std::string passwordChar = "*";   // GBK; shown once per character in password mode
  std::optional<int> scrollBars{};  // kEditHorizontalBar | kEditVerticalBar; default both; 0 for a single line
  std::optional<std::uint32_t> borderColor{};  // default black at alpha 80
  bool visible = true;
};

// The edit's own event: measure some of the lines that wait (posted to itself; no hook sees it).
inline constexpr std::uint32_t kEditMeasureLines = platform::WM_USER + 90;

// The context menu's commands: the keys of their shortcuts.
inline constexpr int kEditCut = 88;
inline constexpr int kEditCopy = 67;
inline constexpr int kEditPaste = 86;
inline constexpr int kEditSelectAll = 65;

// States of the context menu's entries before a showing: 0 enabled, -1 disabled, 1 enabled (select all).
struct EditMenuStates {
  int cut = -1;
  int copy = -1;
  int paste = -1;
  int selectAll = -1;
  friend bool operator==(const EditMenuStates&, const EditMenuStates&) = default;
};

class Edit final : public ExElement, private AccessibleText {
 public:
  // (parent element, edit): the parent is 0 for an edit at the top level.
  using ChangeHandler = std::function<void(ElementHandle parent, ElementHandle edit)>;
  // Told when text the input method or the clipboard brings cannot be kept (a character GBK cannot hold); by
  // default the member sees the framework's message box.
  using RefusedHandler = std::function<void(ElementHandle edit)>;
  // Shows the context menu with these states at the pointer instead of the framework's edit menu; a chosen
  // command comes back as WM_COMMAND.
  using MenuRoutine = std::function<void(Edit& edit, const EditMenuStates& states)>;
  // Called during each paint with the painter and the text box, before the text is drawn.
  using BeforeDrawTextRoutine = std::function<void(QPainter& painter, const QRectF& textBox)>;
  // Sees every event first (keys and characters with their numbers: the virtual key or the UTF-16 unit, and the
  // message's lparam); an answer other than -1 ends the event with it.
  using HookRoutine = std::function<LResult(ElementHandle edit, std::uint32_t code, WParam, LParam)>;

  Edit() = default;
  ~Edit() override { Destroy(); }

  // Creates the edit at (x, y) in the window's client pixels, at the top level or under a parent element, with
  // the initial text (GBK). Returns the handle, 0 when it cannot be created; on a live edit it changes nothing.
  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const std::string& text = {},
                       const EditOptions& options = {});
  ElementHandle Create(ElementHandle parent, int x, int y, int width, int height, const std::string& text = {},
                       const EditOptions& options = {});

  // Sets the text (sends WM_SETTEXT, the caret then at the end or at the start) when one is given; answers the
  // text.
  std::string Text(std::optional<std::string> text = std::nullopt, bool caretToEnd = false);
  void SetTextColor(std::uint32_t argb);
  std::uint32_t BackColor(std::optional<std::uint32_t> value = std::nullopt);
  // No repaint.
  int InputMode(std::optional<int> value = std::nullopt);
  void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }
  void SetOnRefused(RefusedHandler handler) { onRefused_ = std::move(handler); }
  void SetMenuRoutine(MenuRoutine routine) { menuRoutine_ = std::move(routine); }
  void SetBeforeDrawText(BeforeDrawTextRoutine routine) { beforeDrawText_ = std::move(routine); }
  void SetHook(HookRoutine hook) { hook_ = std::move(hook); }

  // Types or pastes GBK text at the caret, over the selection.
  void InsertText(const std::string& text);
  // True when the selection was deleted, and in read-only mode (nothing is); false for an empty selection.
  bool DeleteSelection(bool quiet);
  std::string SelectedText() const;
  int BytePosition(int line, int column) const { return model_.BytePosition(line, column); }
  EditMenuStates MenuStates() const;

  // Redraws the edit now; with relayout the text is measured again first.
  void Repaint(bool relayout = false);
  // The scroll bars' position handlers.
  void ScrollToY(int position);
  void ScrollToX(int position);
  // The line whose box holds y (layout coordinates), walking from `hint`; lineCount below the last, 0 above the
  // first.
  int LineFromY(double y, int hint) const;
  // The column at (x, y) in the window's client pixels, and its line.
  int PositionFromPoint(double x, double y, int& line) const;
  // The caret's box for the place after character `column` of the line (-1: before the first), in the edit's own
  // coordinates; with scrollIntoView the text scrolls first so that it shows.
  QRectF CaretBox(int line, int column, bool scrollIntoView, double extra = 0);
  // Places the bars along the text box (narrowing it), and gives them the content's ranges.
  void LayoutScrollBars(bool place, bool ranges);
  // Shows or hides the caret on the host's composition; a user's action restarts the blink visible.
  void DrawCaret(bool show, bool fromUser);

  const EditText& Model() const { return model_; }
  bool MultiLine() const { return multiLine_; }
  int ScrollBars() const { return scrollBars_; }
  const QFont& Font() const { return font_; }
  const QRectF& InnerBox() const { return innerBox_; }
  const QRectF& TextBox() const { return textBox_; }
  const QRectF& CaretRect() const { return caretBox_; }
  int CaretLine() const { return caretLine_; }
  int CaretColumn() const { return caretColumn_; }
  int AnchorLine() const { return anchorLine_; }
  int AnchorColumn() const { return anchorColumn_; }
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  int FirstVisibleLine() const { return firstVisibleLine_; }
  int LastVisibleLine() const { return lastVisibleLine_; }
  ScrollBar& HorizontalBar() { return hScrollBar_; }
  ScrollBar& VerticalBar() { return vScrollBar_; }
  // Whether the caret is on the host's composition now.
  bool CaretShown() const { return caretShown_; }

  // An editable text (a password shows its mask); a tool reads and edits it in characters (EditAccessible.cpp).
  AccessibleInfo Describe() const override;
  AccessibleText* TextPart() override { return this; }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  bool OnKey(const KeyEvent& event) override;
  bool OnChar(const KeyEvent& event) override;
  void OnMouseDown(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent& event) override;
  void OnMouseMove(const MouseEvent& event) override;
  bool OnWheel(const MouseEvent& event) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Store(const std::string& text, const EditOptions& options);
  void OnCreate();
  void OnDestroy();
  void OnSetText(const char* text, bool caretToEnd);
  void TypeCharacter(int code);
  void OnImeComposition(LParam lParam);
  void OnSetFocus();
  void OnKillFocus();
  void ShowContextMenu();
  // The codes OnKey and OnChar see (and ask the hook about) before HandleMessage.
  static bool IsKeyboardCode(std::uint32_t code);
  // Whether the hook answered the key or character; its answer is kept for HandleMessage.
  bool Hooked(const KeyEvent& event);
  // A key pressed: true when the edit used it.
  bool PressKey(const KeyEvent& event);
  // Cut, copy, paste or select all, from Ctrl and a key or from the context menu: 0 when done, -1 otherwise.
  LResult ControlKey(int key);
  // DeleteSelection; `highlighted` false for a range the member never saw selected (a Backspace's character).
  bool DeleteRange(bool quiet, bool highlighted);
  void MoveCaret(int key, bool extendSelection);
  // Page Up and Page Down: the caret a text box's height up or down, the text scrolled as far.
  void MoveCaretByPage(bool down, bool extendSelection);
  // After the caret moved: the anchor follows unless the selection grows, the caret shows, in view.
  void FinishCaretMove(bool extendSelection);
  void SelectWord();
  void Refuse();
  void FireChange();
  // The caret's box at the caret, kept in view, and remembered as the previous one.
  void PlaceCaret(double extra = 0);
  // After a key, a click or an edit: the caret shows, restarting its blink, while the edit has the focus, and is
  // hidden otherwise.
  void ShowCaretAfterAction();

  // EditAccessible.cpp: the text in characters, as a tool counts them.
  QString ShownText() const override;
  int CaretOffset() const override;
  void SetCaretOffset(int offset) override;
  std::pair<int, int> SelectionOffsets() const override;
  void SelectOffsets(int start, int end) override;
  QRectF CharacterRect(int offset) override;
  int OffsetAt(QPointF point) override;
  bool ReplaceText(int start, int end, const QString& text) override;
  int OffsetOf(int line, int column) const;
  // The line and column of a character offset (clamped into the text).
  std::pair<int, int> PlaceOf(int offset) const;

  // EditView.cpp
  void ComputeBoxes();
  // Measures the text again: every line, or (`whole` false) only the lines changed since the last layout.
  void LayoutText(bool whole = true);
  // Lines that wait to be measured are measured a few at a time from the message loop (kEditMeasureLines); the
  // horizontal bar's range follows when all are.
  void MeasureLater();
  void MeasureWaitingLines();
  // The text box alone drawn again: the text scrolled, or the caret or the selection moved. Everything the text
  // shows (lines, selection, what the input method composes) stays inside it. `withBars` composes the bars' places
  // too, for bars that drew their new look without composing it.
  void RepaintText(bool withBars = false);
  // What a change of the text is drawn against: the line it starts on, the lines and offsets before it.
  struct ChangeStart {
    int line = 1;
    int lineCount = 1;
    double lineHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
  };
  // Before a change at the caret: hides the caret and notes where the change starts.
  ChangeStart BeginChange();
  // After the change: the rows of its line are drawn again (the rest of the text box when the lines below moved),
  // with the reach of a selection that went when `highlighted`; the whole text box when the text scrolled.
  void RepaintChange(const ChangeStart& start, bool highlighted);
  double FontHeight() const;
  std::u16string Display(int line) const;
  int DisplayUnits(int characters) const;
  std::optional<QRectF> MeasureRange(const std::u16string& text, int first, int count, const QRectF& layout) const;
  std::vector<QRectF> RangeRows(const std::u16string& text, int first, int count, const QRectF& layout) const;
  QRectF LineRect(int line) const;
  // The visible lines; only those that reach into `dirty` are drawn.
  void DrawLines(QPainter& painter, const QRectF& dirty);
  void DrawLine(int line, QPainter& painter);
  // Whether part of the selection may be on the line.
  bool LineSelected(int line) const;
  void DrawComposition(QPainter& painter);
  int CharacterAt(const std::u16string& text, const QRectF& layout, double x, double y) const;
  void ClampOffsets();

  EditText model_;
  StringFormat format_;
  QRectF innerBox_;
  QRectF textBox_;
  QFont font_;
  std::uint32_t textColor_ = 0;
  std::uint32_t backColor_ = 0;
  std::uint32_t borderColor_ = 0;
  int mode_ = kEditNormal;
  std::string passwordChar_ = "*";
  bool multiLine_ = false;
  int scrollBars_ = 0;
  int firstVisibleLine_ = 1;
  int lastVisibleLine_ = 1;
  int offsetY_ = 0;
  int offsetX_ = 0;
  int anchorLine_ = 1;
  int caretLine_ = 1;
  int anchorColumn_ = 0;
  int caretColumn_ = 0;
  ScrollBar hScrollBar_;
  ScrollBar vScrollBar_;
  QRectF previousCaretBox_;
  QRectF caretBox_;
  int blinkCount_ = 0;
  bool caretShown_ = false;
  // The input method was on for the window when this edit detached it.
  bool detachedInputMethod_ = false;
  bool doubleClicked_ = false;
  bool measureQueued_ = false;
  std::uint64_t doubleClickTime_ = 0;
  ChangeHandler onChange_;
  RefusedHandler onRefused_;
  MenuRoutine menuRoutine_;
  BeforeDrawTextRoutine beforeDrawText_;
  HookRoutine hook_;
  std::optional<LResult> hookAnswer_;
};

}  // namespace qingli::ui
