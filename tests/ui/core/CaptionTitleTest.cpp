// The caption title on a real host: it looks like a label made with the title's options, and a new skin picks its
// colour again.
#include "ui/core/CaptionParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/elements/label/Label.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Window.h"

namespace qingli::ui {
namespace {

using testing::PumpPosted;

class CaptionTitleTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostOptions options;
    options.backgroundColour = 0xF0F0F0;
    options.styleFlags = ui::HostStyle::kTitle | ui::HostStyle::kClose;
    options.frameStyle = ui::FrameStyle::kSquare;
    Attach(options);
    platform::SetWindowText(window, Gbk("青砾资源社区 Qingli"));
    title = FindElementByHandle(FindElement(window, 0, 0, kKindLabel, true));
    ASSERT_NE(title, nullptr);
    PumpPosted();
  }

  // The label the host's caption title is meant to be: white at alpha 250, auto contrast, an ellipsis, a glow.
  void CreateTwin(Label& twin) {
    const QRectF bounds = title->Bounds();
    twin.Create(window, static_cast<int>(bounds.x()), static_cast<int>(bounds.y()), static_cast<int>(bounds.width()),
                static_cast<int>(bounds.height()), Gbk("青砾资源社区 Qingli"),
                {.textColor = ToArgb(0xFFFFFF, 250),
                 .autoContrast = true,
                 .trimming = kTrimmingEllipsisCharacter,
                 .effect = kTextEffectGlow});
  }

  // The darkest and brightest grey of the composed window under the title.
  std::pair<int, int> GreyRange() const {
    const QRect area = title->Bounds().toRect();
    int darkest = 255;
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const int grey = qGray(host.Composition().pixel(x, y));
        darkest = std::min(darkest, grey);
        brightest = std::max(brightest, grey);
      }
    }
    return {darkest, brightest};
  }

  ExElement* title = nullptr;
};

TEST_F(CaptionTitleTest, TheTitleIsDrawnAsALabelWithItsInset) {
  // Placed by the caption's layout: 11 from the left without an icon, up to the close button.
  EXPECT_EQ(title->Bounds(), QRectF(11, 10, 300 - 5 - 12 - 28 - 11, 20));
  Label twin;
  CreateTwin(twin);
  EXPECT_EQ(title->Bitmap(), twin.Bitmap());
  // Nothing, not even the glow, outside the 2-pixel inset.
  const QImage& bitmap = title->Bitmap();
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const bool inset = x >= 2 && y >= 2 && x < bitmap.width() - 2 && y < bitmap.height() - 2;
      if (!inset) {
        ASSERT_EQ(qAlpha(bitmap.pixel(x, y)), 0) << x << ", " << y;
      }
    }
  }
}

TEST_F(CaptionTitleTest, ANewDarkSkinTurnsTheTitleLight) {
  auto [darkest, brightest] = GreyRange();
  EXPECT_LT(darkest, 60) << "black over the light skin";

  host.SetBackground(std::nullopt, 0x202020, 0);
  PumpPosted();
  std::tie(darkest, brightest) = GreyRange();
  EXPECT_GT(brightest, 200) << "white over the dark skin";
  Label twin;
  CreateTwin(twin);
  EXPECT_EQ(title->Bitmap(), twin.Bitmap());

  host.SetBackground(std::nullopt, 0xF0F0F0, 0);
  PumpPosted();
  std::tie(darkest, brightest) = GreyRange();
  EXPECT_LT(darkest, 60) << "and dark again over a light one";
}

}  // namespace
}  // namespace qingli::ui
