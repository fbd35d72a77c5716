// ComboBox: a skinned box that shows the current text and an arrow and, on a press or on Space or Enter, drops
// down a popup window listing its entries (DropDown). Choosing a row makes it the selected entry and its text the
// current text, and tells the application. An editable combo box lays an Edit over its text area, so the text can
// be typed too. Entries count from 1; 0 means none, and an index out of range changes nothing and answers 0 or an
// empty text.
//
// The drop-down runs a loop of its own until its popup is gone; the combo box stays highlighted and `Dropped`
// meanwhile, and a second press does nothing. Used on the UI thread only, like every element.
#pragma once

#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/Accessible.h"
#include "ui/core/Element.h"
#include "ui/elements/edit/Edit.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/StringFormat.h"

namespace qingli::ui {

// Looks of the box.
inline constexpr int kComboRest = 0;
inline constexpr int kComboHighlighted = 1;

struct ComboBoxOptions {
  int selected = 1;
  std::vector<std::string> items{};      // GBK
  std::vector<std::int32_t> itemData{};  // missing values are 0
  bool editable = false;
  std::optional<std::uint32_t> textColor{};  // ARGB; default black at alpha 210
  std::int32_t reserved = 0;
  bool visible = true;
};

class ComboBox final : public ExElement, private AccessibleItems {
 public:
  // Told the entry chosen from the drop-down (the same one again too), after it became the selected entry.
  using SelectHandler = std::function<void(int selected)>;
  using Notification = std::function<void()>;

  ~ComboBox() override { Destroy(); }

  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const ComboBoxOptions& options = {});
  ElementHandle Create(ElementHandle parent, int x, int y, int width, int height, const ComboBoxOptions& options = {});

  // The edit's change: the current text follows the edit's.
  void EditChanged();
  // The pointer or the focus left the edit: the box rests unless the pointer is over the box itself.
  void EditLeft();
  // Paints the box in a look (kComboRest or kComboHighlighted); none repaints the last one.
  void Draw(std::optional<int> state = std::nullopt);
  int State() const { return state_; }
  bool Dropped() const { return dropped_; }

  // Setting a different text keeps a copy and shows it (an editable box puts it in its edit).
  std::string Text(std::optional<std::string> text = std::nullopt);
  // Setting a valid index also makes that entry's text the current text.
  int Selected(std::optional<int> index = std::nullopt);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  std::int32_t ItemData(int index) const;
  bool SetItemData(int index, std::int32_t value);
  std::string ItemText(int index) const;
  bool SetItemText(int index, const std::string& text);
  std::uint32_t TextColor(std::optional<std::uint32_t> argb = std::nullopt);
  void AddItem(const std::string& text, std::int32_t value = 0);
  // Before `index`; one past the end appends. Other indexes insert nothing.
  bool InsertItem(int index, const std::string& text, std::int32_t value = 0);
  // Deleting the selected entry selects the one before it (at least 1) and, while entries remain, shows its text.
  bool DeleteItem(int index);
  // No entries and an empty text; the selected index stays.
  void Clear();
  bool IsValidIndex(int index) const { return index >= 1 && index <= ItemCount(); }

  // The editable box's edit: its input mode, its change handler, its handle. 0 and nothing when not editable.
  int EditMode(std::optional<int> mode = std::nullopt);
  void SetEditOnChange(Edit::ChangeHandler handler);
  ElementHandle EditHandle() const;

  void SetOnSelect(SelectHandler handler) { onSelect_ = std::move(handler); }
  void SetOnDropDown(Notification handler) { onDropDown_ = std::move(handler); }
  void SetOnCloseUp(Notification handler) { onCloseUp_ = std::move(handler); }

  // A combo box with its text as its value and its entries as items a tool can choose; "show menu" drops it down.
  AccessibleInfo Describe() const override;
  bool Act(const QString& action) override;
  AccessibleItems* Items() override { return this; }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  // A left press, Space or Enter drops the list down.
  bool OnKey(const KeyEvent& event) override;
  void OnMouseDown(const MouseEvent& event) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Setup(const ComboBoxOptions& options);
  void CreateEdit(int x, int y, int width, int height, bool visible);
  void Press();
  // Makes entry `chosen` the selected one, as the drop-down does, and tells the handler; false when the handler
  // destroyed the box.
  bool Choose(int chosen);
  AccessibleInfo ItemInfo(int index) const override;
  QRectF ItemRect(int) const override { return {}; }  // drawn only in the drop-down, a list of its own
  bool ItemAction(int index, const QString& action) override;
  bool EditIsLive() const { return edit_ != nullptr && edit_->IsLive(); }

  std::vector<std::string> items_;
  std::vector<std::int32_t> itemData_;
  std::uint32_t textColor_ = 0;
  std::int32_t reserved_ = 0;
  int selected_ = 1;
  bool editable_ = false;
  Edit* edit_ = nullptr;  // adopted: the box owns it
  bool dropped_ = false;
  std::string text_;
  int state_ = kComboRest;
  StringFormat format_;
  SelectHandler onSelect_;
  Notification onDropDown_;
  Notification onCloseUp_;
};

// Drops down the list of `items` under (or, near the bottom of the work area, over) the box at `bounds` of the
// owner window, with the row of `text` current, and runs until it closes: a row clicked, Escape, or another window
// activated. Answers the chosen row, or 0.
int DropDown(Hwnd owner, const QRectF& bounds, const std::vector<std::string>& items, const std::string& text);

// The skin's look for a state, cut from the embedded picture; empty when it does not decode.
const Image& ComboSkinLook(int state);

// The drop-down's height for a number of entries: 19 pixels a row and 6 more, at most 130; 130 for none.
int DropDownHeight(int itemCount);

}  // namespace qingli::ui
