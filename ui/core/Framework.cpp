#include "ui/core/Framework.h"

#include <QAccessible>

#include <cassert>
#include <cmath>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "ui/core/Accessibility.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/gfx/Fonts.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {
namespace {

FrameworkGlobals* current = nullptr;

// Cut, copy, paste, a separator and select all; the ids are the keys of their shortcuts (X, C, V, A).
std::vector<MenuEntry> EditContextMenuEntries() {
  return {{Gbk("剪切(&T)"), 88, 0},
          {Gbk("复制(&C)"), 67, 0},
          {Gbk("粘贴(&P)"), 86, 0},
          {"", 0, 1},
          {Gbk("全部选择(&A)"), 65, 0}};
}

}  // namespace

Framework::Framework() {
  assert(current == nullptr && "one Framework per process");
  current = &globals_;
  RegisterFontSubstitutions();
  globals_.defaultFont = ui::DefaultFont();
  globals_.defaultCursor = platform::IDC_ARROW;
  globals_.captionImage = LoadImageFromMemory(assets::CaptionStrip(), true, false);
  RegisterFrameworkClass();
  globals_.editContextMenu = EditContextMenuEntries();
  // Framework windows answer assistive technology with their element trees; Qt asks only when a tool listens.
  QAccessible::installFactory(AccessibleWindowFactory);
}

Framework::~Framework() {
  QAccessible::removeFactory(AccessibleWindowFactory);
  current = nullptr;
}

FrameworkGlobals& Framework::Globals() {
  assert(current != nullptr && "the Framework must be started");
  return *current;
}

QFont Framework::DefaultFont() { return Globals().defaultFont.value_or(QFont()); }

QFont Framework::RequestedFont(const std::optional<std::string>& gbkFamily, std::optional<float> pixels,
                               std::optional<int> style) {
  if (pixels && !(*pixels > 0.0f && std::isfinite(*pixels))) pixels.reset();
  if (!gbkFamily && !pixels && !style) return DefaultFont();
  const std::string family = gbkFamily.value_or(FontFaceName(DefaultFont()));
  return MakeFont(family, pixels.value_or(kDefaultFontPixels), style.value_or(0)).value_or(DefaultFont());
}

void SetDefaultCursor(int cursorId) { Framework::Globals().defaultCursor = cursorId; }

}  // namespace qingli::ui
