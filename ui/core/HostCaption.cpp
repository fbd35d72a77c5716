/*
 * Creates the caption's icon, title and buttons as elements of the window, each only when its
 * style bit is set. Buttons are kept in the order close, maximize, minimize, then the spare roles.
 * Layout places them from the right edge leftwards in that order, and the title fills the space
 * between the icon and the leftmost button. Layout moves only the parts that Create made.
 */
#include "ui/core/HostCaption.h"

#include "ui/core/CaptionButton.h"
#include "ui/core/CaptionParts.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

namespace {

constexpr CaptionRole kCaptionRoles[] = {CaptionRole::kClose,   CaptionRole::kMaximize, CaptionRole::kMinimize,
                                         CaptionRole::kButton1, CaptionRole::kButton2,  CaptionRole::kButton3,
                                         CaptionRole::kButton4};

}  // namespace

HostCaption::HostCaption() = default;
HostCaption::~HostCaption() = default;

void HostCaption::Create(Hwnd window, HostStyle style) {
  if (style == HostStyle::kNone) return;
  if (Has(style, HostStyle::kIcon)) {
    icon_ = std::make_unique<CaptionIcon>();
    icon_->Create(window, QRectF(11, 11, 16, 16), WindowIcon(window, false));
  }
  if (Has(style, HostStyle::kTitle)) {
    title_ = std::make_unique<CaptionTitle>();
    title_->Create(window, QRectF(0, 9, 0, 18), platform::GetWindowText(window));
  }
  for (const CaptionRole role : kCaptionRoles) {
    if (!Has(style, StyleOf(role))) continue;
    auto button = std::make_unique<ExCaptionButton>();
    // The close button is 39 wide and the others 28; the x of 0 is a placeholder that Layout
    // replaces.
    button->Create(window, 0, 7, role == CaptionRole::kClose ? 39 : 28, 19, role);
    buttons_.push_back(std::move(button));
  }
}

void HostCaption::Layout(QSize size, HostStyle style) {
  if (style == HostStyle::kNone) return;
  // For example, a 400-wide window with a close button starts at 383; three buttons land at 355,
  // 327 and 299, and a title after an icon gets left 28 and width 271.
  int x = size.width() - 5 - (Has(style, HostStyle::kClose) ? 12 : 0);
  for (const auto& button : buttons_) {
    x -= 28;
    button->Move(x, 7, std::nullopt, std::nullopt, false);
  }
  if (Has(style, HostStyle::kTitle) && title_) {
    const int left = Has(style, HostStyle::kIcon) ? 28 : 11;
    title_->Move(left, 10, x - left, 20, false);
  }
}

void HostCaption::SetTitle(const std::string& text) {
  if (title_) title_->SetCaption(text);
}

ElementHandle HostCaption::TitleHandle() const { return title_ ? title_->Handle() : 0; }

int HostCaption::MinTrackWidth(HostStyle style) const {
  // For example, three buttons including close give 84 + 11 + 35 + 1 = 131.
  return static_cast<int>(buttons_.size()) * 28 + (Has(style, HostStyle::kClose) ? 11 : 0) + 35 + 1;
}

void HostCaption::Clear() {
  buttons_.clear();
  icon_.reset();
  title_.reset();
}

}  // namespace qingli::ui
