// The edit's events and its changes of text, caret and selection. Layout, painting, the caret's box and
// scrolling are in EditView.cpp.
#include "ui/elements/edit/Edit.h"

#include <algorithm>
#include <cctype>

#include "common/Gbk.h"
#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/menu/PopupMenu.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {

using namespace platform;

namespace {

// Interval of the blink timer, whose id is the element's handle value; each tick flips the caret.
constexpr unsigned kBlinkPeriod = 500;           // ms
// A single press this soon after a double click selects the whole caret line instead of placing
// the caret.
constexpr std::uint64_t kTripleClickTime = 500;  // ms after a double click

// Only a one-byte letter or digit is part of a word; any character of two or more bytes counts as
// a word of its own.
bool IsWordCharacter(std::string_view character) {
  return character.size() == 1 && std::isalnum(static_cast<unsigned char>(character[0])) != 0;
}

// The characters of a line, each as its bytes.
std::vector<std::string_view> Characters(std::string_view line) {
  // Splits the line with CharacterBytes, so each entry is one whole character, and an index into
  // the result is a caret column.
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < line.size();) {
    const auto size = static_cast<std::size_t>(CharacterBytes(line, at));
    characters.push_back(line.substr(at, size));
    at += size;
  }
  return characters;
}

// What an insertion really adds: the model drops a lone "\n", and a single line ends at the first "\r\n".
std::string Normalised(std::string_view text, bool multiLine) {
  // A throwaway model applies the same rules the real one would. The caret can then be counted
  // from exactly what the model stores, not from what was typed or pasted.
  EditText scratch;
  scratch.SetText(text, multiLine, kEditNormal, {});
  return scratch.Text();
}

// Counts non-overlapping "\r\n" pairs; a lone "\n" or "\r" is not a break. For example,
// "a\r\nb\r\n" gives 2.
int CountLineBreaks(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
  return count;
}

}  // namespace

ElementHandle Edit::Create(Hwnd window, int x, int y, int width, int height, const std::string& text,
                           const EditOptions& options) {
  // Creating a live edit again answers its handle and changes nothing, not even the options.
  if (IsLive()) return Handle();
  // Options are stored before the element exists, because OnCreate reads multiLine_ and
  // scrollBars_.
  Store(text, options);
  return ExElement::Create(window, QRectF(x, y, width, height), kKindEdit,
                           {.visible = options.visible, .focusable = true, .cursor = IDC_IBEAM});
}

ElementHandle Edit::Create(ElementHandle parent, int x, int y, int width, int height, const std::string& text,
                           const EditOptions& options) {
  if (IsLive()) return Handle();
  Store(text, options);
  return ExElement::Create(parent, QRectF(x, y, width, height), kKindEdit,
                           {.visible = options.visible, .focusable = true, .cursor = IDC_IBEAM});
}

void Edit::Store(const std::string& text, const EditOptions& options) {
  font_ = Framework::RequestedFont(options.fontName, options.fontSize, options.fontStyle);
  // Unset colours fall back to translucent defaults, and an empty password character becomes "*".
  textColor_ = options.textColor.value_or(ToArgb(kBlack, 230));
  passwordChar_ = options.passwordChar.empty() ? std::string("*") : options.passwordChar;
  mode_ = options.mode;
  multiLine_ = options.multiLine;
  model_.SetText(text, multiLine_, mode_, passwordChar_);
  backColor_ = options.backColor.value_or(ToArgb(kWhite, 160));
  borderColor_ = options.borderColor.value_or(ToArgb(kBlack, 80));
  // A single-line edit never has bars, whatever the options ask. A multi-line edit without a
  // choice gets both.
  scrollBars_ = multiLine_ ? options.scrollBars.value_or(kEditHorizontalBar | kEditVerticalBar) : 0;

  StringFormatObject builder;
  int flags = kFormatNoFontFallback | kFormatMeasureTrailingSpaces | kFormatNoClip;
  // Lines wrap only with the vertical bar alone; otherwise a line's own measured width must never break it.
  flags |= scrollBars_ == kEditVerticalBar ? kFormatLineLimit : kFormatNoWrap;
  builder.Create(flags, 0);
  builder.Trimming(kTrimmingNone);
  builder.TabStops(1.0f, {8.0f});
  format_ = builder.Handle();

  firstVisibleLine_ = lastVisibleLine_ = 1;
  offsetX_ = offsetY_ = 0;
  anchorLine_ = caretLine_ = 1;
  anchorColumn_ = caretColumn_ = 0;
  blinkCount_ = 0;
  caretShown_ = false;
  detachedInputMethod_ = false;
  doubleClicked_ = false;
  doubleClickTime_ = 0;
}

