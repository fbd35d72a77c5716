#include "ui/platform/Platform.h"

#include <QThread>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <cassert>
#include <thread>

#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"

namespace qingli::platform {
namespace {

Platform::State* current = nullptr;

}  // namespace

Platform::State::State(int& argc, char** argv) : application(argc, argv) {
  clockStart.start();
  // A window closed by the desktop reaches its procedure as WM_CLOSE; the loops end by PostQuitMessage only.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Activation moves from one window to another: the one that loses it hears first, each told about the other.
  QObject::connect(&application, &QGuiApplication::focusWindowChanged, &dispatcher, [this](QWindow* focus) {
    const auto* native = dynamic_cast<NativeWindow*>(focus);
    const Hwnd activated = native != nullptr && Find(native->Handle()) != nullptr ? native->Handle() : 0;
    const Hwnd deactivated = std::exchange(active, activated);
    if (deactivated == activated) return;
    if (activated != 0) Raise(*Find(activated));
    if (deactivated != 0) Deliver(deactivated, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(activated));
    if (activated != 0) Deliver(activated, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(deactivated));
  });
}

Platform::Platform(int& argc, char** argv) {
  assert(current == nullptr && "one Platform per process");
  // On X11 a presented area travels in the request itself, not through shared memory: with shared memory Qt waits
  // for the server to have read an area before that area is drawn again, a round trip (and a wake-up of Qt's event
  // thread) for every frame of a scroll, a marquee or an animation, which costs more than copying the small areas
  // presented here. Set before the application starts; a value the user set is kept.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // Fontconfig reads and parses its configuration at its first use, about 7 ms here, and Qt's font database first
  // uses it after the application has started, on the way to the first frame. Read on a worker while the
  // application starts, it is ready by then; its set-up may race (a second reader's copy is dropped).
  std::jthread fontConfiguration([] { FcInit(); });
  state_ = std::make_unique<State>(argc, argv);
  fontConfiguration.join();
  current = state_.get();
}

Platform::~Platform() {
  std::vector<Hwnd> remaining;
  for (const auto& [handle, record] : state_->windows) remaining.push_back(handle);
  for (const Hwnd handle : remaining) DestroyWindow(handle);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  current = nullptr;
  state_.reset();
}

Platform::State& Platform::Current() {
  assert(current != nullptr && "a Platform must exist");
  return *current;
}

bool IsUiThread() { return QThread::currentThread() == S().dispatcher.thread(); }

}  // namespace qingli::platform
