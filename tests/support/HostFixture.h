// A framework window with a host attached, for tests of elements and composition, and an element that records
// what it hears and paints itself in one colour.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QThread>

#include <memory>
#include <vector>

#include "tests/support/WindowProbe.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/SystemServices.h"

namespace qingli::testing {

// Starts the framework once for the whole test binary.
class FrameworkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { framework = std::make_unique<ui::Framework>(); }
  void TearDown() override { framework.reset(); }
  std::unique_ptr<ui::Framework> framework;
};

struct Heard {
  std::uint32_t code;
  platform::WParam wParam;
  platform::LParam lParam;
  QThread* thread;
};

class ProbeElement : public ui::ExElement {
 public:
  explicit ProbeElement(QColor colour = Qt::red) : colour_(colour) {}
  ~ProbeElement() override { Destroy(); }

  platform::LResult HandleMessage(std::uint32_t code, platform::WParam wParam, platform::LParam lParam) override {
    heard.push_back({code, wParam, lParam, QThread::currentThread()});
    if (code == platform::WM_PAINT) Paint();
    return answers.count(code) ? answers[code] : -1;
  }

  void SetColour(QColor colour) {
    colour_ = colour;
    Paint();
  }
  using ui::ExElement::Paint;

  std::size_t Count(std::uint32_t code) const {
    std::size_t n = 0;
    for (const Heard& h : heard) n += h.code == code;
    return n;
  }

  std::vector<Heard> heard;
  std::map<std::uint32_t, platform::LResult> answers;
  // The values the handlers received.
  std::vector<ui::MouseEvent> mouse;
  std::vector<ui::KeyEvent> keys;

 protected:
  void OnMouseDown(const ui::MouseEvent& event) override { mouse.push_back(event); }
  void OnMouseUp(const ui::MouseEvent& event) override { mouse.push_back(event); }
  void OnMouseMove(const ui::MouseEvent& event) override { mouse.push_back(event); }
  bool OnWheel(const ui::MouseEvent& event) override {
    mouse.push_back(event);
    return true;
  }
  bool OnKey(const ui::KeyEvent& event) override {
    keys.push_back(event);
    return false;
  }
  bool OnChar(const ui::KeyEvent& event) override {
    keys.push_back(event);
    return false;
  }
  void PaintContent(ui::ElementPaintContext& context) override { context.painter->fillRect(context.rect, colour_); }

 private:
  QColor colour_;
};

// A 300 x 200 framework window at (100, 100) with a host: white skin, square frame, no caption by default.
class HostTest : public ::testing::Test {
 protected:
  void Attach(ui::HostOptions options) {
    window = ui::CreateFrameworkWindow({.x = 100, .y = 100, .width = 300, .height = 200});
    previous = platform::SetWindowProc(
        window,
        [this](platform::Hwnd w, std::uint32_t m, platform::WParam wp, platform::LParam lp) -> platform::LResult {
          received.push_back({m, wp, lp});
          if (m == platform::WM_NCDESTROY) controlAtEnd = platform::GetProp(w, ui::kPropControl);
          if (spy) spy(w, m, wp, lp);
          return platform::CallWindowProc(previous, w, m, wp, lp);
        });
    ASSERT_EQ(host.Create(window, options), 1);
  }
  void AttachPlain() {
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = ui::HostStyle::kNone;
    options.frameStyle = ui::FrameStyle::kSquare;
    Attach(options);
  }
  // A layered window without a caption: a plain skin of `colour` (0x00BBGGRR) at `alpha`.
  void AttachLayered(std::uint32_t colour, int alpha, ui::FrameStyle frameStyle) {
    ui::HostOptions options;
    options.backgroundColour = colour;
    options.layeredAlpha = alpha;
    options.styleFlags = ui::HostStyle::kNone;
    options.frameStyle = frameStyle;
    Attach(options);
  }
  void TearDown() override {
    if (platform::IsWindow(window)) platform::DestroyWindow(window);
    platform::SetWorkAreaForTesting(std::nullopt);
  }
  QColor Composed(int x, int y) const { return host.Composition().pixelColor(x, y); }
  // Whether two colours are the same within a few steps per channel (opaque framework colours have alpha 254).
  static bool Near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
  }
  std::size_t CountReceived(std::uint32_t message) const {
    std::size_t n = 0;
    for (const auto& r : received) n += r.message == message;
    return n;
  }

  ui::ExHostWindow host;
  platform::Hwnd window = 0;
  platform::WindowProc previous;
  std::vector<testing::Received> received;
  std::intptr_t controlAtEnd = -1;
  // Sees every message the host passes on to the window's own procedure.
  std::function<void(platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam)> spy;
};

}  // namespace qingli::testing
