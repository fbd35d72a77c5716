// A host on a screen of device pixel ratio 2 (the binary sets QT_SCALE_FACTOR=2): client coordinates stay
// as they are, while the composition, the skin and the elements' bitmaps hold two pixels per client pixel, so
// text shows at the screen's full resolution instead of a ratio-1 picture scaled up.
#include <gtest/gtest.h>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/menu/PopupMenu.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Skin.h"
#include "ui/gfx/StringFormat.h"
#include "ui/platform/Window.h"

namespace qingli::ui {
namespace {

using testing::PumpPosted;

// Set before main creates the application, which reads it once, as a user's environment would.
const bool kScaledByTwo = qputenv("QT_SCALE_FACTOR", "2");

// The share of pixels whose right-hand neighbour differs by more than `step` grey levels.
double SteepShare(const QImage& image, int step = 150) {
  int steep = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); ++x) {
      steep += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y))) > step;
    }
  }
  return static_cast<double>(steep) / (image.width() * image.height());
}

// Pixels that differ from the first of their 2x2 block: none in a ratio-1 picture whose pixels were doubled.
int OffBlockPixels(const QImage& image) {
  int off = 0;
  for (int y = 0; y + 1 < image.height(); y += 2) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb first = image.pixel(x, y);
      for (const QPoint p : {QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)}) {
        const QRgb other = image.pixel(p);
        off += std::abs(qGray(other) - qGray(first)) > 24 || std::abs(qAlpha(other) - qAlpha(first)) > 24;
      }
    }
  }
  return off;
}

class HiDpiTest : public testing::HostTest {
 protected:
  void SetUp() override {
    AttachPlain();
    ASSERT_TRUE(kScaledByTwo);
    ASSERT_EQ(platform::WindowDevicePixelRatio(window), 2.0) << "QT_SCALE_FACTOR=2";
  }

  // Runs `open` (a message box or a menu, which returns when its window has closed) and, from within its loop
  // once its window of `role` has finished showing, `check` on that window; Escape closes it then.
  void CheckOpened(std::intptr_t role, const std::function<void()>& open,
                   const std::function<void(platform::Hwnd)>& check) {
    constexpr std::uintptr_t kTimer = 7001;
    int ticks = 0;
    bool checked = false;
    platform::SetTimer(window, kTimer, 10, [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
      platform::Hwnd opened = 0;
      for (const platform::Hwnd w : platform::AllWindows()) {
        if (platform::GetProp(w, kPropFlags) == role) opened = w;
      }
      if (opened == 0) return;
      if (HostOf(opened)->Frozen() && ++ticks < 300) return;
      platform::KillTimer(window, kTimer);
      check(opened);
      checked = true;
      platform::SendMessage(opened, platform::WM_KEYDOWN, platform::VK_ESCAPE, 1);
    });
    open();
    platform::KillTimer(window, kTimer);
    EXPECT_TRUE(checked);
  }
  // The window's presentation: twice its client size, and text finer than doubled pixels.
  static void ExpectFullResolution(platform::Hwnd opened) {
    const platform::Rect rect = platform::GetWindowRect(opened);
    const QImage shown = platform::PresentedImage(opened);
    EXPECT_EQ(shown.size(), QSize(2 * rect.width, 2 * rect.height));
    EXPECT_EQ(HostOf(opened)->Composition().size(), shown.size());
    EXPECT_GT(OffBlockPixels(shown), 100);
  }
};