LResult Edit::HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) {
  // Measuring lines is internal and comes before the hook, so a hook can never answer or block it.
  if (code == kEditMeasureLines) {
    MeasureWaitingLines();
    return -1;
  }
  // Keys and characters reached OnKey and OnChar first, which asked the hook.
  if (const std::optional<LResult> answer = std::exchange(hookAnswer_, std::nullopt)) return *answer;
  // Here the hook sees every non-keyboard message first; any answer other than -1 ends the
  // handling.
  if (hook_ && !IsKeyboardCode(code)) {
    const LResult answer = hook_(Handle(), code, wParam, lParam);
    if (answer != -1) return answer;
  }
  switch (code) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_PAINT:
      Repaint(false);
      break;
    case WM_SETTEXT:
      // The text arrives as a char pointer in wParam; an lParam of 1 (Text's caretToEnd) puts the
      // caret after the last character.
      OnSetText(reinterpret_cast<const char*>(wParam), lParam == 1);
      break;
    case WM_GETTEXT:
      return reinterpret_cast<LResult>(model_.Text().c_str());
    case WM_IME_COMPOSITION:
      OnImeComposition(lParam);
      break;
    case WM_COMMAND:
      // A command of the context menu, which comes back through the host to the focused element.
      return ControlKey(static_cast<int>(wParam));
    case WM_TIMER:
      // Odd whichever its sign: hiding a caret that is not shown (a focus that came without a key or a click, or
      // went while the caret was off) counts the phase below zero, and -1 % 2 is -1.
      if (wParam == Handle().Value()) DrawCaret(blinkCount_ % 2 != 0, false);
      break;
    case EXM_SETFOCUS:
      OnSetFocus();
      break;
    case EXM_KILLFOCUS:
      OnKillFocus();
      break;
    case EXM_RESIZED:
      Repaint(true);
      break;
    case EXM_ALPHACHANGED:
      // The alpha goes only to the bars the scrollBars_ flags enable.
      if (scrollBars_ & kEditHorizontalBar) hScrollBar_.Alpha(static_cast<int>(lParam));
      if (scrollBars_ & kEditVerticalBar) vScrollBar_.Alpha(static_cast<int>(lParam));
      break;
    default:
      break;
  }
  return -1;
}

void Edit::OnCreate() {
  firstVisibleLine_ = lastVisibleLine_ = 1;
  anchorLine_ = caretLine_ = 1;
  // In a multi-line edit both bars are created, a disabled one just hidden, so later code can call
  // either bar.
  if (multiLine_) {
    ScrollBarOptions vertical;
    vertical.orientation = kScrollVertical;
    vertical.visible = (scrollBars_ & kEditVerticalBar) != 0;
    vScrollBar_.Create(Handle(), 0, 0, 0, 0, vertical);
    ScrollBarOptions horizontal;
    horizontal.orientation = kScrollHorizontal;
    horizontal.visible = (scrollBars_ & kEditHorizontalBar) != 0;
    hScrollBar_.Create(Handle(), 0, 0, 0, 0, horizontal);
    vScrollBar_.SetOnScroll([this](ElementHandle, int position) { ScrollToY(position); });
    hScrollBar_.SetOnScroll([this](ElementHandle, int position) { ScrollToX(position); });
    // With a transition period of 0, the bars follow scrolling at once.
    vScrollBar_.TransitionPeriod(0);
    hScrollBar_.TransitionPeriod(0);
  }
  Repaint(true);
  // The caret is one pixel wide and three pixels taller than the font.
  CreateCaret(Window(), 1, static_cast<int>(FontHeight()) + 3);
  // CaretBox takes the column of the character before the caret, so -1 means before the first
  // character.
  caretBox_ = previousCaretBox_ = CaretBox(1, -1, false);
}

