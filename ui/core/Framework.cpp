#include "ui/core/Framework.h"

#include <cassert>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "ui/core/Fonts.h"
#include "ui/core/FrameworkWindow.h"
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
  globals_.defaultFont = DefaultFont();
  globals_.defaultCursor = platform::IDC_ARROW;
  globals_.captionImage = LoadImageFromMemory(assets::CaptionStrip(), true, false);
  RegisterFrameworkClass();
  globals_.editContextMenu = EditContextMenuEntries();
}

Framework::~Framework() { current = nullptr; }

FrameworkGlobals& Framework::Globals() {
  assert(current != nullptr && "the Framework must be started");
  return *current;
}

void SetDefaultCursor(int cursorId) { Framework::Globals().defaultCursor = cursorId; }

}  // namespace qingli::ui
