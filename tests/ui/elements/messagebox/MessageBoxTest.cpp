// The message box over a skinned main window, answered from within its modal loop (a timer of the main window,
// which keeps running while the box is open) by the messages real input produces.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include <atomic>
#include <functional>
#include <thread>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/core/CaptionButton.h"
#include "ui/elements/button/GlintButton.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/elements/text/TextElement.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Input.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

// Timer ids on the owner window: one polls for the open box, the other fails a box still open
// after five seconds.
constexpr std::uintptr_t kAnswerTimer = 7001;
constexpr std::uintptr_t kWatchdogTimer = 7002;
constexpr Rect kWorkArea{0, 0, 1920, 1040};
// With centreOnOwner, a 320 × 150 box lands at 100 + (494 - 320) / 2 = 187 and 100 + (441 - 150) /
// 2 = 245.
constexpr Rect kOwnerRect{100, 100, 494, 441};

// The open box: the window whose role is "message box", once it is shown and on top (its modal loop runs next).
Hwnd OpenBox() {
  for (const Hwnd window : AllWindows()) {
    // Requiring visible and topmost keeps the answer timer polling until the box is fully shown. A
    // box found before then might not yet take the input sent to it.
    if (GetProp(window, kPropFlags) == kRoleMessageBox && IsWindowVisible(window) && IsTopmost(window)) {
      return window;
    }
  }
  return 0;
}

template <typename T>
std::vector<T*> ElementsOf(Hwnd box) {
  std::vector<T*> found;
  for (ElementHandle handle = HostOf(box)->FirstTop(); ExElement* element = FindElementByHandle(handle);
       handle = element->NextSibling()) {
    if (T* typed = dynamic_cast<T*>(element)) found.push_back(typed);
  }
  return found;
}

// The box's buttons, from position 1 (the rightmost) on.
std::vector<TextElement*> Buttons(Hwnd box) { return ElementsOf<TextElement>(box); }

std::vector<std::string> Captions(Hwnd box) {
  std::vector<std::string> captions;
  for (TextElement* button : Buttons(box)) captions.push_back(GbkToUtf8(button->Text()));
  return captions;
}

// The pointer moves onto the element before the press, so the button is hovered as with real
// input.
void Click(Hwnd box, const QRectF& bounds) {
  const LParam at = MakeLParam(static_cast<int>(bounds.center().x()), static_cast<int>(bounds.center().y()));
  SendMessage(box, WM_MOUSEMOVE, 0, at);
  SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(box, WM_LBUTTONUP, 0, at);
}

// Positions count from 1. The ASSERT in a void function returns early, so no click is sent past
// the end of the list.
void ClickButton(Hwnd box, int position) {
  const std::vector<TextElement*> buttons = Buttons(box);
  ASSERT_LE(position, static_cast<int>(buttons.size()));
  Click(box, buttons[position - 1]->Bounds());
}

// A character of 0 sends no WM_CHAR, only the key-down and key-up.
void Key(Hwnd box, int key, char16_t character = 0) {
  SendMessage(box, WM_KEYDOWN, static_cast<WParam>(key), 1);
  if (character != 0) SendMessage(box, WM_CHAR, character, 1);
  SendMessage(box, WM_KEYUP, static_cast<WParam>(key), 1);
}

// Alt held with a letter: the key as a system key, then the typed character as WM_SYSCHAR.
void AltKey(Hwnd box, char letter) {
  // Bit 0 is a repeat count of 1 and bit 29 is the Win32 context code marking Alt as held.
  const LParam alt = 1 | (1 << 29);
  SendMessage(box, WM_SYSKEYDOWN, static_cast<WParam>(VK_MENU), alt);
  // For letters the virtual-key code is the upper-case character, so 'y' becomes 'Y'; callers pass
  // lower case.
  SendMessage(box, WM_SYSKEYDOWN, static_cast<WParam>(letter - 'a' + 'A'), alt);
  SendMessage(box, WM_SYSCHAR, static_cast<WParam>(letter), alt);
  SendMessage(box, WM_SYSKEYUP, static_cast<WParam>(letter - 'a' + 'A'), alt);
  // Alt is released as a plain WM_KEYUP.
  SendMessage(box, WM_KEYUP, static_cast<WParam>(VK_MENU), 1);
}