void Edit::OnDestroy() {
  // Ends the blink and gives back the input method if OnSetFocus turned it off, so the window is
  // not left without one.
  KillTimer(Window(), Handle().Value());
  if (detachedInputMethod_) EnableInputMethod(Window(), true);
  model_.SetText({}, multiLine_, mode_, passwordChar_);
  offsetX_ = offsetY_ = 0;
  anchorLine_ = caretLine_ = anchorColumn_ = caretColumn_ = 0;
  caretShown_ = detachedInputMethod_ = false;
  onChange_ = nullptr;
  DestroyCaret(Window());
}

std::string Edit::Text(std::optional<std::string> text, bool caretToEnd) {
  // Setting goes through WM_SETTEXT and HandleMessage, so a hook that answers WM_SETTEXT keeps the
  // old text. The answer is the model's text either way.
  if (text) SendEvent(WM_SETTEXT, reinterpret_cast<WParam>(text->c_str()), caretToEnd ? 1 : 0);
  return model_.Text();
}

void Edit::OnSetText(const char* text, bool caretToEnd) {
  // A null text clears the edit. The change handler fires even when the new text equals the old.
  model_.SetText(text != nullptr ? text : "", multiLine_, mode_, passwordChar_);
  offsetX_ = offsetY_ = 0;
  anchorColumn_ = caretColumn_ = 0;
  anchorLine_ = caretLine_ = 1;
  LayoutText();
  LayoutScrollBars(false, true);
  Repaint(false);
  FireChange();
  if (caretToEnd) {
    caretLine_ = anchorLine_ = model_.LineCount();
    caretColumn_ = anchorColumn_ = model_.CharacterCount(caretLine_);
    // Scrolls so the last line's bottom meets the text box's bottom. For example, a top of 2, a
    // box 100 tall and text 300 tall give offsetY_ = 2-(300-100) = -198.
    offsetY_ = static_cast<int>(textBox_.top() - (model_.TotalHeight() - textBox_.height()));
    caretBox_ = CaretBox(caretLine_, caretColumn_ - 1, true);
  } else {
    caretBox_ = CaretBox(1, -1, false);
  }
  previousCaretBox_ = caretBox_;
  // The blink runs only while focused; an unfocused edit keeps no timer.
  if (!HasFocus()) KillTimer(Window(), Handle().Value());
}

void Edit::SetTextColor(std::uint32_t argb) {
  textColor_ = argb;
  Repaint(false);
}

std::uint32_t Edit::BackColor(std::optional<std::uint32_t> value) {
  if (value && *value != backColor_) {
    backColor_ = *value;
    Repaint(false);
  }
  return backColor_;
}

int Edit::InputMode(std::optional<int> value) {
  if (value) {
    mode_ = *value;
    // The text is set again so the model applies the new mode, for example the password mask, to
    // what is already there.
    model_.SetText(std::string(model_.Text()), multiLine_, mode_, passwordChar_);
    LayoutText();
  }
  return mode_;
}

void Edit::TypeCharacter(int code) {
  // Only codes 28 to 126 are typed. Text with bytes above 126 arrives through OnImeComposition
  // instead.
  if (code < 28 || code > 126) return;
  if (mode_ == kEditInteger && !(std::isdigit(code) != 0 || code == '-')) return;
  // In decimal mode only codes 45 to 57, '-' through '9', pass; OnChar has already turned away a
  // second '.'.
  if (mode_ == kEditDecimal && (code < 45 || code > 57)) return;
  InsertText(std::string(1, static_cast<char>(code)));
}

