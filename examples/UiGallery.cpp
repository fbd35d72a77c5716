// ui-gallery: a window of the framework for trying it by hand and for screenshots. It shows the caption-button
// looks, text in the framework's fonts and a clock driven by a window timer; a click (or --modal) opens a modal
// framework window that Escape or a click closes.
//
//   ui-gallery [--modal] [--quit-after MILLISECONDS]

#include <QPainter>
#include <QString>

#include <cstring>
#include <string>

#include "common/Gbk.h"
#include "common/Text.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/Graphics.h"
#include "ui/platform/Platform.h"
#include "ui/platform/SystemServices.h"

namespace {

using namespace qingli;
using namespace qingli::platform;
using namespace qingli::ui;

constexpr std::uintptr_t kClockTimer = 1;
constexpr std::uintptr_t kQuitTimer = 2;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void DrawText(QPainter& painter, const char* face, float size, int style, QColor colour, QRectF rect,
              const char* utf8, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  if (const auto font = MakeFont(Gbk(face), size, style)) painter.setFont(*font);
  painter.setPen(colour);
  painter.drawText(rect, flags, Text(utf8));
}

// The gallery's main window: a gradient skin, the caption looks, a few texts and the running clock.
void PaintMain(Hwnd window, int ticks) {
  const Rect client = GetClientRect(window);
  QImage surface = MakeSurface(client.width, client.height);
  QPainter painter;
  BeginSurfacePainting(painter, surface);

  QLinearGradient skin(0, 0, 0, client.height);
  skin.setColorAt(0, QColor(0x2f, 0x6f, 0x8f));
  skin.setColorAt(1, QColor(0x7f, 0xb8, 0xa8));
  painter.fillRect(QRect(0, 0, client.width, client.height), skin);
  painter.setPen(QColor(255, 255, 255, 90));
  painter.drawRect(QRectF(0.5, 0.5, client.width - 1, client.height - 1));

  DrawText(painter, "微软雅黑", 14, 0, Qt::white, QRectF(12, 6, 300, 22), "ui-gallery  ·  青砾资源社区的界面框架");
  // Close, maximize and minimize in their normal looks, as a caption shows them.
  const Image& strip = Framework::Globals().captionImage;
  DrawImagePart(painter, strip, QRect(client.width - 44, 6, 39, 19), QRect(0, 2, 39, 19));
  DrawImagePart(painter, strip, QRect(client.width - 72, 6, 28, 19), QRect(120, 2, 28, 19));
  DrawImagePart(painter, strip, QRect(client.width - 100, 6, 28, 19), QRect(294, 2, 28, 19));

  // Every look of the strip, one row per look.
  for (int row = 0; row < 3; ++row) {
    const int offsets[] = {0, 120, 207, 294, 381, 468, 555, 642};
    for (int i = 0; i < 8; ++i) {
      const int width = i == 0 ? 39 : 28;
      const int source = offsets[i] + row * (width + 1);
      DrawImagePart(painter, strip, QRect(20 + i * 44, 50 + row * 26, width, 19), QRect(source, 2, width, 19));
    }
  }

  DrawText(painter, "宋体", 12, 0, Qt::white, QRectF(20, 140, 440, 18), "宋体 12：点击窗口打开一个模态窗口。");
  DrawText(painter, "微软雅黑", 18, kFontBold, QColor(255, 250, 220), QRectF(20, 164, 440, 28),
           "微软雅黑 18 粗体：青砾币 ¥ 2026");
  const std::string clock = "计时器：" + std::to_string(ticks / 10) + "." + std::to_string(ticks % 10) + " 秒";
  DrawText(painter, "微软雅黑", 16, 0, Qt::white, QRectF(20, 204, 440, 26), clock.c_str());
  painter.end();
  PresentImage(window, surface, client);
}

void PaintModal(Hwnd window) {
  const Rect client = GetClientRect(window);
  QImage surface = MakeSurface(client.width, client.height);
  QPainter painter;
  BeginSurfacePainting(painter, surface);
  painter.setBrush(QColor(255, 255, 255, 245));
  painter.setPen(QColor(0x2f, 0x6f, 0x8f));
  painter.drawRoundedRect(QRectF(0.5, 0.5, client.width - 1, client.height - 1), 6, 6);
  DrawText(painter, "微软雅黑", 15, kFontBold, QColor(0x2f, 0x6f, 0x8f), QRectF(0, 20, client.width, 24), "模态窗口",
           Qt::AlignCenter);
  DrawText(painter, "宋体", 12, 0, QColor(60, 60, 60), QRectF(0, 60, client.width, 40),
           "主窗口的点击被丢弃，计时器照常。\n按 Esc 或点击这里关闭。", Qt::AlignCenter);
  painter.end();
  PresentImage(window, surface, client);
}

void OpenModal(Hwnd owner) {
  const Rect ownerRect = GetWindowRect(owner);
  const Hwnd modal = CreateFrameworkWindow({.parent = owner,
                                           .title = Gbk("模态窗口"),
                                           .x = ownerRect.x + (ownerRect.width - 260) / 2,
                                           .y = ownerRect.y + 90,
                                           .width = 260,
                                           .height = 120});
  SetProp(modal, kPropFlags, kRoleMessageBox);
  SetWindowProc(modal, [](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    if (PopupHook(window, message, wParam, lParam) != -1) return 0;
    if (message == WM_LBUTTONUP) PostMessage(window, WM_CLOSE, 0, 0);
    return DefWindowProc(window, message, wParam, lParam);
  });
  ShowWindow(modal, SW_SHOWNORMAL);
  PaintModal(modal);
  ui::RunModalLoop(modal);
}

}  // namespace

int main(int argc, char** argv) {
  bool modalAtStart = false;
  int quitAfter = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modal") == 0) modalAtStart = true;
    if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atoi(argv[++i]);
  }

  Platform platform(argc, argv);
  Framework framework;

  int ticks = 0;
  const Hwnd main = CreateFrameworkWindow({.title = Gbk("ui-gallery"), .width = 480, .height = 250});
  SetWindowProc(main, [&](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    switch (message) {
      case WM_TIMER:
        if (wParam == kQuitTimer) PostQuitMessage(0);
        if (wParam == kClockTimer) PaintMain(window, ++ticks);
        return 0;
      case WM_LBUTTONUP:
        OpenModal(window);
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
  ShowWindow(main, SW_SHOWNORMAL);
  PaintMain(main, 0);
  SetTimer(main, kClockTimer, 100);
  if (quitAfter > 0) SetTimer(main, kQuitTimer, static_cast<unsigned>(quitAfter));
  if (modalAtStart) PostMessage(main, WM_LBUTTONUP, 0, 0);
  return RunMessageLoop();
}
