/*
 * Puts areas of a window's pixels straight into its X11 window over XCB. For accepts only a window
 * on an X11 connection whose depth is 24 or 32 and whose pixels travel as 32 bits in the host's
 * byte order, then builds a presenter with its own graphics context. Put splits the area into
 * bands of rows that fit the server's request limit, sends each as a Z-pixmap PutImage and flushes
 * once; the destructor frees the context.
 */
#include "ui/platform/X11Presenter.h"

#include <QGuiApplication>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qingli::platform {
namespace {

// Size of a PutImage request before its pixel data, taken off the request limit when sizing bands.
constexpr std::size_t kPutImageHeaderBytes = 24;

// Whether pixels of `depth` travel as 32 bits each, in this machine's byte order.
bool ThirtyTwoBitPixels(const xcb_setup_t* setup, std::uint8_t depth) {
  const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  // When server and host byte orders differ, QImage bytes could not be sent unchanged.
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    // A scanline pad of 32 means rows need no padding beyond 4 bytes per pixel, matching the rows
    // Put sends.
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
  }
  return false;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::For(QWindow& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (geometry == nullptr) return nullptr;
  const std::uint8_t depth = geometry->depth;
  std::free(geometry);
  if ((depth != 24 && depth != 32) || !ThirtyTwoBitPixels(xcb_get_setup(connection), depth)) return nullptr;
  return std::unique_ptr<X11Presenter>(new X11Presenter(connection, id, depth));
}

X11Presenter::X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : connection_(connection),
      window_(window),
      gc_(xcb_generate_id(connection)),
      depth_(depth),
      // In 4-byte units; with the big-requests extension far beyond a window's pixels.
      maxRequestBytes_(static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4) {
  // PutImage needs a graphics context; this one is created on the window with default values.
  xcb_create_gc(connection_, gc_, window_, 0, nullptr);
}

X11Presenter::~X11Presenter() {
  xcb_free_gc(connection_, gc_);
  xcb_flush(connection_);
}

void X11Presenter::Put(const QImage& pixels, const QRect& area) {
  const QRect rect = area.intersected(pixels.rect());
  if (rect.isEmpty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * 4;
  const int rowsPerRequest =
      static_cast<int>(std::max<std::size_t>(1, (maxRequestBytes_ - kPutImageHeaderBytes) / rowBytes));
  for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
    const int count = std::min(rowsPerRequest, rect.bottom() + 1 - top);
    const std::uint8_t* data = nullptr;
    // Rows lie contiguous in the image only when the area spans its full width and lines carry no
    // padding.
    if (rect.width() == pixels.width() && static_cast<std::size_t>(pixels.bytesPerLine()) == rowBytes) {
      data = pixels.constScanLine(top);  // whole rows lie side by side already
    } else {
      rows_.resize(rowBytes * static_cast<std::size_t>(count));
      for (int y = 0; y < count; ++y) {
        std::memcpy(rows_.data() + rowBytes * static_cast<std::size_t>(y),
                    pixels.constScanLine(top + y) + rect.left() * 4, rowBytes);
      }
      data = rows_.data();
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(rect.width()),
                  static_cast<std::uint16_t>(count), static_cast<std::int16_t>(rect.left()),
                  static_cast<std::int16_t>(top), 0, depth_, static_cast<std::uint32_t>(rowBytes) * count, data);
  }
  xcb_flush(connection_);
}

}  // namespace qingli::platform