void Edit::OnImeComposition(LParam lParam) {
  // A refused result is reported through Refuse, and nothing is inserted.
  if (lParam & kImeResultRefused) {
    Refuse();
    return;
  }
  // A change in the string being composed only needs a repaint; nothing enters the text until a
  // result arrives.
  if (lParam & GCS_COMPSTR) Repaint(false);
  if ((lParam & GCS_RESULTSTR) == 0) return;
  const std::string result = ImeResultString(Window());
  // A plain ASCII result has arrived as WM_CHAR already.
  const bool wide =
      std::any_of(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) > 128; });
  // A result with any byte above 128 is inserted whole, its ASCII parts included.
  if (wide) InsertText(result);
}

void Edit::OnSetFocus() {
  SetTimer(Window(), Handle().Value(), kBlinkPeriod);
  Repaint(false);
  // Non-normal modes switch the input method off while focused. detachedInputMethod_ records that,
  // so only an input method turned off here is turned back on later.
  if (mode_ != kEditNormal && InputMethodEnabled(Window())) {
    EnableInputMethod(Window(), false);
    detachedInputMethod_ = true;
  }
}

void Edit::OnKillFocus() {
  if (detachedInputMethod_) {
    EnableInputMethod(Window(), true);
    detachedInputMethod_ = false;
  }
  KillTimer(Window(), Handle().Value());
  // Losing focus collapses the selection onto the caret.
  anchorColumn_ = caretColumn_;
  anchorLine_ = caretLine_;
  DrawCaret(false, false);
  Repaint(false);
}

void Edit::Refuse() {
  // A refusal handler replaces the warning message box entirely.
  if (onRefused_) {
    onRefused_(Handle());
    return;
  }
  ShowMessageBox(Window(), Gbk("输入的文字含有无法使用的字符，没有写入。"),
                 {.title = Gbk("提示"), .icon = kIconWarning, .centreOnOwner = true});
}

void Edit::FireChange() {
  // Accessibility tools hear of the change before the application's handler runs.
  AnnounceTextChange(*this);
  if (onChange_) onChange_(Parent(), Handle());
}

void Edit::PlaceCaret(double extra) {
  // `extra` goes to CaretBox; previousCaretBox_ is synced so the next repaint sees no stale caret
  // position.
  caretBox_ = CaretBox(caretLine_, caretColumn_ - 1, true, extra);
  previousCaretBox_ = caretBox_;
  AnnounceCaret(*this);
}

void Edit::ShowCaretAfterAction() { DrawCaret(HasFocus(), true); }

void Edit::OnMouseDown(const MouseEvent& event) {
  if (event.Button() != MouseButton::kLeft) return;
  // A password edit never selects by double click; the press is handled as a single one, and
  // doubleClicked_ stays false.
  if (event.DoubleClick() && mode_ != kEditPassword) {
    doubleClicked_ = true;
    doubleClickTime_ = TickCount();
    SelectWord();
  } else {
    // This is a triple click: a single press within 500 ms of a double click selects the whole
    // caret line.
    if (doubleClicked_ && TickCount() - doubleClickTime_ <= kTripleClickTime && mode_ != kEditPassword) {
      anchorColumn_ = 0;
      caretColumn_ = model_.CharacterCount(caretLine_);
      anchorLine_ = caretLine_;
    } else if (PointInRect(textBox_, event.Position().x(), event.Position().y())) {
      // Everything is zeroed first because PositionFromPoint sets caretLine_ through its last
      // argument. A press outside the text box keeps the old caret.
      anchorLine_ = caretLine_ = anchorColumn_ = caretColumn_ = 0;
      caretColumn_ = PositionFromPoint(event.WindowPosition().x(), event.WindowPosition().y(), caretLine_);
      anchorColumn_ = caretColumn_;
      anchorLine_ = caretLine_;
    }
    doubleClicked_ = false;
  }
  PlaceCaret();
  RepaintText();
  ShowCaretAfterAction();
}