TEST_F(HiDpiTest, TheCompositionAndTheBitmapsHoldTwoPixelsPerClientPixel) {
  EXPECT_EQ(host.Compositor().Ratio(), 2.0);
  EXPECT_EQ(host.Composition().size(), QSize(600, 400));
  EXPECT_EQ(host.Composition().devicePixelRatio(), 2.0);
  EXPECT_EQ(LogicalSize(host.Composition()), QSize(300, 200));

  testing::ProbeElement probe(Qt::red);
  probe.Create(window, QRectF(10, 20, 50, 30), 0);
  PumpPosted();
  EXPECT_EQ(probe.Bitmap().size(), QSize(100, 60));
  EXPECT_EQ(probe.Bitmap().devicePixelRatio(), 2.0);
  // The element covers client pixels 10..59 x 20..49: screen pixels 20..119 x 40..99.
  const QImage& composed = host.Composition();
  EXPECT_EQ(QColor(composed.pixel(20, 40)), QColor(Qt::red));
  EXPECT_EQ(QColor(composed.pixel(119, 99)), QColor(Qt::red));
  EXPECT_NE(QColor(composed.pixel(120, 99)), QColor(Qt::red));
  EXPECT_NE(QColor(composed.pixel(119, 100)), QColor(Qt::red));

  // The window shows the composition pixel for pixel.
  host.Compositor().Present();
  const QImage shown = platform::PresentedImage(window);
  EXPECT_EQ(shown.size(), QSize(600, 400));
  EXPECT_EQ(QColor(shown.pixel(21, 41)), QColor(Qt::red));
  EXPECT_NE(QColor(shown.pixel(121, 41)), QColor(Qt::red));
}

TEST_F(HiDpiTest, TextShowsAtFullResolution) {
  const std::string caption = Gbk("青砾资源社区 公告 Hg");
  Label label;
  ASSERT_NE(label.Create(window, 10, 10, 280, 30, caption, {.fontSize = 14}), ElementHandle());
  PumpPosted();
  const QImage shown = host.Composition().copy(20, 20, 560, 60);
  ASSERT_GT(OffBlockPixels(shown), 100) << "not a ratio-1 picture doubled";

  // The same text drawn at ratio 1 and scaled up smoothly: its edges are soft.
  QImage ratio1 = MakeSurface(280, 30);
  ratio1.fill(Qt::white);
  {
    QPainter painter;
    ASSERT_TRUE(BeginSurfacePainting(painter, ratio1));
    DrawFormattedText(painter, ToWide(caption), label.Font(), QRectF(2, 4, 276, 22), {}, Qt::black);
  }
  const QImage scaled = ratio1.scaled(560, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double crisp = SteepShare(shown);
  const double soft = SteepShare(scaled);
  EXPECT_GT(crisp, 0.01);
  EXPECT_GT(crisp, 2 * soft) << "steep steps at ratio 2: " << crisp << ", ratio 1 scaled up: " << soft;
}

TEST_F(HiDpiTest, TheMessageBoxAndThePopupMenuDrawAtFullResolutionToo) {
  platform::ShowWindow(window, platform::SW_SHOWNORMAL);
  CheckOpened(
      kRoleMessageBox, [&] { ShowMessageBox(window, Gbk("资源已打开，扣除 1 青砾币")); }, ExpectFullResolution);
  PopupMenu menu = EditContextMenu();
  CheckOpened(
      kRolePopupMenu, [&] { menu.Popup(window, 150, 150); }, ExpectFullResolution);
}

TEST(HiDpiSkinTest, TheSkinsRoundedFrameIsDrawnAtFullResolution) {
  SkinOptions options;
  options.width = 200;
  options.height = 120;
  options.backgroundColour = 0xFFFFFF;
  options.layeredAlpha = 255;
  options.frameStyle = FrameStyle::kRounded;
  options.dropShadow = true;
  const Skin atOne = RenderSkin(options);
  options.ratio = 2;
  const Skin atTwo = RenderSkin(options);
  ASSERT_EQ(atTwo.image.size(), QSize(400, 240));
  EXPECT_EQ(LogicalSize(atTwo.image), atOne.image.size());
  // The clip and the window's shape stay in client pixels.
  EXPECT_EQ(atTwo.clipRegion, atOne.clipRegion);
  // The top-left corner with its border and shadow: finer than doubled pixels.
  EXPECT_GT(OffBlockPixels(atTwo.image.copy(0, 0, 40, 40)), 10);
  EXPECT_EQ(OffBlockPixels(atOne.image.copy(0, 0, 20, 20).scaled(40, 40)), 0) << "the measure itself";
}

}  // namespace
}  // namespace qingli::ui
