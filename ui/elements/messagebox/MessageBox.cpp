// The message box: placing and growing the box, its look, its skin (frame bands and icon), its buttons with their
// tags, and the routines its host calls (click, resize).
#include "ui/elements/messagebox/MessageBox.h"

#include <charconv>
#include <memory>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/core/PopupWindow.h"
#include "ui/elements/button/GlintButton.h"
#include "ui/elements/button/TextButton.h"
#include "ui/elements/label/Label.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 150;
constexpr int kButtonPitch = 75;  // from one button's left edge to the next
constexpr int kButtonWidth = 70;
constexpr int kButtonRise = 35;  // from a button's top to the box's bottom edge
// Where a resized box puts the button at position p: its left edge at width - p * kButtonPitch - this.
constexpr int kPlacedButtonRight = 10;
constexpr std::uint32_t kDefaultLookColour = 0xFF8800;  // RGB(0, 136, 255)
constexpr int kDefaultLookAlpha = 210;

// Captions by result code (UTF-8).
constexpr const char* kCaptions[] = {"确认", "取消", "放弃", "重试", "忽略", "是(&Y)", "否(&N)"};

// The result codes of each button set, from position 1 (the rightmost button).
const std::vector<int>& SetCodes(int set) {
  static const std::vector<int> kSets[] = {{kResultOk},
                                           {kResultCancel, kResultOk},
                                           {kResultIgnore, kResultRetry, kResultAbort},
                                           {kResultCancel, kResultNo, kResultYes},
                                           {kResultNo, kResultYes},
                                           {kResultCancel, kResultRetry}};
  return kSets[set >= 0 && set < static_cast<int>(std::size(kSets)) ? set : kButtonsOk];
}

int IconCellLeft(std::intptr_t icon) {
  switch (icon) {
    case kIconWarning:
      return 40;
    case kIconQuestion:
      return 80;
    case kIconInformation:
      return 120;
    case 128:
      return 160;
    default:
      return 0;
  }
}