// The press column comes from anchorColumn_, which the single press before the double click left
// at the caret.
void Edit::SelectWord() {
  const std::string line = model_.LineText(caretLine_);
  const std::vector<std::string_view> characters = Characters(line);
  const int count = static_cast<int>(characters.size());
  const auto word = [&](int index) { return index >= 0 && index < count && IsWordCharacter(characters[index]); };
  anchorLine_ = caretLine_;
  // A press on a word selects the word; on anything else (a Chinese character, a blank) that one character.
  if (word(anchorColumn_)) {
    while (anchorColumn_ > 0 && word(anchorColumn_ - 1)) --anchorColumn_;
  }
  caretColumn_ = anchorColumn_;
  while (caretColumn_ < count && word(caretColumn_) && word(anchorColumn_)) ++caretColumn_;
  if (caretColumn_ == anchorColumn_) caretColumn_ = std::min(caretColumn_ + 1, count);
}

void Edit::OnMouseMove(const MouseEvent& event) {
  ExHostWindow* host = Host();
  // Dragging selects only while this edit holds the host's press; a password edit never selects by
  // dragging.
  if (host == nullptr || host->Pressed() != Handle() || mode_ == kEditPassword) return;
  const double x = event.Position().x();
  const QRectF& bounds = Bounds();
  // A single-line edit uses a fixed y inside its only line, so the pointer drifting up or down
  // does not matter.
  const double y = multiLine_ ? event.WindowPosition().y() : bounds.y() + textBox_.top() + 2;
  // Dragging past the left edge scrolls the text back by the overshoot, but not past 0. For
  // example, offsetX_ -50 and x -10 give -40.
  if (x < 0 && offsetX_ < 0) offsetX_ = std::min(0, offsetX_ - static_cast<int>(x));
  caretColumn_ = PositionFromPoint(bounds.x() + x, y, caretLine_);
  caretBox_ = CaretBox(caretLine_, caretColumn_ - 1, true);
  // Repaints only when anchor and caret differ, that is, when there is a selection to draw.
  if (anchorLine_ != caretLine_ || anchorColumn_ != caretColumn_) RepaintText();
}

void Edit::OnMouseUp(const MouseEvent& event) {
  if (event.Button() == MouseButton::kLeft) {
    ShowCaretAfterAction();
  } else if (event.Button() == MouseButton::kRight && mode_ != kEditPassword) {
    // The context menu opens on the right button's release; a password edit never offers one.
    ShowContextMenu();
  }
}

EditMenuStates Edit::MenuStates() const {
  EditMenuStates states;
  if (!SelectedText().empty()) {
    states.copy = 0;
    if (mode_ != kEditReadOnly) states.cut = 0;
  }
  // Paste is -1 when the edit is read-only or the clipboard has no text or cannot be read. Select
  // all is 1 with any text and -1 without.
  states.paste = mode_ == kEditReadOnly || ClipboardText().value_or(std::string()).empty() ? -1 : 0;
  states.selectAll = model_.Length() > 0 ? 1 : -1;
  return states;
}

void Edit::ShowContextMenu() {
  const EditMenuStates states = MenuStates();
  // A menu routine replaces the framework's menu and receives the same states.
  if (menuRoutine_) {
    menuRoutine_(*this, states);
    return;
  }
  // The framework's entries: cut, copy, paste, a separator, select all. A chosen one comes back as WM_COMMAND
  // through the host to the focused element, this edit. The edit may be gone when Popup returns.
  PopupMenu menu = EditContextMenu();
  menu.ItemState(kEditMenuCut, states.cut);
  menu.ItemState(kEditMenuCopy, states.copy);
  menu.ItemState(kEditMenuPaste, states.paste);
  menu.ItemState(kEditMenuSelectAll, states.selectAll);
  menu.Popup(Window());
}

