#include "app/StartPage.h"

#include "app/BackgroundChooser.h"
#include "app/Marquee.h"
#include "app/PageLook.h"
#include "assets/Assets.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/gfx/Images.h"

namespace qingli {

using namespace ui;
using namespace platform;

namespace {

// Between a button's icon and its caption.
constexpr int kIconGap = 5;

struct NavigationButton {
  int slot;
  const char* caption;
  int x, y, width, height;
  std::span<const std::uint8_t> (*icon)();
  IconLayout iconLayout;
  bool visible;
};

// The buttons in the order they are made, with their places (left, top, width, height) in the main window: the
// navigation row, then the personal page's two actions.
const NavigationButton kButtons[] = {
    {2, "编程源码", 15, 32, 55, 75, assets::IconProgramming, IconLayout::kIconAbove, true},
    {3, "软件工具", 81, 32, 55, 75, assets::IconTools, IconLayout::kIconAbove, true},
    {4, "活动线报", 147, 32, 55, 75, assets::IconNotices, IconLayout::kIconAbove, true},
    {5, "个人中心", 213, 32, 55, 75, assets::IconPersonal, IconLayout::kIconAbove, true},
    {1, "青砾社区", 279, 32, 55, 75, assets::IconCommunity, IconLayout::kIconAbove, true},
    {6, "转账", 25, 365, 100, 30, assets::IconTransfer, IconLayout::kIconLeft, false},
    {7, "投稿", 140, 365, 100, 30, assets::IconSubmit, IconLayout::kIconLeft, false},
};

struct TextLine {
  int slot;
  int x, y, width, height;
};
// The personal page's lines, and the announcement line (where its marquee starts).
const TextLine kTextLines[] = {{2, 20, 145, 150, 25}, {3, 20, 175, 150, 25}, {4, 32, 205, 512, 25}};
constexpr TextLine kAnnouncement{1, kMarqueeStart, 408, 512, 25};

// The community page is still to come: its button says so, over the main window.
void ShowCommunityNotice(Hwnd owner) {
  MessageBoxOptions box;
  box.title = Gbk("提示");
  box.icon = kIconInformation;
  ShowMessageBox(owner, Gbk("社区功能等待开发\r\n功能：\r\n发帖子+聊天功能\r\n"), box);
}

}  // namespace

void ComposeStartPage(AppState& state) {
  const Hwnd window = state.mainWindow;
  TextElementOptions font;
  font.fontName = Gbk(kPageFont);
  for (const NavigationButton& b : kButtons) {
    Button& button = state.Button(b.slot);
    font.visible = b.visible;
    button.Create(window, b.x, b.y, b.width, b.height, Gbk(b.caption), font);
    button.Icon(WithPngSignature(b.icon()));  // the embedded icons are kept without their PNG signature
    button.IconLayout(b.iconLayout);
    button.IconGap(kIconGap);
  }
  state.Button(1).OnClick([window] { ShowCommunityNotice(window); });
  CreateBackgroundChooser(state);
  LabelOptions hidden;
  hidden.fontName = Gbk(kPageFont);
  hidden.visible = false;
  for (const TextLine& line : kTextLines) {
    state.Label(line.slot).Create(window, line.x, line.y, line.width, line.height, Gbk("获取失败"), hidden);
  }
}

void CreateAnnouncement(AppState& state) {
  LabelOptions options;
  options.fontName = Gbk(kPageFont);
  const TextLine& line = kAnnouncement;
  state.Label(line.slot).Create(state.mainWindow, line.x, line.y, line.width, line.height,
                                JoinText(Gbk("公告："), state.announcement), options);
}

}  // namespace qingli
