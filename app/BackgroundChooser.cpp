#include "app/BackgroundChooser.h"

#include <cstdint>
#include <span>

#include "assets/Assets.h"
#include "common/Gbk.h"

namespace qingli {

using namespace ui;

namespace {

struct Background {
  const char* text;
  std::span<const std::uint8_t> (*picture)();
};
const Background kBackgrounds[] = {
    {"白色", assets::BackgroundWhite},
    {"棕色", assets::BackgroundBrown},
    {"绿色", assets::BackgroundGreen},
};
// The host cross-fades from the old picture to the new one.
constexpr int kCrossFade = 1;

}  // namespace

void CreateBackgroundChooser(AppState& state) {
  ComboBoxOptions options;
  for (const Background& background : kBackgrounds) options.items.push_back(Gbk(background.text));
  ComboBox& chooser = state.ComboBox(1);
  chooser.Create(state.mainWindow, 370, 70, 70, 25, options);
  chooser.Tooltip(Gbk("背景"), true);
  // However the list was dropped down (a press, or Space or Enter on the focused chooser), the choice shows at once.
  chooser.SetOnSelect([&state](int) { ApplyChosenBackground(state); });
}

void ApplyChosenBackground(AppState& state) {
  const int selected = state.ComboBox(1).Selected();
  if (selected < 1 || selected > static_cast<int>(std::size(kBackgrounds))) return;
  state.host.SetBackground(kBackgrounds[selected - 1].picture(), std::nullopt, kCrossFade);
}

}  // namespace qingli