// These codes reach the hook through OnKey and OnChar, via Hooked, not through HandleMessage's own
// call.
bool Edit::IsKeyboardCode(std::uint32_t code) {
  return code == WM_KEYDOWN || code == WM_KEYUP || code == WM_SYSKEYDOWN || code == WM_SYSKEYUP || code == WM_CHAR ||
         code == WM_SYSCHAR;
}

bool Edit::Hooked(const KeyEvent& event) {
  if (!hook_) return false;
  // The hook sees the character for a character event and the key code otherwise, in wParam.
  const auto number = static_cast<WParam>(event.IsCharacter() ? event.Character() : event.Key());
  const LResult answer = hook_(Handle(), event.Code(), number, event.Data());
  if (answer == -1) return false;
  // The answer waits here until the message reaches HandleMessage, which returns it in place of
  // any handling.
  hookAnswer_ = answer;
  return true;
}

bool Edit::OnKey(const KeyEvent& event) {
  if (Hooked(event)) return true;
  // Only key-down events move or change anything; other key events are answered false.
  return event.Code() == WM_KEYDOWN && PressKey(event);
}

bool Edit::OnChar(const KeyEvent& event) {
  if (Hooked(event)) return true;
  if (event.Code() != WM_CHAR) return false;
  const char16_t character = event.Character();
  // In decimal mode a second '.' is dropped.
  if (mode_ == kEditDecimal && character == u'.' && model_.Text().find('.') != std::string::npos) return false;
  TypeCharacter(character);
  // A typed character leaves the event to the handlers as before: the edit does not answer it.
  return false;
}

bool Edit::PressKey(const KeyEvent& event) {
  const int key = event.Key();
  // With Ctrl held, a key counts as handled only when ControlKey answers 0.
  if (event.Ctrl()) return ControlKey(key) == 0;
  switch (key) {
    case VK_BACK:
      // Backspace first removes a selection. Otherwise it selects the one character before the
      // caret and deletes that.
      if (DeleteSelection(false)) return true;
      anchorColumn_ = caretColumn_;
      anchorLine_ = caretLine_;
      // At column 0 on a later line, the range spans the line break, so the two lines join. At the
      // very start nothing is deleted, because anchor and caret meet.
      if (caretColumn_ == 0 || model_.LineLength(caretLine_) == 0) {
        if (caretLine_ > 1) {
          --caretLine_;
          caretColumn_ = model_.CharacterCount(caretLine_);
        } else {
          caretColumn_ = 0;
        }
      } else {
        --caretColumn_;
      }
      DeleteRange(false, false);
      return true;
    case VK_RETURN:
      // A single-line edit claims Enter but inserts nothing.
      if (multiLine_) InsertText("\r\n");
      return true;
    case VK_DELETE:
      DeleteSelection(false);
      return true;
    case VK_SPACE:
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (multiLine_) MoveCaretByPage(key == VK_NEXT, event.Shift());
      return true;
    case VK_UP:
    case VK_DOWN:
      // A single-line edit claims Up and Down without moving the caret.
      if (!multiLine_) return true;
      [[fallthrough]];
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
      MoveCaret(key, event.Shift());
      return true;
    default:
      return false;
  }
}

