// The combo box's entries, events and look. Its drop-down window lives in ComboDropDown.cpp.
#include "ui/elements/combo/ComboBox.h"

#include <algorithm>
#include <array>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/Primitives.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

namespace {

// Opacity handed to DrawNineGrid when the skin is stretched over the box.
constexpr int kSkinOpacity = 244;
const QRectF kSkinCentre(5, 5, 10, 16);
// The skin picture holds two 20 x 26 looks side by side at x = 0 and 20: rest, then highlighted.
constexpr int kSkinLookWidth = 20;
constexpr int kSkinLookHeight = 26;
// The arrow picture holds two 15 x 12 looks at x = 0 and 15: closed, then open.
constexpr int kArrowWidth = 15;
constexpr int kArrowHeight = 12;

// A place inside the box, in pixels: this far in from its left and top edges, this much narrower and lower.
struct Inset {
  int left = 0;
  int top = 0;
  int narrower = 0;
  int lower = 0;
};
// The editable box's edit: inside the frame, clear of the arrow.
constexpr Inset kEditInset{2, 4, 24, 8};
// A plain box's caption (its top is centred on the line; see PaintContent).
constexpr Inset kCaptionInset{4, 0, 24, 8};
// The arrow is drawn at its own size, centred in a place this big whose left edge is kArrowPlaceRight in from the
// box's right edge, centred vertically.
constexpr int kArrowPlaceWidth = 19;
constexpr int kArrowPlaceHeight = 22;
constexpr int kArrowPlaceRight = 22;
// A plain box's caption sits this much below the line centred in the box (half of it, plus it again).
constexpr int kCaptionDrop = 3;

// The skin's and the arrow's two looks, cut from the embedded pictures once and kept for the whole run; empty when
// a picture does not decode (the box then draws its text alone).
class ComboArt {
 public:
  // The static is built on first use; Setup calls this so the pictures are decoded when the first
  // box is set up rather than at its first paint.
  static const ComboArt& Get() {
    static const ComboArt art;
    return art;
  }
  // Every state other than kComboHighlighted gets the rest look.
  const Image& Skin(int state) const { return skins_[state == kComboHighlighted ? 1 : 0]; }
  const Image& Arrow(bool open) const { return arrows_[open ? 1 : 0]; }

 private:
  ComboArt() {
    const Image skin = LoadImageFromMemory(assets::ComboSkin(), true, false);
    const Image arrow = LoadImageFromMemory(assets::ComboArrow(), true, false);
    for (int i = 0; i < 2; ++i) {
      skins_[static_cast<std::size_t>(i)] = Image::FromBitmap(
          CloneImageArea(skin.Bitmap(), QRect(i * kSkinLookWidth, 0, kSkinLookWidth, kSkinLookHeight)));
      arrows_[static_cast<std::size_t>(i)] =
          Image::FromBitmap(CloneImageArea(arrow.Bitmap(), QRect(i * kArrowWidth, 0, kArrowWidth, kArrowHeight)));
    }
  }

  std::array<Image, 2> skins_;
  std::array<Image, 2> arrows_;
};

}  // namespace

// Lets code outside this file use the same cut skin looks, chosen by state.
const Image& ComboSkinLook(int state) { return ComboArt::Get().Skin(state); }

// A box that is already live returns its handle unchanged, and the options are not applied again.
// The edit is made after the box's element because it is created as a child of Handle().
ElementHandle ComboBox::Create(Hwnd window, int x, int y, int width, int height, const ComboBoxOptions& options) {
  if (IsLive()) return Handle();
  Setup(options);
  ElementOptions element;
  element.visible = options.visible;
  if (ExElement::Create(window, QRectF(x, y, width, height), kKindComboBox, element) == 0) return 0;
  if (editable_) CreateEdit(x, y, width, height, options.visible);
  return Handle();
}

ElementHandle ComboBox::Create(ElementHandle parent, int x, int y, int width, int height,
                               const ComboBoxOptions& options) {
  if (IsLive()) return Handle();
  Setup(options);
  ElementOptions element;
  element.visible = options.visible;
  if (ExElement::Create(parent, QRectF(x, y, width, height), kKindComboBox, element) == 0) return 0;
  if (editable_) CreateEdit(x, y, width, height, options.visible);
  return Handle();
}

