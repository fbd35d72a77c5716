// The Qt window behind one platform window: shows the presented pixels and turns Qt's input and window events
// into messages for the window's procedure. Private to ui/platform.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cstdint>
#include <map>
#include <memory>

#include "ui/platform/Input.h"
#include "ui/platform/Types.h"
#include "ui/platform/X11Presenter.h"

namespace qingli::platform {

class NativeWindow : public QWindow {
 public:
  explicit NativeWindow(Hwnd handle);

  Hwnd Handle() const { return handle_; }
  // The pixels shown; PresentImage writes into them, then puts `area` on screen at once.
  QImage& Surface() { return surface_; }
  // The same, first brought to the window's size and device pixel ratio (keeping what it shows).
  QImage& SurfaceAtRatio();
  void Flush(const QRect& area);

  int StartQtTimer(int milliseconds) { return startTimer(milliseconds, Qt::PreciseTimer); }
  void StopQtTimer(int id) {
    if (id != 0) killTimer(id);
  }

  // What assistive technology reads of the window: the interface Qt's factories make for it (the framework's
  // host installs one), none when no factory knows the window.
  QAccessibleInterface* accessibleRoot() const override;

  // Tells the input method that the caret moved, when this window has the keyboard.
  void CaretMoved();

  // The tooltip tool (see SetTooltipTool).
  void SetTool(const QRect& area, const QString& text);

  // Sends WM_SIZE when the size or the state (restored, minimized, maximized) differs from the last one sent; the
  // desktop's own resize notice comes later and then finds nothing new.
  void ReportSize();

  // Moves or sizes the window with the mouse until the left button is released, for desktops that cannot.
  void StartManualMove();
  void StartManualResize(Qt::Edges edges);

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Send(std::uint32_t message, WParam wParam, LParam lParam);
  void OnMouse(QMouseEvent* event);
  void OnWheel(QWheelEvent* event);
  void OnKey(QKeyEvent* event);
  void OnInputMethod(QInputMethodEvent* event);
  void OnCommit(const QString& text);
  void SetComposition(ImeComposition composition);
  bool OnManualDrag(QMouseEvent* event);
  bool IsDoubleClick(Qt::MouseButton button, QPoint position);
  void TrackTool(QEvent::Type type, QPoint position);
  // Sends WM_DPICHANGED when the device pixel ratio differs from the last one reported.
  void ReportRatio();

  Hwnd handle_;
  QImage surface_;
  QBackingStore store_{this};
  // On X11 at a ratio of 1 the presented areas go straight to the window (asked for at the first presentation).
  std::unique_ptr<X11Presenter> presenter_;
  bool presenterAsked_ = false;

  // The last press, for telling a double click.
  Qt::MouseButton lastPressButton_ = Qt::NoButton;
  std::uint64_t lastPressTime_ = 0;
  QPoint lastPressPosition_;

  enum class Drag { kNone, kMove, kResize };
  Drag drag_ = Drag::kNone;
  QPoint lastCursor_;
  QRect toolArea_;
  QString toolText_;
  int toolTimer_ = 0;
  QSize reportedSize_;
  qreal reportedRatio_ = 1;
  WParam reportedKind_ = 0;  // screen position of the last mouse event, where a drag started from a press begins
  Qt::Edges dragEdges_;
  QPoint dragStartCursor_;
  QRect dragStartGeometry_;
};

// The pixels under a rectangle of client pixels on a surface of `ratio` (whole pixels, outwards).
QRect ScaledRect(const QRect& rect, qreal ratio);

}  // namespace qingli::platform