// The rectangle the box is centred in, as left, top, right and bottom: the owner's or the work area's, wherever
// the work area starts.
struct Reference {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Reference ReferenceOf(Hwnd owner, bool centreOnOwner) {
  if (centreOnOwner && IsWindow(owner)) {
    const Rect rect = GetWindowRect(owner);
    return {rect.x, rect.y, rect.Right(), rect.Bottom()};
  }
  const Rect area = WorkArea();
  return {area.x, area.y, area.Right(), area.Bottom()};
}

int Centre(int nearEdge, int farEdge, int size) { return nearEdge + (farEdge - nearEdge - size) / 2; }

// A button's Tag: "box|code|position"; the code is empty for a caption its set has no code for.
struct ButtonTag {
  std::string box;
  std::optional<int> code;
  int position = 0;
};

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Exactly three fields with a whole-number position; empty otherwise.
std::optional<ButtonTag> ParseTag(std::string_view tag) {
  const std::size_t first = tag.find('|');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = tag.find('|', first + 1);
  if (second == std::string_view::npos || tag.find('|', second + 1) != std::string_view::npos) return std::nullopt;
  const std::optional<int> position = ParseInt(tag.substr(second + 1));
  if (!position) return std::nullopt;
  return ButtonTag{std::string(tag.substr(0, first)), ParseInt(tag.substr(first + 1, second - first - 1)), *position};
}

std::string BoxReference(Hwnd box) { return NumberToText(static_cast<std::int64_t>(box)); }

// Draws `height` skin rows from `y` into `destination`. A negative height takes the rows above y, upside down, as
// the frame's middle band has always been drawn.
void DrawSkinBand(QPainter& painter, const Image& skin, const QRect& destination, int y, int height) {
  if (destination.width() <= 0 || destination.height() <= 0) return;
  if (height >= 0) return DrawImagePart(painter, skin, destination, QRect(0, y, 1, height));
  const PainterState saved(painter);
  painter.translate(0, 2 * destination.y() + destination.height());
  painter.scale(1, -1);
  DrawImagePart(painter, skin, destination, QRect(0, y + height, 1, -height));
}

// The frame's skin, kFrameInset in from the box's sides, in three bands: the top one kTopBandHeight high, the
// bottom one kBottomBandHeight high, the middle one stretched between them. Each draws rows of the skin picture:
// the first and how many (a negative count: the rows above the first, upside down).
constexpr int kFrameInset = 7;
constexpr int kTopBandHeight = 96;
constexpr int kBottomBandHeight = 35;
struct SkinRows {
  int first;
  int count;
};
constexpr SkinRows kTopBandRows{0, 96};
constexpr SkinRows kMiddleBandRows{97, -21};
constexpr SkinRows kBottomBandRows{129, 31};
// The icon's place in the box; the sprite holds the icons side by side in cells of its size.
const QRect kIconPlace(30, 40, 40, 40);

// The box's skin-painted routine: the frame's three bands over the owner's background, then the icon.
void PaintBoxSkin(Hwnd window, QPainter& painter, int width, int height) {
  const Image frame = LoadImageFromMemory(assets::MessageBoxFrame(), true, false);
  const int bandWidth = width - 2 * kFrameInset;
  const int middleTop = kFrameInset + kTopBandHeight;
  const int bottomTop = height - kFrameInset - kBottomBandHeight;
  for (const auto& [place, rows] :
       {std::pair{QRect(kFrameInset, kFrameInset, bandWidth, kTopBandHeight), kTopBandRows},
        std::pair{QRect(kFrameInset, middleTop, bandWidth, bottomTop - middleTop), kMiddleBandRows},
        std::pair{QRect(kFrameInset, bottomTop, bandWidth, kBottomBandHeight), kBottomBandRows}}) {
    DrawSkinBand(painter, frame, place, rows.first, rows.count);
  }
  if (GetProp(window, kPropFlags) != kRoleMessageBox) return;
  if (const std::intptr_t icon = GetProp(window, kPropMessageBox); icon != 0) {
    const Image sprite = LoadImageFromMemory(assets::MessageBoxIcons(), true, false);
    DrawImagePart(painter, sprite, kIconPlace, QRect(IconCellLeft(icon), 0, kIconPlace.width(), kIconPlace.height()));
  }
}

// The box's resize routine: keeps the text buttons at the bottom right.
void PlaceButtons(Hwnd window, int width, int height) {
  for (ElementHandle handle = FindElement(window, 0, 0, kKindTextElement, true); handle != 0;
       handle = FindElement(window, 0, handle, kKindTextElement, true)) {
    ExElement* button = FindElementByHandle(handle);
    if (const std::optional<ButtonTag> tag = ParseTag(button->Tag())) {
      button->Move(width - tag->position * kButtonPitch - kPlacedButtonRight, height - kButtonRise);
    }
  }
}

HostOptions LookOf(const MessageBoxOptions& options, Hwnd owner) {
  HostOptions look;
  look.styleFlags = options.styleFlags;
  if (options.ownLook) {
    if (options.backgroundImage) look.backgroundImage = std::span<const std::uint8_t>(*options.backgroundImage);
    look.backgroundColour = options.backgroundColour;
    look.layeredAlpha = options.layeredAlpha;
    look.imageMode = options.imageMode;
    look.frameStyle = options.frameStyle;
    look.resizable = false;
    look.gloss = options.gloss;
    look.blur = options.blur.value_or(options.layeredAlpha.has_value() && Framework::Globals().osMajorVersion > 5);
    look.nineSliceMargins = options.nineSliceMargins;
  } else if (ExHostWindow* ownerHost = HostOf(owner)) {
    // The owner's skin, borrowed from its host.
    look.layeredAlpha = ownerHost->LayeredAlpha();
    look.imageMode = ownerHost->ImageMode();
    look.nineSliceMargins = ownerHost->NineSliceMargins();
    const FrameStyle frameStyle = ownerHost->FrameStyle();
    look.frameStyle = frameStyle == FrameStyle::kNone ? FrameStyle::kRounded : frameStyle;
    look.presentOption = ownerHost->PresentOption() != 0 ? 1 : 0;
    look.blur = ownerHost->Blur();
    look.resizable = false;
    look.dragAnywhere = true;
    look.gloss = true;
    look.skinSource = owner;
  } else {
    look.backgroundColour = kDefaultLookColour;
    look.layeredAlpha = kDefaultLookAlpha;
  }
  return look;
}

// The text's size laid out as the box's label lays it out, without a width limit.
QSize MeasureMessage(const std::u16string& text) {
  StringFormat format;
  format.flags = Label::kWrapFlags;
  format.trimming = kTrimmingNone;
  const QFont font = Framework::DefaultFont();
  const QRectF bounds =
      MeasureTextBounds(text, font, format, 0, static_cast<int>(text.size()), QRectF()).value_or(QRectF());
  return QSize(static_cast<int>(bounds.width()), static_cast<int>(bounds.height()));
}

// The buttons from position 1 (the rightmost) on, each tagged "box|code|position", adopted by the box's host.
std::vector<ElementHandle> CreateButtons(ExHostWindow& host, int width, int height, const MessageBoxOptions& options) {
  const Hwnd box = host.Window();
  const std::vector<int>& codes = SetCodes(options.buttons);
  std::vector<std::string> captions;
  if (options.captions) {
    captions = *options.captions;
  } else {
    for (const int code : codes) captions.push_back(Gbk(kCaptions[code]));
  }
  std::vector<ElementHandle> buttons;
  for (int position = 1; position <= static_cast<int>(captions.size()); ++position) {
    TextElement* button = nullptr;
    if (options.glintButtons) {
      button = &host.Adopt(std::make_unique<GlintButton>());
    } else {
      button = &host.Adopt(std::make_unique<TextButton>());
    }
    TextElementOptions hidden;
    hidden.visible = false;
    button->Create(box, width - position * kButtonPitch - 8, height - kButtonRise, kButtonWidth,
                   options.glintButtons ? 26 : 24, captions[position - 1], hidden);
    const std::string code =
        position <= static_cast<int>(codes.size()) ? NumberToText(codes[position - 1]) : std::string();
    button->Tag(JoinText(BoxReference(box), "|", code, "|", NumberToText(position)));
    if (!options.glintButtons) button->OffsetY(-1);
    button->Visible(true);
    buttons.push_back(button->Handle());
  }
  return buttons;
}

}  // namespace