// The data list is padded with 0 or cut to the entry count; for example, three entries with one
// value give {value, 0, 0}. selected_ is 1-based, and an out-of-range selection leaves the text
// empty.
void ComboBox::Setup(const ComboBoxOptions& options) {
  items_ = options.items;
  itemData_ = options.itemData;
  itemData_.resize(items_.size(), 0);
  textColor_ = options.textColor.value_or(ToArgb(kBlack, 210));
  reserved_ = options.reserved;
  selected_ = options.selected;
  editable_ = options.editable;
  dropped_ = false;
  state_ = kComboRest;
  StringFormatObject format;
  format.Create(kFormatLineLimit, 0);
  format_ = format.Handle();
  text_ = IsValidIndex(selected_) ? items_[static_cast<std::size_t>(selected_ - 1)] : std::string();
  ComboArt::Get();
}

// The edit is owned through Adopt, and edit_ only points at it. Its clear back and border let the
// skin show through. A 120 x 30 box at (10, 10) gets its edit at (12, 14), 96 x 22.
void ComboBox::CreateEdit(int x, int y, int width, int height, bool visible) {
  edit_ = &Adopt(std::make_unique<Edit>());
  EditOptions options;
  options.textColor = textColor_;
  options.backColor = ToArgb(kBlack, 0);
  options.borderColor = ToArgb(kBlack, 0);
  options.multiLine = false;
  options.visible = visible;
  edit_->Create(Handle(), x + kEditInset.left, y + kEditInset.top, width - kEditInset.narrower,
                height - kEditInset.lower, text_, options);
  // Typing in the edit is copied into text_, so Text() and the drop-down see what was typed.
  edit_->SetOnChange([this](ElementHandle, ElementHandle) { EditChanged(); });
  // The pointer leaving the edit, or the edit losing the focus, drops the box to its rest look
  // unless the pointer is over the box itself (see EditLeft).
  const ChildEventHandler left = [this](ElementHandle, ElementHandle, std::uint32_t, WParam, LParam) { EditLeft(); };
  edit_->AddEventHandler(EXM_MOUSELEAVE, left);
  edit_->AddEventHandler(EXM_KILLFOCUS, left);
}

// Answers 0 when the pointer moves onto its own edit and 1 to a focus query while the edit has the
// focus; every other event answers -1.
LResult ComboBox::HandleMessage(std::uint32_t code, WParam, LParam lParam) {
  switch (code) {
    case WM_DESTROY:
      items_.clear();
      itemData_.clear();
      text_.clear();
      format_ = StringFormat();
      edit_ = nullptr;  // its element went with the box's children, and the box frees it next
      dropped_ = false;
      break;
    case WM_PAINT:
      // A paint event resets the look to rest.
      Draw(kComboRest);
      break;
    case EXM_SETFOCUS:
      if (EditIsLive()) {
        // An editable box hands the focus on to its edit, sending the host window EXM_SETFOCUS
        // with the edit's handle.
        SendMessage(Window(), EXM_SETFOCUS, 0, static_cast<LParam>(edit_->Handle().Value()));
      } else {
        Draw(kComboHighlighted);
      }
      break;
    case EXM_KILLFOCUS:
      // Losing the focus to its own edit keeps the box highlighted.
      Draw(EditIsLive() && static_cast<std::uintptr_t>(lParam) == edit_->Handle().Value() ? kComboHighlighted
                                                                                          : kComboRest);
      break;
    case EXM_MOUSEENTER:
      Draw(kComboHighlighted);
      break;
    case EXM_MOUSELEAVE:
      // The pointer moving onto the box's own edit is ignored, so the highlight stays.
      if (EditIsLive() && static_cast<std::uintptr_t>(lParam) == edit_->Handle().Value()) return 0;
      Draw(kComboRest);
      break;
    case EXM_RESIZED:
      if (EditIsLive()) {
        const QRectF& b = Bounds();
        // The edit follows the box with the same inset it was created with.
        edit_->Move(static_cast<int>(b.x()) + kEditInset.left, static_cast<int>(b.y()) + kEditInset.top,
                    static_cast<int>(b.width()) - kEditInset.narrower, static_cast<int>(b.height()) - kEditInset.lower);
      }
      break;
    case EXM_DISABLEDLOOK:
      if (EditIsLive()) edit_->Disabled(lParam == 1);
      break;
    case EXM_QUERYFOCUS:
      if (EditIsLive() && edit_->HasFocus()) return 1;
      break;
    case EXM_ALPHACHANGED:
      if (EditIsLive()) edit_->Alpha(static_cast<int>(lParam));
      break;
    default:
      break;
  }
  return -1;
}

// The drop-down runs a loop in which anything may happen, the box's own end included: nothing of the box is
// touched after it unless the box is still the live element it was.
bool ComboBox::OnKey(const KeyEvent& event) {
  // Only a key press of Space or Return opens the drop-down; every other key is left unhandled.
  if (event.Code() != WM_KEYDOWN || (event.Key() != VK_SPACE && event.Key() != VK_RETURN)) return false;
  Press();
  return true;
}

