/*
 * Builds the gallery's list window: a framework window with the host's white skin, one List of
 * five columns filled with `rows` generated rows, and a double-click handler that prints the
 * current row's address. The constructor shows the host with a fade once the list is filled. The
 * destructor destroys the list before the platform window, because the handler refers to the list
 * through `this`.
 */
#include "examples/GalleryList.h"

#include <cstdio>
#include <string>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/Messages.h"

namespace qingli::gallery {

using namespace qingli::ui;

ListWindow::ListWindow(int rows) {
  window_ = CreateFrameworkWindow({.title = Gbk("ui-gallery  资源列表"), .width = 494, .height = 320});
  HostOptions options;
  options.backgroundImage = assets::BackgroundWhite();
  options.styleFlags = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose | HostStyle::kMinimize;
  options.layeredAlpha = 250;
  options.frameStyle = FrameStyle::kRounded;
  host_.Create(window_, options);

  ListOptions look;
  look.fontName = Gbk("微软雅黑");
  look.selectedTextColor = 0xFEFF0000u;
  list_.Create(window_, 14, 45, 465, 255, look);
  list_.Alpha(230);
  const int widths[] = {100, 130, 70, 350, 0};
  const char* headers[] = {"资源名称", "发布者", "价格", "资源简介", "地址"};
  // Each column takes its header and width from the same index of the two arrays; the address
  // column is given width 0.
  for (int i = 0; i < 5; ++i) list_.AddColumn(0, Gbk(headers[i]), widths[i]);
  const char* kinds[] = {"编程源码", "软件工具", "推广信息"};
  for (int i = 1; i <= rows; ++i) {
    // The row text cycles through the kinds by i % 3: row 1 is 软件工具 1, row 2 is 推广信息 2, row 3 is
    // 编程源码 3. Cells 2 to 5 follow, so the row's own text fills column 1. Odd rows get 青砾 and even
    // rows get 小明, and the price is i % 20, so row 20 shows 0.
    const int row = list_.AddRow({.text = Gbk(kinds[i % 3]) + " " + std::to_string(i), .textColor = 0xFE333333u});
    list_.SetCellText(row, 2, Gbk(i % 2 ? "青砾" : "小明"));
    list_.SetCellText(row, 3, std::to_string(i % 20));
    list_.SetCellText(row, 4, Gbk("第 ") + std::to_string(i) + Gbk(" 条资源的简介，双击打开它的地址"));
    list_.SetCellText(row, 5, "https://example.org/resource/" + std::to_string(i));
  }
  list_.AddEventHandler(platform::WM_LBUTTONDBLCLK, EventHandler([this](ElementHandle, std::uint32_t, WParam, LParam) {
                          const int row = list_.CurrentRow();
                          // Only a nonzero current row is printed, together with its fifth cell,
                          // the address.
                          if (row == 0) return;
                          std::printf("open: row %d %s\n", row, list_.GetCellText(row, 5).c_str());
                          std::fflush(stdout);
                        }));
  host_.Show(ShowEffect::kFade, 300);
}

ListWindow::~ListWindow() {
  list_.Destroy();
  if (platform::IsWindow(window_)) platform::DestroyWindow(window_);
}

}  // namespace qingli::gallery