// The main window the application shows its boxes over: the white skin, layered at 250, rounded, with icon,
// title, close and minimize.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWorkAreaForTesting(kWorkArea);
    owner = CreateFrameworkWindow({.title = Gbk("窗口"),
                                   .x = kOwnerRect.x,
                                   .y = kOwnerRect.y,
                                   .width = kOwnerRect.width,
                                   .height = kOwnerRect.height});
    HostOptions options;
    options.backgroundImage = assets::BackgroundWhite();
    options.styleFlags =
        ui::HostStyle::kIcon | ui::HostStyle::kTitle | ui::HostStyle::kClose | ui::HostStyle::kMinimize;
    // The box copies this alpha (TheBoxBorrowsTheOwnersSkin expects 250).
    options.layeredAlpha = 250;
    options.frameStyle = ui::FrameStyle::kRounded;
    ASSERT_EQ(ownerHost.Create(owner, options), 1);
    ownerHost.Show();
  }
  void TearDown() override {
    if (IsWindow(owner)) DestroyWindow(owner);
    SetWorkAreaForTesting(std::nullopt);
  }

  // Shows a box over the owner; `answer` runs with the box once it is open, from within its modal loop. A box still
  // open after five seconds fails the test and is destroyed.
  int Show(const std::string& utf8Text, const MessageBoxOptions& options, std::function<void(Hwnd)> answer,
           Hwnd boxOwner = 0) {
    // The timers belong to the owner because its timers keep firing inside the box's modal loop.
    const Hwnd timers = owner;
    SetTimer(timers, kAnswerTimer, 10, [timers, answer](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
      if (const Hwnd box = OpenBox()) {
        // The answer timer is killed before `answer` runs. An answer that pumps messages itself
        // (as TwoBoxesInARow does) then cannot trigger it a second time.
        KillTimer(timers, kAnswerTimer);
        answer(box);
      }
    });
    SetTimer(timers, kWatchdogTimer, 5000, [timers](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
      KillTimer(timers, kWatchdogTimer);
      if (const Hwnd box = OpenBox()) {
        ADD_FAILURE() << "the box is still open";
        DestroyWindow(box);
      }
    });
    // A boxOwner of 0 means the fixture's owner.
    const int result = ShowMessageBox(boxOwner != 0 ? boxOwner : owner, Gbk(utf8Text), options);
    // Both timers are killed once the box returns, so neither fires on a later box of the same
    // test.
    KillTimer(timers, kAnswerTimer);
    KillTimer(timers, kWatchdogTimer);
    return result;
  }

  // What the box shows, and a baseline without icon and text, both 320 x 150.
  QImage Presented(int icon) {
    QImage shown;
    MessageBoxOptions options;
    options.icon = icon;
    // Empty text with only the icon varied, so images differ only where the icon draws.
    Show("", options, [&](Hwnd box) {
      shown = PresentedImage(box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      Key(box, VK_ESCAPE);
    });
    return shown;
  }

  Hwnd owner = 0;
  ExHostWindow ownerHost;
};

// The application's calls: owner the main window, title "提示", icon 64, nothing else.
MessageBoxOptions ApplicationCall() {
  MessageBoxOptions options;
  options.title = Gbk("提示");
  options.icon = kIconInformation;
  return options;
}