void ComboBox::OnMouseDown(const MouseEvent& event) {
  if (event.Button() == MouseButton::kLeft) Press();
}

void ComboBox::Press() {
  // While the drop-down is open, a second press does nothing.
  if (dropped_) return;
  dropped_ = true;
  Draw(kComboHighlighted);
  const ElementHandle self = Handle();
  // After each callback, and after the drop-down loop, the box goes on only if its handle still
  // finds this same object.
  const auto alive = [this, self] { return FindElementByHandle(self) == this; };
  if (onDropDown_) onDropDown_();
  if (!alive()) return;
  // Answers a 1-based entry index; anything below 1 or past the end leaves the selection as it
  // was.
  const int chosen = DropDown(Window(), Bounds(), items_, text_);
  if (!alive()) return;
  if (onCloseUp_) onCloseUp_();
  if (!alive()) return;
  if (chosen >= 1 && IsValidIndex(chosen) && !Choose(chosen)) return;
  // dropped_ is cleared only now, so the box reports itself expanded through the close-up callback
  // and the choice.
  dropped_ = false;
  Draw(kComboHighlighted);
}

bool ComboBox::Choose(int chosen) {
  const ElementHandle self = Handle();
  // The callers have already checked that the index is valid.
  text_ = items_[static_cast<std::size_t>(chosen - 1)];
  selected_ = chosen;
  // The selection callback may destroy the box, so it is looked up again before the edit or the
  // announcement is touched.
  if (onSelect_) onSelect_(selected_);
  if (FindElementByHandle(self) != this) return false;
  if (EditIsLive()) edit_->Text(text_, true);
  Announce(QAccessible::ValueChanged);
  return true;
}

AccessibleInfo ComboBox::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::ComboBox;
  info.value = GbkToQString(text_);
  info.state.expandable = true;
  info.state.expanded = dropped_;
  info.state.editable = editable_;
  // Only show-menu is advertised, though Act also accepts press.
  info.actions = QStringList{QAccessibleActionInterface::showMenuAction()};
  return info;
}

bool ComboBox::Act(const QString& action) {
  if (action != QAccessibleActionInterface::showMenuAction() && action != QAccessibleActionInterface::pressAction()) {
    return false;
  }
  Press();
  return true;
}

// Accessibility indices are 0-based and the entries 1-based. An index out of range gets an empty
// name through ItemText.
AccessibleInfo ComboBox::ItemInfo(int index) const {
  AccessibleInfo info;
  info.role = QAccessible::ListItem;
  info.name = GbkToQString(ItemText(index + 1));
  info.state.selectable = true;
  info.state.selected = selected_ == index + 1;
  info.actions = QStringList{QAccessibleActionInterface::pressAction()};
  return info;
}

bool ComboBox::ItemAction(int index, const QString& action) {
  // Refused while the drop-down is open. Answers true once a valid choice is made, even if the box
  // went away in the selection callback.
  if (action != QAccessibleActionInterface::pressAction() || !IsValidIndex(index + 1) || dropped_) return false;
  if (Choose(index + 1)) Draw();
  return true;
}

void ComboBox::EditChanged() {
  if (EditIsLive()) text_ = edit_->Text();
}

void ComboBox::EditLeft() {
  const ExHostWindow* host = Host();
  // The highlight stays only while the host reports the pointer over the box itself.
  if (host == nullptr || host->Hover() != Handle()) Draw(kComboRest);
}

// With no state given, the last one is painted again.
void ComboBox::Draw(std::optional<int> state) {
  if (state) state_ = *state;
  Paint();
}

