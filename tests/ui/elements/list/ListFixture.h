// A framework window with a list on it, configured as the client's resource list: 465 x 255, five columns
// (100, 130, 70, 350, 0), 微软雅黑, and helpers that drive it with the window's own mouse messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"
#include "ui/platform/Input.h"

namespace qingli::ui {

class ListTest : public ::testing::Test {
 protected:
  static constexpr int kX = 20;
  static constexpr int kY = 30;
  static constexpr int kW = 465;
  static constexpr int kH = 255;
  // The host's background colour (0x00BBGGRR): the list's hover and selected fills are made from it.
  static constexpr std::uint32_t kSkin = 0xC06030;

  void SetUp() override {
    window = CreateFrameworkWindow({.x = 100, .y = 100, .width = 520, .height = 320});
    HostOptions options;
    options.backgroundColour = kSkin;
    options.styleFlags = HostStyle::kNone;
    options.frameStyle = FrameStyle::kSquare;
    ASSERT_EQ(host.Create(window, options), 1);
    host.DragAnywhere(false);
    platform::ShowWindow(window, platform::SW_SHOW);
  }
  void TearDown() override {
    list.Destroy();
    if (platform::IsWindow(window)) platform::DestroyWindow(window);
  }

  // The client's list: five columns, `rows` rows of five cells.
  void MakeClientList(int rows, ListOptions options = {}) {
    options.fontName = Gbk("微软雅黑");
    options.selectedTextColor = 0xFEFF0000u;
    ASSERT_NE(list.Create(window, kX, kY, kW, kH, options), ElementHandle());
    list.Alpha(230);
    const int widths[] = {100, 130, 70, 350, 0};
    const char* headers[] = {"资源名称", "发布者", "价格", "简介", "地址"};
    for (int i = 0; i < 5; ++i) list.AddColumn(0, Gbk(headers[i]), widths[i]);
    AddRows(rows);
  }
  void AddRows(int rows) {
    for (int i = 1; i <= rows; ++i) {
      const int row = list.AddRow({.text = "row " + std::to_string(i), .textColor = 0xFE333333u});
      list.SetCellText(row, 2, "publisher " + std::to_string(i));
      list.SetCellText(row, 3, std::to_string(i % 7));
      list.SetCellText(row, 4, "about " + std::to_string(i));
      list.SetCellText(row, 5, "http://example.org/" + std::to_string(i));
    }
    testing::PumpPosted();  // the posted scroll-bar update
  }

  void Mouse(std::uint32_t message, int x, int y, platform::WParam keys = 0) {
    platform::SendMessage(window, message, keys, platform::MakeLParam(x, y));
  }
  // The window point over the middle of a visible row, `dx` from the rows' left edge.
  QPoint RowPoint(int row, int dx = 40) const {
    const QRectF& area = list.RowsArea();
    const int y =
        kY + static_cast<int>(area.y()) + (row - 1) * list.RowHeight() + list.ScrollY() + list.RowHeight() / 2;
    return {kX + static_cast<int>(area.x()) + dx, y};
  }
  void Click(int row, platform::WParam keys = 0, int dx = 40) {
    const QPoint at = RowPoint(row, dx);
    Mouse(platform::WM_LBUTTONDOWN, at.x(), at.y(), keys | platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, at.x(), at.y(), keys);
  }
  void MoveTo(int row, int dx = 40) {
    const QPoint at = RowPoint(row, dx);
    Mouse(platform::WM_MOUSEMOVE, at.x(), at.y());
  }
  void Wheel(int notches) {
    // The wheel goes to the focus; its position is in screen pixels, and the list only reads the delta.
    host.SetFocus(list.Handle(), false);
    platform::SendMessage(window, platform::WM_MOUSEWHEEL, static_cast<platform::WParam>((notches * 120) << 16),
                          platform::MakeLParam(0, 0));
  }
  // The list's own pixel, in its coordinates.
  QColor Pixel(int x, int y) const { return const_cast<List&>(list).Bitmap().pixelColor(x, y); }
  QColor RowPixel(int row, int dx = 3) const {
    const QPoint at = RowPoint(row, dx);
    return Pixel(at.x() - kX, at.y() - kY);
  }
  std::vector<int> States() {
    std::vector<int> states;
    for (int row = 1; row <= list.RowCount(); ++row) states.push_back(list.RowState(row));
    return states;
  }

  ExHostWindow host;
  platform::Hwnd window = 0;
  List list;
};

}  // namespace qingli::ui