TEST_F(MessageBoxTest, TheApplicationsCallShowsOneFocusedOkButton) {
  Show("余额不足", ApplicationCall(), [&](Hwnd box) {
    // (1920 - 320) / 2 = 800 and (1040 - 150) / 2 = 445.
    EXPECT_EQ(GetWindowRect(box), (Rect{800, 445, 320, 150})) << "centred on the work area";
    EXPECT_EQ(GetParent(box), owner);
    EXPECT_EQ(GbkToUtf8(GetWindowText(box)), "提示");
    EXPECT_EQ(GetProp(box, kPropMessageBox), kIconInformation);
    ASSERT_EQ(Captions(box), std::vector<std::string>{"确认"});
    TextElement* ok = Buttons(box)[0];
    // x 237 = 320 - 75 - 8, the formula checked for each position in Set3WithDefaultButton1.
    EXPECT_EQ(ok->Bounds(), QRectF(237, 115, 70, 24));
    EXPECT_EQ(ok->Kind(), kKindTextElement);
    // A plain button is shifted up 1, where a glint button has an offset of 0.
    EXPECT_EQ(ok->OffsetY(), -1);
    EXPECT_EQ(HostOf(box)->Focus(), ok->Handle());
    EXPECT_EQ(HostOf(box)->KeyboardFocus(), ElementHandle()) << "focused, but not by the keyboard";
    const std::vector<Label*> labels = ElementsOf<Label>(box);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(GbkToUtf8(labels[0]->Text()), "余额不足");
    EXPECT_EQ(labels[0]->Bounds(), QRectF(85, 47, 200, 50)) << "beside the icon, 4 pixels lower for one line";
    EXPECT_TRUE(labels[0]->WordWrap());
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, ABoxWithAnIconBeepsItsTypeUnlessTheBeepIsOff) {
  std::vector<unsigned> beeps;
  // Beeps are recorded rather than played, and the hook is removed at the end.
  SetBeepForTesting([&](unsigned type) { beeps.push_back(type); });
  struct Case {
    const char* name;
    int icon;
    bool beep;
    std::vector<unsigned> heard;
  } const cases[] = {{"the application's call", kIconInformation, true, {MB_ICONINFORMATION}},
                     {"an error", kIconError, true, {MB_ICONERROR}},
                     {"no icon", kIconNone, true, {}},
                     {"the beep off", kIconWarning, false, {}}};
  for (const Case& c : cases) {
    beeps.clear();
    MessageBoxOptions options;
    options.icon = c.icon;
    options.beep = c.beep;
    std::size_t beepsWhenOpen = 0;
    Show("余额不足", options, [&](Hwnd box) {
      beepsWhenOpen = beeps.size();
      Key(box, VK_ESCAPE);
    });
    EXPECT_EQ(beeps, c.heard) << c.name;
    // The beeps were all heard before the answer timer found the box open.
    EXPECT_EQ(beepsWhenOpen, c.heard.size()) << c.name << ": the beep comes as the box opens";
  }
  SetBeepForTesting(nullptr);
}

// One row of the table: the button set, default position, optional captions, glint flag, the way
// of answering and the code expected.
struct Answer {
  const char* name;
  int buttons;
  int defaultButton;
  std::vector<std::string> captions;  // UTF-8; empty: the set's
  bool glint;
  std::function<void(Hwnd)> act;
  int result;
};

TEST_F(MessageBoxTest, EachWayOfAnsweringGivesItsCode) {
  // The caption's first button is taken as its close button.
  const auto closeButton = [](Hwnd box) { Click(box, HostOf(box)->CaptionButtons().at(0)->Bounds()); };
  const std::vector<Answer> answers = {
      {"click on 确认", 0, 1, {}, false, [](Hwnd b) { ClickButton(b, 1); }, kResultOk},
      {"Escape", 0, 1, {}, false, [](Hwnd b) { Key(b, VK_ESCAPE, 27); }, kResultCancel},
      {"Enter", 0, 1, {}, false, [](Hwnd b) { Key(b, VK_RETURN, '\r'); }, kResultOk},
      {"Space", 0, 1, {}, false, [](Hwnd b) { Key(b, VK_SPACE, ' '); }, kResultOk},
      {"the caption's close button", 0, 1, {}, false, closeButton, kResultCancel},
      {"click on 确认 of set 1", 1, 1, {}, false, [](Hwnd b) { ClickButton(b, 2); }, kResultOk},
      {"click on 放弃", 2, 1, {}, false, [](Hwnd b) { ClickButton(b, 3); }, kResultAbort},
      {"click on 重试", 2, 1, {}, false, [](Hwnd b) { ClickButton(b, 2); }, kResultRetry},
      {"click on 忽略", 2, 1, {}, false, [](Hwnd b) { ClickButton(b, 1); }, kResultIgnore},
      {"Alt+Y", 3, 1, {}, false, [](Hwnd b) { AltKey(b, 'y'); }, kResultYes},
      {"Alt+N", 3, 1, {}, false, [](Hwnd b) { AltKey(b, 'n'); }, kResultNo},
      {"Enter on the default 取消", 3, 1, {}, false, [](Hwnd b) { Key(b, VK_RETURN, '\r'); }, kResultCancel},
      {"Enter on default button 2, 是", 4, 2, {}, false, [](Hwnd b) { Key(b, VK_RETURN, '\r'); }, kResultYes},
      {"click on 重试 of set 5", 5, 1, {}, false, [](Hwnd b) { ClickButton(b, 2); }, kResultRetry},
      {"own captions keep the set's codes",
       4,
       1,
       {"不要", "好的"},
       false,
       [](Hwnd b) { ClickButton(b, 2); },
       kResultYes},
      {"a caption beyond the set's codes",
       0,
       1,
       {"好", "再说"},
       false,
       [](Hwnd b) { ClickButton(b, 2); },
       kResultCancel},
      {"a set out of range is set 0", 9, 1, {}, false, [](Hwnd b) { ClickButton(b, 1); }, kResultOk},
      {"a glint button", 1, 1, {}, true, [](Hwnd b) { ClickButton(b, 2); }, kResultOk},
      {"Enter on a glint button", 1, 2, {}, true, [](Hwnd b) { Key(b, VK_RETURN, '\r'); }, kResultOk},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.name);
    MessageBoxOptions options = ApplicationCall();
    options.buttons = answer.buttons;
    options.defaultButton = answer.defaultButton;
    options.glintButtons = answer.glint;
    // Empty captions leave the optional unset, so the set's own captions show.
    if (!answer.captions.empty()) {
      options.captions.emplace();
      for (const std::string& caption : answer.captions) options.captions->push_back(Gbk(caption));
    }
    EXPECT_EQ(Show("问题", options, answer.act), answer.result);
  }
}

TEST_F(MessageBoxTest, Set3WithDefaultButton1FocusesTheRightmostCancel) {
  MessageBoxOptions options = ApplicationCall();
  options.buttons = kButtonsCancelNoYes;
  Show("保存更改？", options, [](Hwnd box) {
    EXPECT_EQ(Captions(box), (std::vector<std::string>{"取消", "否(&N)", "是(&Y)"}));
    const std::vector<TextElement*> buttons = Buttons(box);
    for (int position = 1; position <= 3; ++position) {
      // Position p sits at 320 - 75p - 8: 237, 162 and 87.
      EXPECT_EQ(buttons[position - 1]->Bounds(), QRectF(320 - position * 75 - 8, 115, 70, 24));
    }
    EXPECT_EQ(HostOf(box)->Focus(), buttons[0]->Handle());
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, GlintButtonsAreTallerGlintButtons) {
  MessageBoxOptions options = ApplicationCall();
  options.buttons = kButtonsCancelOk;
  options.glintButtons = true;
  Show("问题", options, [](Hwnd box) {
    const std::vector<TextElement*> buttons = Buttons(box);
    ASSERT_EQ(buttons.size(), 2u);
    for (TextElement* button : buttons) {
      EXPECT_NE(dynamic_cast<GlintButton*>(button), nullptr);
      EXPECT_EQ(button->Kind(), kKindGlintButton);
      // Glint buttons are 26 high, taller than the 24 of plain buttons.
      EXPECT_EQ(button->Height(), 26);
      EXPECT_EQ(button->OffsetY(), 0);
    }
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, FewerCaptionsThanTheSetHasMakeFewerButtons) {
  MessageBoxOptions options = ApplicationCall();
  options.buttons = kButtonsCancelNoYes;
  options.captions = std::vector<std::string>{Gbk("算了")};
  Show("问题", options, [](Hwnd box) {
    // One caption with a three-button set makes one button.
    EXPECT_EQ(Captions(box), std::vector<std::string>{"算了"});
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, ALongTextGrowsTheBoxWhichStaysCentredWithItsButtonsAtTheBottom) {
  const std::string text =
      "当前不是最新版本\r\n\r\n\r\n新版本更新内容：" +
      std::string("修复了资源列表在切换分类时偶尔重复显示的问题，改进了转账与提交的提示，并加快了启动速度。");
  Show(text, ApplicationCall(), [&](Hwnd box) {
    const Rect rect = GetWindowRect(box);
    EXPECT_GT(rect.width, 320) << "the long line is wider than 200 pixels";
    EXPECT_GT(rect.height, 150);
    // The grown box is centred on the work area.
    EXPECT_EQ(rect.x, (1920 - rect.width) / 2);
    EXPECT_EQ(rect.y, (1040 - rect.height) / 2);
    TextElement* ok = Buttons(box).at(0);
    // OK keeps 83 from the right and 35 from the bottom: in a 320 × 150 box, that is 237, 115.
    EXPECT_EQ(ok->Bounds(), QRectF(rect.width - 83, rect.height - 35, 70, 24));
    Label* message = ElementsOf<Label>(box).at(0);
    EXPECT_EQ(message->Left(), 85);
    EXPECT_EQ(message->Top(), 43) << "several lines: not moved down";
    EXPECT_LE(message->TextWidth(), message->Width() - 4) << "every line fits without wrapping";
    EXPECT_LE(message->TextHeight(), message->Height() - 4) << "every line shows";
    EXPECT_LE(message->Top() + message->Height(), ok->Top());
    // The box adds 120 to the label's width less 10, and 100 to its height less 5, just as 320 -
    // 200 and 150 - 50 in the one-line case.
    EXPECT_EQ(rect.width - (message->Width() - 10), 320 - 200) << "the margins beside the text are kept";
    EXPECT_EQ(rect.height - (message->Height() - 5), 150 - 50) << "and above and below it";
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, ATextWithoutIconStartsAtTheLeftMargin) {
  Show("没有图标", {}, [](Hwnd box) {
    EXPECT_EQ(GetProp(box, kPropMessageBox), 0);
    EXPECT_EQ(GbkToUtf8(GetWindowText(box)), "提示：") << "the default title";
    // Without an icon the label starts at 30 and is 260 wide, instead of 85 and 200.
    EXPECT_EQ(ElementsOf<Label>(box).at(0)->Bounds(), QRectF(30, 47, 260, 50));
    Key(box, VK_ESCAPE);
  });
}

// Premultiplied `over` drawn over `under`.
QRgb Over(QRgb over, QRgb under) {
  // Source-over for premultiplied colours with rounding: each channel is over + under × (255 -
  // alpha) / 255. An opaque `over` gives itself; a clear one gives `under`.
  const int keep = 255 - qAlpha(over);
  const auto mix = [&](int a, int b) { return a + (b * keep + 127) / 255; };
  return qRgba(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)), mix(qBlue(over), qBlue(under)),
               mix(qAlpha(over), qAlpha(under)));
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Whether the box shows sprite cell `left` at (30, 40) over what the baseline shows there.
bool ShowsCell(const QImage& shown, const QImage& baseline, const QImage& sprite, int left) {
  // Compares the 40 × 40 square at (30, 40) with the sprite cell composed over the baseline,
  // allowing 2 per channel.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const QRgb expected = Over(sprite.pixel(left + x, y), baseline.pixel(30 + x, 40 + y));
      const QRgb got = shown.pixel(30 + x, 40 + y);
      if (!Near(expected, got, 2)) return false;
    }
  }
  return true;
}

TEST_F(MessageBoxTest, TheIconValuePicksItsSpriteCell) {
  const QImage sprite = LoadImageFromMemory(assets::MessageBoxIcons(), true, false).Bitmap();
  // Five 40-pixel cells side by side.
  ASSERT_EQ(sprite.size(), QSize(200, 40));
  const QImage baseline = Presented(kIconNone);
  ASSERT_EQ(baseline.size(), QSize(320, 150));
  const std::vector<std::pair<int, int>> cells = {{kIconError, 0},         {kIconWarning, 40}, {kIconQuestion, 80},
                                                  {kIconInformation, 120}, {128, 160},         {7, 0}};
  for (const auto& [icon, cell] : cells) {
    SCOPED_TRACE(icon);
    const QImage shown = Presented(icon);
    // Each box must match its own cell and no other.
    for (int other = 0; other < 200; other += 40) {
      EXPECT_EQ(ShowsCell(shown, baseline, sprite, other), other == cell) << "cell " << other;
    }
  }
}

TEST_F(MessageBoxTest, TheFrameIsDrawnInThreeBandsAcrossTheBox) {
  const QImage frame = LoadImageFromMemory(assets::MessageBoxFrame(), true, false).Bitmap();
  ASSERT_EQ(frame.size(), QSize(2, 160));
  MessageBoxOptions options;
  options.ownLook = true;
  options.backgroundColour = 0x808080;
  options.frameStyle = ui::FrameStyle::kSquare;
  // The box is stretched to 400 high, so the middle band must stretch too.
  options.onCreated = [](Hwnd box, int, int) { MoveWindow(box, 800, 300, 320, 400); };
  QImage shown;
  Show("", options, [&](Hwnd box) {
    shown = PresentedImage(box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Key(box, VK_ESCAPE);
  });
  ASSERT_EQ(shown.size(), QSize(320, 400));
  // The own-look grey, premultiplied, is what shows under the partly clear frame rows.
  const QRgb grey = qPremultiply(ToArgb(0x808080));
  // (y in the box, skin row): the top band row for row from y = 7 (under the border's inner line) to 102, the
  // middle band stretched from 103 to 357 out of rows 76 to 96, and the bottom band from 358 (its opaque first
  // row) to 392 (under the border).
  const std::vector<std::pair<int, int>> rows = {{8, 1},    {20, 13},  {60, 53},   {102, 95}, {103, 96},
                                                 {230, 86}, {357, 76}, {358, 129}, {391, 159}};
  for (const auto& [y, row] : rows) {
    // Across the box, but clear of the caption's title and close button.
    const std::vector<int> xs = y < 30 ? std::vector<int>{160} : std::vector<int>{20, 160, 300};
    for (const int x : xs) {
      EXPECT_TRUE(Near(shown.pixel(x, y), Over(frame.pixel(0, row), grey), 3))
          << "at (" << x << ", " << y << "): " << std::hex << shown.pixel(x, y) << " instead of "
          << Over(frame.pixel(0, row), grey);
    }
  }
}

TEST_F(MessageBoxTest, TheBoxIsCentredOnTheOwnerWhenAsked) {
  MessageBoxOptions options = ApplicationCall();
  options.centreOnOwner = true;
  Show("问题", options, [](Hwnd box) {
    // That is (187, 245).
    EXPECT_EQ(GetWindowRect(box), (Rect{100 + (494 - 320) / 2, 100 + (441 - 150) / 2, 320, 150}));
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, TheBoxBorrowsTheOwnersSkin) {
  Show("问题", ApplicationCall(), [&](Hwnd box) {
    ExHostWindow* host = HostOf(box);
    EXPECT_EQ(host->LayeredAlpha(), 250);
    EXPECT_EQ(host->FrameStyle(), ui::FrameStyle::kRounded);
    // The very same image object is used, not a copy.
    EXPECT_EQ(&host->BackgroundImage(), &ownerHost.BackgroundImage());
    EXPECT_EQ(host->BackgroundColour(), ownerHost.BackgroundColour());
    EXPECT_EQ(static_cast<int>(host->StyleFlags()), 6 | 512) << "title and close";
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, AnOwnerWithoutFrameLendsARoundedOne) {
  ownerHost.FrameStyle(ui::FrameStyle::kNone);
  Show("问题", ApplicationCall(), [](Hwnd box) {
    EXPECT_EQ(HostOf(box)->FrameStyle(), ui::FrameStyle::kRounded);
    Key(box, VK_ESCAPE);
  });
}

// A handle whose window is already destroyed behaves as no owner: no parent, the default look, and
// centred on the work area even though centreOnOwner is set.
TEST_F(MessageBoxTest, ADeadOwnerGivesTheDefaultLookOnTheWorkArea) {
  const Hwnd dead = CreateFrameworkWindow({.x = 10, .y = 10, .width = 200, .height = 100});
  DestroyWindow(dead);
  MessageBoxOptions options = ApplicationCall();
  options.centreOnOwner = true;
  const int result = Show(
      "问题", options,
      [](Hwnd box) {
        EXPECT_EQ(GetWindowRect(box), (Rect{800, 445, 320, 150}));
        EXPECT_EQ(GetParent(box), 0u);
        EXPECT_EQ(HostOf(box)->LayeredAlpha(), 210);
        EXPECT_EQ(HostOf(box)->BackgroundColour(), 0xFF8800u) << "RGB(0, 136, 255)";
        EXPECT_FALSE(HostOf(box)->BackgroundImage());
        ClickButton(box, 1);
      },
      dead);
  EXPECT_EQ(result, kResultOk);
}

TEST_F(MessageBoxTest, IsCentredOnAWorkAreaThatDoesNotStartAtTheOrigin) {
  // (1280 - 320) / 2 = 480 and 32 + (768 - 150) / 2 = 341; 100 + (1180 - 320) / 2 = 530 and (800 -
  // 150) / 2 = 325.
  for (const auto& [area, expected] : {std::pair{Rect{0, 32, 1280, 768}, Rect{480, 341, 320, 150}},
                                       std::pair{Rect{100, 0, 1180, 800}, Rect{530, 325, 320, 150}}}) {
    SetWorkAreaForTesting(area);
    Rect shown;
    Show("问题", ApplicationCall(), [&shown](Hwnd box) {
      shown = GetWindowRect(box);
      ClickButton(box, 1);
    });
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(MessageBoxTest, AnOwnLookTakesTheGivenSkin) {
  MessageBoxOptions options = ApplicationCall();
  options.ownLook = true;
  options.backgroundColour = 0x204060;
  options.frameStyle = ui::FrameStyle::kSquare;
  options.styleFlags = ui::HostStyle::kTitle;
  Show("问题", options, [](Hwnd box) {
    ExHostWindow* host = HostOf(box);
    EXPECT_FALSE(host->IsLayered());
    EXPECT_EQ(host->BackgroundColour(), 0x204060u);
    EXPECT_EQ(host->FrameStyle(), ui::FrameStyle::kSquare);
    // With only the title flag, the caption has no buttons.
    EXPECT_TRUE(host->CaptionButtons().empty());
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, AResizedBoxKeepsItsButtonsAtTheBottomRight) {
  MessageBoxOptions options = ApplicationCall();
  options.buttons = kButtonsCancelOk;
  // onCreated sees the box's computed 320 × 150 before moving it to 400 × 180.
  options.onCreated = [](Hwnd box, int width, int height) {
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 150);
    MoveWindow(box, 700, 400, 400, 180);
  };
  Show("问题", options, [](Hwnd box) {
    const std::vector<TextElement*> buttons = Buttons(box);
    // After the resize the buttons sit at 400 - 75p - 10 and at y 180 - 35 = 145.
    EXPECT_EQ(buttons.at(0)->Bounds(), QRectF(400 - 75 - 10, 145, 70, 24));
    EXPECT_EQ(buttons.at(1)->Bounds(), QRectF(400 - 150 - 10, 145, 70, 24));
    Key(box, VK_ESCAPE);
  });
}

TEST_F(MessageBoxTest, OnlyAButtonOfThisBoxWithACodeSetsTheResult) {
  // Tags other than "this box|code|one more field" are ignored, and the click leaves the result at
  // cancel.
  const std::vector<std::pair<const char*, std::function<std::string(Hwnd)>>> tags = {
      {"another box", [](Hwnd) { return std::string("99999|0|1"); }},
      {"no code", [](Hwnd box) { return std::to_string(box) + "|x|1"; }},
      {"two fields", [](Hwnd box) { return std::to_string(box) + "|0"; }},
      {"four fields", [](Hwnd box) { return std::to_string(box) + "|0|1|2"; }},
  };
  for (const auto& [name, tag] : tags) {
    SCOPED_TRACE(name);
    MessageBoxOptions options = ApplicationCall();
    options.onCreated = [&tag](Hwnd box, int, int) { Buttons(box).at(0)->Tag(tag(box)); };
    EXPECT_EQ(Show("问题", options, [](Hwnd box) { ClickButton(box, 1); }), kResultCancel);
  }
  MessageBoxOptions options = ApplicationCall();
  options.onCreated = [](Hwnd box, int, int) { Buttons(box).at(0)->Tag(std::to_string(box) + "|6|1"); };
  // A tag naming this box with code 6 makes the click return kResultNo.
  EXPECT_EQ(Show("问题", options, [](Hwnd box) { ClickButton(box, 1); }), kResultNo) << "a code of this box counts";
}

TEST_F(MessageBoxTest, ClosingTheBoxRemovesItsPropertiesAndElements) {
  Hwnd closed = 0;
  std::vector<std::intptr_t> atDestroy;
  std::size_t liveButtons = 0;
  std::vector<ElementHandle> handles;
  MessageBoxOptions options = ApplicationCall();
  Show("问题", options, [&](Hwnd box) {
    closed = box;
    for (TextElement* button : Buttons(box)) handles.push_back(button->Handle());
    const WindowProc host = GetWindowProc(box);
    // The wrapper runs after the host's own procedure, so the properties are read after the host
    // has handled WM_DESTROY.
    SetWindowProc(box, [&, host](Hwnd w, std::uint32_t m, WParam wp, LParam lp) {
      const LResult answer = CallWindowProc(host, w, m, wp, lp);
      if (m == WM_DESTROY) {
        atDestroy = {GetProp(w, kPropFlags), GetProp(w, kPropMessageBox), GetProp(w, kPropControl)};
      }
      return answer;
    });
    Key(box, VK_ESCAPE);
  });
  EXPECT_FALSE(IsWindow(closed));
  EXPECT_EQ(atDestroy, (std::vector<std::intptr_t>{0, 0, 0}));
  // No button handle resolves after the box closes.
  for (const ElementHandle handle : handles) liveButtons += FindElementByHandle(handle) != nullptr;
  EXPECT_EQ(liveButtons, 0u);
}

TEST_F(MessageBoxTest, AQuitRequestEndsTheBoxWithCancel) {
  Hwnd box = 0;
  const int result = Show("问题", ApplicationCall(), [&](Hwnd open) {
    box = open;
    // A quit request posted inside the modal loop ends the box with cancel, while the owner
    // survives.
    PostQuitMessage(0);
  });
  EXPECT_EQ(result, kResultCancel);
  EXPECT_FALSE(IsWindow(box)) << "the box does not stay behind";
  EXPECT_TRUE(IsWindow(owner));
}

// As the client shows its messages: each box opens from the owner's double-click handler, and a real key press of
// Enter answers it; the press closes the box, so its release lands on the owner, as a keyboard's does. The second
// box opens and is answered like the first.
TEST_F(MessageBoxTest, TwoBoxesInARowEachAnsweredByAKeyPress) {
  QWindow* ownerWindow = QtWindowOf(owner);
  ASSERT_NE(ownerWindow, nullptr);
  // QTest input reaches a window only once it is exposed.
  PumpUntil([&] { return ownerWindow->isExposed(); });
  std::vector<int> results;
  std::vector<Hwnd> boxes;
  // The hook returns -1 for every other message and 0 once it has shown a box.
  ownerHost.SetMessageHook([&](Hwnd, std::uint32_t message, WParam, LParam) -> LResult {
    if (message != WM_LBUTTONDBLCLK) return -1;
    // The box's modal loop runs inside the owner's double-click handler.
    results.push_back(Show("第" + std::to_string(results.size() + 1) + "个", ApplicationCall(), [&](Hwnd box) {
      boxes.push_back(box);
      QTest::keyPress(QtWindowOf(box), Qt::Key_Return);
      // The press closes the box; only after it is gone is the release sent to the owner.
      PumpUntil([&] { return !IsWindow(box); });
      QTest::keyRelease(ownerWindow, Qt::Key_Return);
    }));
    return 0;
  });
  for (int round = 1; round <= 2; ++round) {
    QTest::mouseDClick(ownerWindow, Qt::LeftButton, {}, QPoint(200, 200));
    // Waits for each round's result before starting the next double-click.
    PumpUntil([&] { return static_cast<int>(results.size()) == round; });
  }
  EXPECT_EQ(results, (std::vector<int>{kResultOk, kResultOk}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0], boxes[1]);
  EXPECT_EQ(OpenBox(), 0);
}

}  // namespace
}  // namespace qingli::ui