void ComboBox::PaintContent(ElementPaintContext& context) {
  // While the drop-down is open, the box is highlighted whatever state_ holds.
  const int look = dropped_ ? kComboHighlighted : state_;
  QPainter& painter = *context.painter;
  const QRectF& r = context.rect;
  const ComboArt& art = ComboArt::Get();
  if (const Image& skin = art.Skin(look)) DrawNineGrid(painter, skin, r, kSkinCentre, kSkinOpacity);
  if (const Image& arrow = art.Arrow(dropped_)) {
    // For a 120 x 30 box the place is at x = 98, y = 4, 19 x 22, and the arrow is drawn at (100,
    // 9).
    const QRectF place(r.x() + r.width() - kArrowPlaceRight, r.y() + (r.height() - kArrowPlaceHeight) / 2,
                       kArrowPlaceWidth, kArrowPlaceHeight);
    const QPointF at(place.x() + (place.width() - kArrowWidth) / 2, place.y() + (place.height() - kArrowHeight) / 2);
    DrawImagePart(painter, arrow, QRect(static_cast<int>(at.x()), static_cast<int>(at.y()), kArrowWidth, kArrowHeight));
  }
  // An editable box draws no caption; its edit shows the text.
  if (!editable_) {
    TextStyle style;
    style.font = Framework::DefaultFont();
    // For a box 30 high with a 16-pixel line: (30 - 16 - 3) / 2 + 3 = 8.5 below the box's top.
    const double top = r.y() + (r.height() - style.LineHeight() - kCaptionDrop) / 2 + kCaptionDrop;
    const QRectF caption(r.x() + kCaptionInset.left, top, r.width() - kCaptionInset.narrower,
                         r.height() - kCaptionInset.lower);
    DrawTextWithEffect(painter, caption, ToWide(text_), style.font, textColor_, format_, 0);
  }
}

std::string ComboBox::Text(std::optional<std::string> text) {
  // Only a different text is taken. An editable box passes it to its edit instead of repainting
  // itself, and a box that is not live just stores it.
  if (text && *text != text_) {
    text_ = std::move(*text);
    if (EditIsLive()) {
      edit_->Text(text_, false);
    } else if (IsLive()) {
      Draw();
    }
  }
  return text_;
}

int ComboBox::Selected(std::optional<int> index) {
  // An invalid index is ignored, and the current selection is answered.
  if (index && IsValidIndex(*index)) {
    selected_ = *index;
    Text(items_[static_cast<std::size_t>(selected_ - 1)]);
  }
  return selected_;
}

std::int32_t ComboBox::ItemData(int index) const {
  // An invalid index answers 0, the same as an entry whose stored value is 0.
  return IsValidIndex(index) ? itemData_[static_cast<std::size_t>(index - 1)] : 0;
}

bool ComboBox::SetItemData(int index, std::int32_t value) {
  if (!IsValidIndex(index)) return false;
  itemData_[static_cast<std::size_t>(index - 1)] = value;
  return true;
}

std::string ComboBox::ItemText(int index) const {
  return IsValidIndex(index) ? items_[static_cast<std::size_t>(index - 1)] : std::string();
}

bool ComboBox::SetItemText(int index, const std::string& text) {
  if (!IsValidIndex(index)) return false;
  items_[static_cast<std::size_t>(index - 1)] = text;
  // Renaming the selected entry also changes the text shown.
  if (index == selected_) Text(text);
  return true;
}

std::uint32_t ComboBox::TextColor(std::optional<std::uint32_t> argb) {
  if (argb && *argb != textColor_) {
    textColor_ = *argb;
    if (EditIsLive()) {
      edit_->SetTextColor(textColor_);
    } else if (IsLive()) {
      Draw();
    }
  }
  return textColor_;
}

void ComboBox::AddItem(const std::string& text, std::int32_t value) {
  items_.push_back(text);
  itemData_.push_back(value);
}

bool ComboBox::InsertItem(int index, const std::string& text, std::int32_t value) {
  // Valid positions run from 1 to count + 1; count + 1 appends.
  if (index < 1 || index > ItemCount() + 1) return false;
  items_.insert(items_.begin() + (index - 1), text);
  itemData_.insert(itemData_.begin() + (index - 1), value);
  return true;
}

bool ComboBox::DeleteItem(int index) {
  if (!IsValidIndex(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  itemData_.erase(itemData_.begin() + (index - 1));
  if (index == selected_) {
    // Deleting entry 3 while it is selected selects entry 2. Deleting entry 1 keeps index 1, which
    // now names the entry that was second.
    selected_ = std::max(1, selected_ - 1);
    // With the last entry gone the old text stays: there is no entry to follow.
    if (IsValidIndex(selected_)) Text(items_[static_cast<std::size_t>(selected_ - 1)]);
  }
  return true;
}

void ComboBox::Clear() {
  items_.clear();
  itemData_.clear();
  Text(std::string());
}

// Answers 0 when the box has no live edit.
int ComboBox::EditMode(std::optional<int> mode) { return EditIsLive() ? edit_->InputMode(mode) : 0; }

void ComboBox::SetEditOnChange(Edit::ChangeHandler handler) {
  if (EditIsLive()) edit_->SetOnChange(std::move(handler));
}

// A box with no live edit answers an empty handle.
ElementHandle ComboBox::EditHandle() const { return EditIsLive() ? edit_->Handle() : ElementHandle(); }

}  // namespace qingli::ui