int ShowMessageBox(Hwnd owner, const std::string& text, const MessageBoxOptions& options) {
  if (!IsWindow(owner)) owner = 0;
  int result = kResultCancel;

  const Reference reference = ReferenceOf(owner, options.centreOnOwner);
  int width = kBoxWidth;
  int height = kBoxHeight;
  int left = Centre(reference.left, reference.right, width);
  int top = Centre(reference.top, reference.bottom, height);
  const bool withIcon = options.icon != kIconNone;
  QRect textRect(withIcon ? 85 : 30, 43, kBoxWidth - (withIcon ? 120 : 60), kBoxHeight - 100);
  const int marginX = width - textRect.width();
  const int marginY = height - textRect.height();

  PopupWindow popup({.owner = owner,
                     .title = options.title.value_or(Gbk("提示：")),
                     .bounds = QRect(left, top, width, height),
                     .transient = false,
                     .role = kRoleMessageBox,
                     .look = LookOf(options, owner),
                     .paintSkin = PaintBoxSkin,
                     .prepare = [&options](Hwnd window) { SetProp(window, kPropMessageBox, options.icon); }});
  if (!popup.Opened()) return result;
  const Hwnd box = popup.Window();
  ExHostWindow& host = popup.Host();
  host.SetOnResize(PlaceButtons);
  host.SetOnClick(
      [&result, boxReference = BoxReference(box)](Hwnd window, ElementHandle element, WParam, LParam, int kind) {
        if (kind != kKindTextElement && kind != kKindGlintButton) return;
        if (ExElement* button = FindElementByHandle(element)) {
          // Only a button of this box, carrying a code, sets its result.
          const std::optional<ButtonTag> tag = ParseTag(button->Tag());
          if (tag && tag->box == boxReference && tag->code) result = *tag->code;
        }
        PostMessage(window, WM_CLOSE, 0, 0);
      });

  const std::u16string wide = ToWide(text);
  const QSize measured = MeasureMessage(wide);
  if (measured.width() > textRect.width()) {
    width = measured.width() + marginX;
    left = Centre(reference.left, reference.right, width);
    MoveWindow(box, left, top, width, height);
    textRect.setWidth(measured.width() + 10);
  }
  if (measured.height() > textRect.height()) {
    height = measured.height() + marginY;
    top = Centre(reference.top, reference.bottom, height);
    MoveWindow(box, left, top, width, height);
    textRect.setHeight(measured.height() + 5);
  }
  if (measured.height() < 30) textRect.translate(0, 4);

  const std::vector<ElementHandle> buttons = CreateButtons(host, width, height, options);
  if (options.defaultButton >= 1 && options.defaultButton <= static_cast<int>(buttons.size())) {
    host.SetFocus(buttons[options.defaultButton - 1], false);
  }

  LabelOptions wrapped;
  wrapped.wordWrap = true;
  wrapped.alignment = kAlignNear;
  host.Adopt(std::make_unique<Label>())
      .Create(box, textRect.x(), textRect.y(), textRect.width(), textRect.height(), text, wrapped);

  if (options.onCreated) options.onCreated(box, width, height);
  if (options.icon != kIconNone && options.beep) MessageBeep(static_cast<unsigned>(options.icon));
  if (options.closeAnimation) host.CloseAnimation(*options.closeAnimation);
  host.Show(options.showEffect);
  popup.Run();
  return result;
}

}  // namespace qingli::ui
