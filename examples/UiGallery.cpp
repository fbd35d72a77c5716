// ui-gallery: the framework for trying it by hand and for screenshots. A host window with the client's main-window
// skin (the white background picture, layered alpha 250, rounded frame, shadow, close and minimize buttons) shows
// elements drawn by the primitives, a row of text and glint buttons (Alt with the underlined letter clicks them;
// the last one has the keyboard focus, so its glint runs), two glass buttons like the main window's action
// buttons (a click checks one and unchecks the other) and a clock driven by a window timer; a click (or --modal)
// opens a modal framework window that Escape or a click closes; --brown-after puts on the dark brown skin.
// A vertical scroll bar at the right edge and a horizontal one beside the glass buttons print their positions;
// --list opens a second window with the client's resource list of 3,000 rows. A right click opens a popup menu
// (a check mark that its entry toggles, a separator, a sub-menu, a disabled entry); the gallery prints each
// command it receives. A loading animation (a GIF picture) plays at the clock's right end.
// --edit opens a window with single-line, password, integer and multi-line edits.
//
//   ui-gallery [--modal] [--list] [--edit] [--quit-after MILLISECONDS] [--brown-after MILLISECONDS]

#include <QBuffer>
#include <QPainter>

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "examples/GalleryEdit.h"
#include "examples/GalleryElements.h"
#include "examples/GalleryList.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/button/Button.h"
#include "ui/elements/button/GlintButton.h"
#include "ui/elements/button/TextButton.h"
#include "ui/elements/menu/PopupMenu.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/elements/picture/Picture.h"
#include "ui/elements/scrollbar/ScrollBar.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"

namespace {

using namespace qingli;
using namespace qingli::platform;
using namespace qingli::ui;
using gallery::PaintedElement;

constexpr std::uintptr_t kClockTimer = 1;
constexpr std::uintptr_t kQuitTimer = 2;
constexpr std::uintptr_t kReskinTimer = 3;
constexpr std::uint32_t kOpenModal = WM_USER + 1;
constexpr std::uint32_t kOpenMenu = WM_USER + 2;

QFont Font(const char* face, float size, int style = 0) { return MakeFont(Gbk(face), size, style).value_or(QFont()); }

StringFormat Centred() {
  StringFormat format;
  format.flags = kFormatNoWrap;
  format.align = kAlignCenter;
  format.lineAlign = kAlignCenter;
  format.hotkeyPrefix = kHotkeyShow;
  return format;
}

void Text(QPainter& painter, const QRectF& rect, const char* utf8, std::uint32_t argb, int effect, float size = 14,
          int style = 0) {
  DrawTextWithEffect(painter, rect, ToWide(Gbk(utf8)), Font("微软雅黑", size, style), argb, Centred(), effect);
}

// A 16 x 16 icon for the buttons: a green disc with a white tick, as PNG bytes.
std::vector<std::uint8_t> TickIcon() {
  QImage icon = MakeSurface(16, 16);
  QPainter painter;
  BeginSurfacePainting(painter, icon);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3C, 0x9A, 0x4A));
  painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "PNG");
  return {png.begin(), png.end()};
}

// The gallery's elements, in the order they are created.
struct Gallery {
  PaintedElement heading{
      [](QPainter& p, const QRectF& r) { Text(p, r, "青砾资源社区 · 界面框架", ToArgb(0x6F5A2F), 3, 20, kFontBold); }};
  PaintedElement roundFill{[](QPainter& p, const QRectF& r) {
    FillRoundRect(p, r.adjusted(0, 0, -1, -1), 8, ToArgb(0x2F7AB0, 235));
    DrawRoundRectOutline(p, r.adjusted(0, 0, -1, -1), 8, ToArgb(0x18446B));
    Text(p, r, "圆角填充(&R)", ToArgb(0xFFFFFF), 3);
  }};
  PaintedElement gradient{[](QPainter& p, const QRectF& r) {
    FillGradientRect(p, r, ToArgb(0xA8B87F), ToArgb(0x8F6F2F));
    DrawBorder(p, r, kBorderRaised);
    Text(p, r, "渐变与凸起边框", ToArgb(0xFFFFFF), 4);
  }};
  PaintedElement sunken{[](QPainter& p, const QRectF& r) {
    FillRoundRect(p, r, 3, ToArgb(0xFFFFFF, 200));
    DrawBorder(p, r, kBorderSunken);
    Text(p, r, "凹陷边框", ToArgb(0x333333), 0);
  }};
  PaintedElement dashed{[](QPainter& p, const QRectF& r) {
    DrawBorder(p, r, kBorderDashed);
    Text(p, r, "虚线边框", ToArgb(0x333333), 3);
  }};
  PaintedElement glint{[](QPainter& p, const QRectF& r) {
    FillRoundRect(p, r.adjusted(0, 0, -1, -1), 6, ToArgb(0x8F6F2F, 230));
    p.save();
    p.setClipPath(RoundRectPath(r, 6));
    DrawGlintSpot(p, static_cast<float>(r.width() * 0.3), 0);
    p.restore();
    Text(p, r, "闪光按钮", ToArgb(0xFFFFFF), 3);
  }};
  TextButton ok;
  TextButton cancel;
  GlintButton retry;
  GlintButton glinting;
  Button transfer;
  Button submit;
  PaintedElement clock{[](QPainter&, const QRectF&) {}};
  Picture loading;  // an animated GIF, at the clock's right end
  ScrollBar vertical;
  ScrollBar horizontal;
  int ticks = 0;

