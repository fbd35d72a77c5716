// A host window moved from a screen of device pixel ratio 1 to one of ratio 2 (Qt's offscreen platform with two
// screens, the second at twice the base DPI) makes its composition, skin and element bitmaps again at the new
// ratio and shows the same look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

#include "tests/support/HostFixture.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Window.h"

namespace qingli::ui {
namespace {

using testing::PumpUntil;

// The platform's configuration, written before main creates the application (which reads it once) and removed
// when the process ends. `path` is empty when it could not be written.
struct TwoScreens {
  TwoScreens() {
    const QString file = QDir::tempPath() + QStringLiteral("/qingli-two-screens-%1.json").arg(getpid());
    QFile config(file);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    config.write(R"({"screens": [
      {"name": "plain", "x": 0, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96},
      {"name": "hidpi", "x": 1000, "y": 0, "width": 1000, "height": 800, "logicalDpi": 192, "logicalBaseDpi": 96}
    ]})");
    config.close();
    if (qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8())) path = file;
  }
  ~TwoScreens() { QFile::remove(path); }
  TwoScreens(const TwoScreens&) = delete;
  TwoScreens& operator=(const TwoScreens&) = delete;
  QString path;
};
const TwoScreens kTwoScreens;

class RatioChangeTest : public testing::HostTest {};

TEST_F(RatioChangeTest, AHostMovedToAHiDpiScreenDrawsAtItsRatio) {
  ASSERT_FALSE(kTwoScreens.path.isEmpty());
  AttachPlain();
  testing::ProbeElement probe(Qt::blue);
  probe.Create(window, QRectF(10, 20, 50, 30), 0);
  platform::ShowWindow(window, platform::SW_SHOWNORMAL);
  testing::PumpPosted();
  ASSERT_EQ(platform::WindowDevicePixelRatio(window), 1.0);
  ASSERT_EQ(host.Composition().size(), QSize(300, 200));
  ASSERT_EQ(QColor(host.Composition().pixel(10, 20)), QColor(Qt::blue));

  platform::MoveWindow(window, 1100, 100, 300, 200);
  ASSERT_TRUE(PumpUntil([&] { return platform::WindowDevicePixelRatio(window) == 2.0; }, 2000))
      << "the window did not reach the second screen";
  ASSERT_TRUE(PumpUntil([&] { return host.Composition().size() == QSize(600, 400); }, 2000));
  EXPECT_EQ(host.Compositor().Ratio(), 2.0);
  EXPECT_EQ(LogicalSize(host.Composition()), QSize(300, 200));
  EXPECT_EQ(probe.Bitmap().size(), QSize(100, 60));
  EXPECT_TRUE(PumpUntil([&] { return QColor(host.Composition().pixel(20, 40)) == QColor(Qt::blue); }, 1000));
  EXPECT_EQ(QColor(host.Composition().pixel(119, 99)), QColor(Qt::blue));
  EXPECT_NE(QColor(host.Composition().pixel(121, 101)), QColor(Qt::blue));
}

}  // namespace
}  // namespace qingli::ui
