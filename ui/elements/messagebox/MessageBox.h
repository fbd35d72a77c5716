// ShowMessageBox: the framework's own modal message box. A skinned popup window with a host of its own that takes
// the look of its owner, shows an icon from a built-in sprite and a text that grows the box to fit, and a row of
// buttons from six standard sets. It blocks the caller in a modal loop and answers the code of the button pressed.
//
// The box window carries "Ex_Wnd_Flags" = kRoleMessageBox and "Ex_DirectUI_MsgBox" = its icon value while it is
// open. Each button's Tag is "box|code|position": the box window's handle (which names the box whose result the
// button sets), the button's result code (empty for a caption the set has no code for) and its position counted
// from the right, all in decimal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/HostStyle.h"
#include "ui/gfx/Skin.h"
#include "ui/platform/Types.h"

namespace qingli::ui {

// Result codes, one per kind of button.
inline constexpr int kResultOk = 0;
inline constexpr int kResultCancel = 1;  // also the answer when the box is closed any other way
inline constexpr int kResultAbort = 2;
inline constexpr int kResultRetry = 3;
inline constexpr int kResultIgnore = 4;
inline constexpr int kResultYes = 5;
inline constexpr int kResultNo = 6;

// Button sets, listed from the rightmost button (position 1).
inline constexpr int kButtonsOk = 0;                // 确认
inline constexpr int kButtonsCancelOk = 1;          // 取消 确认
inline constexpr int kButtonsIgnoreRetryAbort = 2;  // 忽略 重试 放弃
inline constexpr int kButtonsCancelNoYes = 3;       // 取消 否(&N) 是(&Y)
inline constexpr int kButtonsNoYes = 4;             // 否(&N) 是(&Y)
inline constexpr int kButtonsCancelRetry = 5;       // 取消 重试

// Icon values: each picks a 40 x 40 cell of the icon sprite (128 the fifth cell; any other non-zero value the
// first); 0 shows no icon.
inline constexpr int kIconNone = 0;
inline constexpr int kIconError = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconWarning = 48;
inline constexpr int kIconInformation = 64;

struct MessageBoxOptions {
  int buttons = kButtonsOk;            // a set above; any other value: kButtonsOk
  std::optional<std::string> title{};  // GBK; none: "提示："
  int icon = kIconNone;
  // Called with (box window, box width, box height) just before the box is shown.
  std::function<void(platform::Hwnd, int, int)> onCreated{};
  bool beep = true;            // with an icon: the desktop's alert sound for it as the box opens
  bool centreOnOwner = false;  // otherwise centred on the desktop's work area
  HostStyle styleFlags = HostStyle::kTitle | HostStyle::kClose;
  // Captions in position order instead of the set's; the result codes still follow the set.
  std::optional<std::vector<std::string>> captions{};
  int defaultButton = 1;  // the position that gets the focus

  // The box's own look instead of a copy of the owner's; the values below apply only with it.
  bool ownLook = false;
  std::optional<std::vector<std::uint8_t>> backgroundImage{};  // encoded image
  std::optional<std::uint32_t> backgroundColour{};             // 0x00BBGGRR
  std::optional<int> layeredAlpha{};                           // none: an ordinary window
  std::optional<int> imageMode{};
  std::optional<FrameStyle> frameStyle{};
  bool gloss = true;
  std::optional<bool> blur{};  // none: on for a layered box where the desktop blurs (never here)
  Margins nineSliceMargins{};

  ShowEffect showEffect = ShowEffect::kNone;
  std::optional<CloseEffect> closeAnimation{};
  bool glintButtons = false;  // GlintButtons instead of TextButtons
};

// Shows the box over `owner` with `text` (GBK; "\r\n" breaks lines) and waits until it closes. Answers the code of
// the button pressed (Enter or Space press the focused one, Alt with an underlined letter its button), or
// kResultCancel when the box was closed otherwise (Escape, the caption's close button). A dead owner gives a box
// centred on the work area in the default look. UI thread only.
int ShowMessageBox(platform::Hwnd owner, const std::string& text, const MessageBoxOptions& options = {});

}  // namespace qingli::ui
