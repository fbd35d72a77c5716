// Presented areas of a window put straight into its X11 window. Private to ui/platform.
#pragma once

#include <QImage>
#include <QRect>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace qingli::platform {

// Puts an area of a window's pixels into its X11 window with one PutImage request. Qt's backing store puts the area
// into a pixmap of its own and then copies that into the window: two requests and two writes to the X server for
// every frame of a marquee or an animation, where this is one.
class X11Presenter {
 public:
  // Nothing when the application does not run on X11 (the offscreen platform of the tests, Wayland) or the
  // window's pixels are not 32 bits in the host's byte order there; the backing store presents then.
  static std::unique_ptr<X11Presenter> For(QWindow& window);

  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;
  ~X11Presenter();

  // Puts `area` of `pixels` (32-bit premultiplied ARGB at a device pixel ratio of 1, the window's size) at the same
  // place in the window, in requests no longer than the server takes, and sends them.
  void Put(const QImage& pixels, const QRect& area);
  // The X11 window the areas go to.
  std::uint32_t Window() const { return window_; }

 private:
  X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);

  xcb_connection_t* connection_;
  std::uint32_t window_;
  std::uint32_t gc_;
  std::uint8_t depth_;
  std::size_t maxRequestBytes_;
  std::vector<std::uint8_t> rows_;  // the area's rows, side by side
};

}  // namespace qingli::platform
