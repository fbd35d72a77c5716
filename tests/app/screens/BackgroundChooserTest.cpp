// The background chooser on a main window with the client's start skin, chosen from by real presses inside the
// drop-down's loop; the window's presented pixels show the picture once the host's cross-fade is over.
#include "app/BackgroundChooser.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "app/StartPage.h"
#include "assets/Assets.h"
#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "tests/ui/elements/menu/MenuScript.h"
#include "ui/elements/list/List.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli {
namespace {

using namespace ui;
using namespace platform;
using testing::MenuScript;

// A point of the window's calm lower area, where no element lies.
constexpr QPoint kProbe(250, 420);

std::vector<Hwnd> OpenDropDowns() {
  std::vector<Hwnd> found;
  for (const Hwnd window : AllWindows()) {
    if (GetProp(window, kPropFlags) == kRoleDropDown) found.push_back(window);
  }
  return found;
}

bool IsGreen(QColor colour) { return colour.green() > colour.red() + 30 && colour.green() > colour.blue() + 30; }

class BackgroundChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
    state.mainWindow = CreateFrameworkWindow(
        {.title = Gbk("青砾资源社区   1.5 beta  - 正式版"), .x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    HostOptions options;
    options.backgroundImage = assets::BackgroundWhite();
    options.styleFlags = HostStyle::kTitle;
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
    state.host.DragAnywhere(false);
    ShowWindow(state.mainWindow, SW_SHOW);
    ComposeStartPage(state);
    ProcessPendingMessages();
    white = Probe();
  }
  void TearDown() override {
    for (const Hwnd popup : OpenDropDowns()) DestroyWindow(popup);
    state.Release();
    SetWorkAreaForTesting(std::nullopt);
  }

  QColor Probe() const { return PresentedImage(state.mainWindow).pixelColor(kProbe); }

  // Opens the chooser, by a press or by a key, and clicks `row` of its list, or presses Escape for row 0.
  void Choose(int row, std::optional<int> key = std::nullopt) {
    MenuScript script;
    script.Until([] { return OpenDropDowns().size() == 1; }, "the drop-down");
    script.Do([row] {
      const Hwnd popup = OpenDropDowns()[0];
      if (row == 0) {
        SendMessage(popup, WM_KEYDOWN, VK_ESCAPE, 1);
        return;
      }
      auto* list = dynamic_cast<List*>(FindElementByHandle(HostOf(popup)->FirstTop()));
      const QPointF at(list->Bounds().center().x(),
                       list->Bounds().y() + list->RowsView().y() + (row - 0.5) * list->RowHeight());
      const LParam where = MakeLParam(static_cast<int>(at.x()), static_cast<int>(at.y()));
      SendMessage(popup, WM_MOUSEMOVE, 0, where);
      SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, where);
      SendMessage(popup, WM_LBUTTONUP, 0, where);
    });
    QTimer::singleShot(8000, [] {
      for (const Hwnd popup : OpenDropDowns()) DestroyWindow(popup);
    });
    script.Start();
    if (key) {
      state.host.SetFocus(state.ComboBox(1).Handle(), true);
      SendMessage(state.mainWindow, WM_KEYDOWN, static_cast<WParam>(*key), 1);
    } else {
      // The last choice's drop-down gone and its cross-fade over: a press of the chooser applies the choice again.
      testing::PumpUntil([&] { return OpenDropDowns().empty() && !state.host.Frozen(); }, 10000);
      const LParam at = MakeLParam(405, 82);
      SendMessage(state.mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessage(state.mainWindow, WM_LBUTTONUP, 0, at);
    }
    EXPECT_TRUE(testing::PumpUntil([&] { return script.Finished(); }, 1000));
  }

  AppState state;
  QColor white;
};

TEST_F(BackgroundChooserTest, TheChooserStandsBesideTheNavigationRowWithWhiteSelected) {
  ComboBox& chooser = state.ComboBox(1);
  ASSERT_TRUE(chooser.IsLive());
  EXPECT_EQ(chooser.Bounds(), QRectF(370, 70, 70, 25));
  EXPECT_EQ(chooser.ItemCount(), 3);
  EXPECT_EQ(GbkToUtf8(chooser.ItemText(1)) + GbkToUtf8(chooser.ItemText(2)) + GbkToUtf8(chooser.ItemText(3)),
            "白色棕色绿色");
  EXPECT_EQ(chooser.Selected(), 1);
  EXPECT_EQ(GbkToUtf8(chooser.Text()), "白色");
  // In the chain after the personal page's buttons and before its lines.
  EXPECT_EQ(state.Button(7).NextSibling(), chooser.Handle());
  EXPECT_EQ(chooser.NextSibling(), state.Label(2).Handle());
  EXPECT_FALSE(IsGreen(white)) << white.name().toStdString();
}

TEST_F(BackgroundChooserTest, GreenChangesTheBackgroundAndWhiteRestoresIt) {
  Choose(3);
  EXPECT_EQ(state.ComboBox(1).Selected(), 3);
  EXPECT_TRUE(testing::PumpUntil([&] { return IsGreen(Probe()); }, 2000)) << Probe().name().toStdString();

  // Closing without a choice keeps the selection, and the same picture comes again.
  Choose(0);
  EXPECT_EQ(state.ComboBox(1).Selected(), 3);
  testing::PumpFor(400);  // fixed: longer than a cross-fade, after which the picture must still be the same
  EXPECT_TRUE(IsGreen(Probe()));

  Choose(1);
  EXPECT_TRUE(testing::PumpUntil([&] { return Probe() == white; }, 2000)) << Probe().name().toStdString();
}

TEST_F(BackgroundChooserTest, AChoiceByKeyboardShowsAtOnce) {
  Choose(3, VK_SPACE);
  EXPECT_EQ(state.ComboBox(1).Selected(), 3);
  EXPECT_TRUE(testing::PumpUntil([&] { return IsGreen(Probe()); }, 2000)) << Probe().name().toStdString();
}

// The caption's title picks its colour from the skin under it: on every picture some of its pixels stand far from
// the picture's own.
TEST_F(BackgroundChooserTest, TheTitleStaysReadableOnEveryBackground) {
  const ExElement* title = FindElementByHandle(state.host.Caption().TitleHandle());
  ASSERT_NE(title, nullptr);
  const QRect area = title->Bounds().toRect();
  using Picture = std::span<const std::uint8_t> (*)();
  const Picture pictures[] = {assets::BackgroundWhite, assets::BackgroundBrown, assets::BackgroundGreen};
  for (const int row : {3, 2, 1}) {
    Choose(row);
    // The cross-fade's five steps of 50 ms: the host stays frozen until it has presented the new skin.
    testing::PumpUntil([&] { return !state.host.Frozen(); }, 10000);
    const std::span<const std::uint8_t> bytes = pictures[row - 1]();
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    int widest = 0;
    const auto readable = [&] {
      const QImage shown = PresentedImage(state.mainWindow);
      widest = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          widest = std::max(widest, std::abs(qGray(shown.pixel(x, y)) - qGray(picture.pixel(x, y))));
        }
      }
      return widest > 100;
    };
    EXPECT_TRUE(testing::PumpUntil(readable, 2000)) << "row " << row << ": " << widest;
  }
}

}  // namespace
}  // namespace qingli