  void Create(Hwnd window) {
    heading.Create(window, QRectF(20, 44, 454, 40), kKindLabel);
    roundFill.Create(window, QRectF(30, 100, 200, 44), kKindTextElement);
    gradient.Create(window, QRectF(264, 100, 200, 44), kKindTextElement);
    sunken.Create(window, QRectF(30, 164, 200, 44), kKindTextElement);
    dashed.Create(window, QRectF(264, 164, 200, 44), kKindTextElement);
    glint.Create(window, QRectF(30, 228, 434, 44), kKindGlintButton);
    ok.Create(window, 30, 292, 100, 28, Gbk("确定(&O)"));
    ok.Icon(TickIcon());
    ok.IconGap(4);
    cancel.Create(window, 141, 292, 100, 28, Gbk("取消(&C)"));
    retry.Create(window, 253, 293, 100, 26, Gbk("模态(&M)"));
    glinting.Create(window, 364, 293, 100, 26, Gbk("闪光(&G)"));
    HostOf(window)->SetFocus(glinting.Handle(), true);
    // Each button says when it is clicked (for trying it by hand, and for the tests that click it for real);
    // the modal one opens the modal window.
    for (TextElement* button : std::initializer_list<TextElement*>{&ok, &cancel, &retry, &glinting}) {
      button->AddEventHandler(EXM_CLICK, EventHandler([button](ElementHandle, std::uint32_t, WParam, LParam) {
                                std::printf("click: %s\n", GbkToUtf8(button->Text()).c_str());
                                std::fflush(stdout);
                              }));
    }
    retry.AddEventHandler(EXM_CLICK, EventHandler([window](ElementHandle, std::uint32_t, WParam, LParam) {
                            std::printf("click: %s\n", "模态(&M)");
                            std::fflush(stdout);
                            PostMessage(window, kOpenModal, 0, 0);
                          }));
    // The glass buttons keep clear of (250, 360), where the input check drags the window by its background.
    const std::pair<Button*, std::span<const std::uint8_t>> glass[] = {{&transfer, assets::IconTransfer()},
                                                                       {&submit, assets::IconSubmit()}};
    transfer.Create(window, 30, 345, 100, 30, Gbk("转账(&T)"));
    submit.Create(window, 141, 345, 100, 30, Gbk("投稿(&S)"));
    for (const auto& [button, icon] : glass) {
      button->Icon(WithPngSignature(icon));
      button->IconGap(5);
      button->AddEventHandler(EXM_CLICK, EventHandler([this, button](ElementHandle, std::uint32_t, WParam, LParam) {
                                transfer.Checked(button == &transfer);
                                submit.Checked(button == &submit);
                              }));
    }
    transfer.Checked(true);
    clock.Create(window, QRectF(30, 400, 434, 30), kKindLabel);
    loading.Create(window, QRectF(440, 403, 24, 24), assets::LoadingAnimation());
    // Two compact scroll bars (they show their arrows and track under the pointer); each says where it is.
    vertical.Create(window, 478, 100, 10, 220, {.maximum = 500, .step = 16, .orientation = kScrollVertical});
    horizontal.Create(window, 264, 355, 200, 10, {.maximum = 100, .step = 5});
    for (const auto& [bar, name] : {std::pair{&vertical, "vertical"}, std::pair{&horizontal, "horizontal"}}) {
      bar->SetOnScroll([name](ElementHandle, int position) {
        std::printf("scroll: %s %d\n", name, position);
        std::fflush(stdout);
      });
    }
    Tick();
  }

  void Tick() {
    const std::string text = "计时器：" + std::to_string(ticks / 10) + "." + std::to_string(ticks % 10) + " 秒";
    clock.SetPainter([text](QPainter& p, const QRectF& r) { Text(p, r, text.c_str(), ToArgb(0x333333), 3, 16); });
    ++ticks;
  }
};

