/*
 * Builds the gallery's edit window: a framework window skinned by an ExHostWindow, four Edit
 * elements placed in it, and a change handler on each that prints the edit's name and text. The
 * constructor shows the host with a fade only after every edit exists. The destructor destroys the
 * edits in the reverse order of their creation, then the platform window.
 */
#include "examples/GalleryEdit.h"

#include <cstdio>
#include <string>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "ui/core/FrameworkWindow.h"

namespace qingli::gallery {

using namespace qingli::ui;

namespace {

// The handler captures the edit by reference and the name by pointer, so both must outlive it. The
// window's members and string literals do.
void PrintChanges(Edit& edit, const char* name) {
  edit.SetOnChange([&edit, name](ElementHandle, ElementHandle) {
    std::printf("%s: %s\n", name, GbkToUtf8(edit.Text()).c_str());
    std::fflush(stdout);
  });
}

}  // namespace

EditWindow::EditWindow() {
  window_ = CreateFrameworkWindow({.title = Gbk("ui-gallery  编辑框"), .width = 400, .height = 330});
  HostOptions options;
  options.backgroundImage = assets::BackgroundWhite();
  options.styleFlags = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose | HostStyle::kMinimize;
  options.layeredAlpha = 250;
  options.frameStyle = FrameStyle::kRounded;
  host_.Create(window_, options);

  single_.Create(window_, 20, 45, 360, 25, Gbk("单行编辑框：青砾资源社区 qingli 1.5"));
  password_.Create(window_, 20, 80, 175, 25, "qingli2026", {.mode = kEditPassword});
  number_.Create(window_, 205, 80, 175, 25, "100", {.mode = kEditInteger});
  std::string lines = Gbk("多行编辑框：回车换行，滚轮每格三行，右键菜单。");
  for (int i = 1; i <= 20; ++i) {
    lines += "\r\n" + Gbk("第 ") + std::to_string(i) + Gbk(" 行 ") + std::string(static_cast<std::size_t>(i * 3), 'x');
  }
  multi_.Create(window_, 20, 115, 360, 195, lines, {.multiLine = true});
  PrintChanges(single_, "single");
  PrintChanges(password_, "password");
  PrintChanges(number_, "integer");
  PrintChanges(multi_, "multi");
  host_.Show(ShowEffect::kFade, 300);
}

EditWindow::~EditWindow() {
  multi_.Destroy();
  number_.Destroy();
  password_.Destroy();
  single_.Destroy();
  // The platform window may already be gone, for instance when the user closed it, so it is
  // destroyed only if it still exists.
  if (platform::IsWindow(window_)) platform::DestroyWindow(window_);
}

}  // namespace qingli::gallery