LResult Edit::ControlKey(int key) {
  // A password edit claims every Ctrl key and command, so it cannot be copied, cut or have all its
  // text selected.
  if (mode_ == kEditPassword) return 0;
  // The same codes come from Ctrl keys and from context-menu commands sent as WM_COMMAND.
  switch (key) {
    case kEditSelectAll:
      anchorLine_ = 1;
      anchorColumn_ = 0;
      caretLine_ = model_.LineCount();
      caretColumn_ = model_.CharacterCount(caretLine_);
      // The selection runs from the start to the last character, and the view scrolls to the
      // bottom, as in OnSetText.
      offsetY_ = static_cast<int>(textBox_.top() - (model_.TotalHeight() - textBox_.height()));
      PlaceCaret();
      RepaintText();
      return 0;
    case kEditCopy:
      if (const std::string selected = SelectedText(); !selected.empty()) SetClipboardText(selected);
      return 0;
    case kEditPaste: {
      const std::optional<std::string> clipboard = ClipboardText();
      // A clipboard that cannot be read is reported through Refuse. An empty one pastes nothing,
      // and a read-only edit ignores it in InsertText.
      if (!clipboard) {
        Refuse();
      } else if (!clipboard->empty()) {
        InsertText(*clipboard);
      }
      return 0;
    }
    case kEditCut:
      // Cutting in a read-only edit is left unanswered (-1), unlike copying.
      if (mode_ == kEditReadOnly) return -1;
      if (const std::string selected = SelectedText(); !selected.empty()) {
        SetClipboardText(selected);
        DeleteSelection(false);
      }
      return 0;
    default:
      return -1;
  }
}