// The framework's message box over the gallery: Escape, 确认 or the close button closes it.
void OpenModal(Hwnd owner) {
  MessageBoxOptions options;
  options.title = Gbk("模态窗口");
  options.icon = kIconInformation;
  ShowMessageBox(owner, Gbk("主窗口的点击被丢弃，计时器照常。\r\n按 Esc 或“确认”关闭。"), options);
}

// The right-click menu's commands.
constexpr int kMenuCopy = 101;
constexpr int kMenuWrap = 102;
constexpr int kMenuSmall = 111;
constexpr int kMenuLarge = 112;

struct GalleryMenu {
  PopupMenu sizes;
  PopupMenu menu;

  GalleryMenu() {
    sizes.AddItem(Gbk("小字号(&S)"), {.command = kMenuSmall});
    sizes.AddItem(Gbk("大字号(&L)"), {.command = kMenuLarge});
    menu.AddItem(Gbk("复制(&C)"), {.command = kMenuCopy});
    menu.AddItem(Gbk("自动换行(&W)"), {.state = kMenuItemChecked, .command = kMenuWrap});
    menu.AddItem("", {.kind = MenuItemKind::kSeparator});
    menu.AddItem(Gbk("字号(&F)"), {.kind = MenuItemKind::kSubMenu, .subMenu = &sizes});
    menu.AddItem(Gbk("不可用的项"), {.state = kMenuItemDisabled, .command = 199});
  }

  void OnCommand(int id) {
    std::printf("menu: %d\n", id);
    std::fflush(stdout);
    if (id == kMenuWrap) menu.ItemState(2, menu.ItemState(2) == kMenuItemChecked ? kMenuItemEnabled : kMenuItemChecked);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool modalAtStart = false;
  int quitAfter = 0;
  int brownAfter = 0;
  bool withList = false;
  bool withEdits = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modal") == 0) modalAtStart = true;
    if (std::strcmp(argv[i], "--list") == 0) withList = true;
    if (std::strcmp(argv[i], "--edit") == 0) withEdits = true;
    if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--brown-after") == 0 && i + 1 < argc) brownAfter = std::atoi(argv[++i]);
  }

  Platform platform(argc, argv);
  Framework framework;

  const Hwnd main = CreateFrameworkWindow({.title = Gbk("ui-gallery  青砾资源社区"), .width = 494, .height = 441});
  GalleryMenu galleryMenu;
  // The window's own procedure, which the host hands on what it does not keep.
  SetWindowProc(main, [&galleryMenu](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    switch (message) {
      case kOpenModal:
        OpenModal(window);
        return 0;
      case kOpenMenu:
        galleryMenu.menu.Popup(window);
        return 0;
      case WM_COMMAND:
        galleryMenu.OnCommand(static_cast<int>(wParam));
        return 0;
      case WM_KEYDOWN:
        if (wParam == static_cast<WParam>(VK_ESCAPE)) PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProc(window, message, wParam, lParam);
    }
  });

  ExHostWindow host;
  HostOptions options;
  options.backgroundImage = assets::BackgroundWhite();
  options.styleFlags = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose | HostStyle::kMinimize;
  options.layeredAlpha = 250;
  options.frameStyle = FrameStyle::kRounded;
  host.Create(main, options);
  host.CloseAnimation(CloseEffect::kGrowThenShrink);
  host.SetOnRightUp([](Hwnd window, ElementHandle, WParam, LParam, int) { PostMessage(window, kOpenMenu, 0, 0); });

  Gallery gallery;
  gallery.Create(main);
  host.Show(ShowEffect::kFade, 300);

  SetTimer(main, kClockTimer, 100, [&](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { gallery.Tick(); });
  if (quitAfter > 0) {
    SetTimer(main, kQuitTimer, static_cast<unsigned>(quitAfter),
             [](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { PostQuitMessage(0); });
  }
  if (brownAfter > 0) {
    SetTimer(main, kReskinTimer, static_cast<unsigned>(brownAfter),
             [&host](Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
               KillTimer(window, kReskinTimer);
               host.SetBackground(assets::BackgroundBrown(), std::nullopt, 0);
             });
  }
  if (modalAtStart) PostMessage(main, kOpenModal, 0, 0);
  std::unique_ptr<gallery::ListWindow> listWindow;
  if (withList) listWindow = std::make_unique<gallery::ListWindow>(3000);
  std::unique_ptr<gallery::EditWindow> editWindow;
  if (withEdits) editWindow = std::make_unique<gallery::EditWindow>();
  return RunMessageLoop();
}