void Edit::MoveCaret(int key, bool extendSelection) {
  const int count = model_.CharacterCount(caretLine_);
  switch (key) {
    case VK_END:
      caretColumn_ = count;
      break;
    case VK_HOME:
      caretColumn_ = 0;
      break;
    case VK_LEFT:
      if (caretColumn_ > 0) {
        --caretColumn_;
      } else if (multiLine_ && caretLine_ > 1) {
        --caretLine_;
        caretColumn_ = model_.CharacterCount(caretLine_);
      }
      break;
    case VK_RIGHT:
      if (caretColumn_ < count) {
        ++caretColumn_;
      } else if (multiLine_ && caretLine_ < model_.LineCount()) {
        ++caretLine_;
        caretColumn_ = 0;
      } else {
        caretColumn_ = count;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      caretLine_ = std::clamp(caretLine_ + (key == VK_UP ? -1 : 1), 1, model_.LineCount());
      caretColumn_ = std::min(caretColumn_, model_.CharacterCount(caretLine_));
      break;
    default:
      break;
  }
  FinishCaretMove(extendSelection);
}

void Edit::MoveCaretByPage(bool down, bool extendSelection) {
  // By the kept boxes: the line a text box's height below (above) the caret's, the text scrolled as far, so that
  // the caret stays where it was in the box.
  const double page = textBox_.height();
  const EditBox box = model_.KeptBox(caretLine_);
  const double target = box.y + (down ? page : -page);
  int line = std::clamp(LineFromY(target, caretLine_), 1, model_.LineCount());
  // A page is whole lines, the same number both ways: down, a page that ends on a line's bottom goes to the line
  // below it; up, a line the page reaches only in part is left for the one below it.
  const EditBox reached = model_.KeptBox(line);
  const bool partly = down ? reached.y + reached.height <= target : reached.y < target;
  if (partly && line < model_.LineCount() && (down || line < caretLine_)) ++line;
  // The offset moves by exactly the distance between the two lines' boxes. For example, with
  // 19-pixel rows, the caret on the line at y 38 and a 95-pixel page, the target is 133. If the
  // reached line runs from 114 to 133, the caret goes to the line at 133 and the text scrolls by
  // 95.
  offsetY_ -= static_cast<int>(model_.KeptBox(line).y - box.y);
  ClampOffsets();
  caretLine_ = line;
  caretColumn_ = std::min(caretColumn_, model_.CharacterCount(caretLine_));
  FinishCaretMove(extendSelection);
}

void Edit::FinishCaretMove(bool extendSelection) {
  // A password edit never keeps a selection from Shift moves; the anchor follows the caret.
  if (!extendSelection || mode_ == kEditPassword) {
    anchorLine_ = caretLine_;
    anchorColumn_ = caretColumn_;
  }
  // A bar the move scrolls draws its new look without composing it: the text box and the bars are composed
  // together below, once.
  hScrollBar_.DisableRedraw();
  vScrollBar_.DisableRedraw();
  PlaceCaret();
  LayoutScrollBars(false, true);
  hScrollBar_.EnableRedraw();
  vScrollBar_.EnableRedraw();
  RepaintText(true);
  ShowCaretAfterAction();
}

void Edit::InsertText(const std::string& text) {
  // Inserting into a read-only edit, or inserting nothing, changes nothing and fires no change.
  if (mode_ == kEditReadOnly || text.empty()) return;
  const std::string inserted = Normalised(text, multiLine_);
  // The selection is deleted quietly, so one insertion fires exactly one change, at the end.
  DeleteSelection(true);
  const ChangeStart start = BeginChange();
  // The whole text goes in: a single line then loses everything from the first line break on, the old text
  // after the caret included.
  model_.InsertAt(model_.BytePosition(caretLine_, caretColumn_), text, multiLine_);
  const int breaks = CountLineBreaks(inserted);
  if (breaks == 0) {
    // Without breaks the caret moves forward by the characters added, clipped to the line. For
    // example, column 3 plus "ab" gives column 5.
    caretColumn_ = std::min(caretColumn_ + CountCharacters(inserted), model_.CharacterCount(caretLine_));
  } else {
    caretLine_ += breaks;
    caretColumn_ = CountCharacters(std::string_view(inserted).substr(inserted.rfind("\r\n") + 2));
  }
  anchorLine_ = caretLine_;
  anchorColumn_ = caretColumn_;
  LayoutText(false);
  if (caretLine_ == model_.LineCount()) {
    // Inserting on the last line scrolls to the bottom, so the new end is visible.
    offsetY_ = static_cast<int>(textBox_.top() - (model_.TotalHeight() - textBox_.height()));
  }
  const std::optional<QRectF> measured = MeasureRange(ToWide(inserted), 0, -1, QRectF());
  PlaceCaret(measured ? measured->height() : 0);
  LayoutScrollBars(false, true);
  RepaintChange(start, false);
  ShowCaretAfterAction();
  FireChange();
}

bool Edit::DeleteSelection(bool quiet) { return DeleteRange(quiet, true); }

bool Edit::DeleteRange(bool quiet, bool highlighted) {
  // A read-only edit claims the deletion as done but changes nothing, so Backspace and Delete
  // still count as handled.
  if (mode_ == kEditReadOnly) return true;
  // An empty range deletes nothing, and false lets Backspace go on to delete the character before
  // the caret.
  if (anchorLine_ == caretLine_ && anchorColumn_ == caretColumn_) return false;
  const int a = model_.BytePosition(anchorLine_, anchorColumn_);
  const int b = model_.BytePosition(caretLine_, caretColumn_);
  // Anchor and caret both collapse to the earlier of the two positions, where the text now joins.
  if (a < b) {
    caretLine_ = anchorLine_;
    caretColumn_ = anchorColumn_;
  } else {
    anchorLine_ = caretLine_;
    anchorColumn_ = caretColumn_;
  }
  const ChangeStart start = BeginChange();
  model_.DeleteRange(a, b, multiLine_);
  LayoutText(false);
  PlaceCaret();
  // A first or last visible line that the deletion removed is reset to 0 before the bars are laid
  // out again.
  if (!model_.IsValidLine(firstVisibleLine_)) firstVisibleLine_ = 0;
  if (!model_.IsValidLine(lastVisibleLine_)) lastVisibleLine_ = 0;
  LayoutScrollBars(false, true);
  RepaintChange(start, highlighted);
  ShowCaretAfterAction();
  if (!quiet) FireChange();
  return true;
}

std::string Edit::SelectedText() const {
  return model_.Range(model_.BytePosition(anchorLine_, anchorColumn_), model_.BytePosition(caretLine_, caretColumn_));
}

}  // namespace qingli::ui
