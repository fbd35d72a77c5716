#include "ui/platform/ModalDialog.h"

#include <QDialog>
#include <QWindow>

#include <cassert>

#include "ui/platform/MessageLoop.h"
#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"

namespace qingli::platform {
namespace {

// The start of a span of `size` centred on [start, start + length), moved inside [areaStart, areaStart + areaLength)
// as far as it fits.
int CentreInside(int start, int length, int size, int areaStart, int areaLength) {
  int position = start + (length - size) / 2;
  if (position + size > areaStart + areaLength) position = areaStart + areaLength - size;
  if (position < areaStart) position = areaStart;
  return position;
}

}  // namespace

int RunModalDialog(Hwnd owner, QDialog& dialog) {
  assert(IsUiThread() && "dialogs run on the UI thread");
  State& state = S();
  if (state.pendingQuit) return QDialog::Rejected;  // the program is ending
  const WindowRecord* ownerRecord = state.Find(owner);

  dialog.winId();  // a native window now, so that it can be owned by the platform window
  if (dialog.windowModality() == Qt::NonModal) {
    dialog.setWindowModality(ownerRecord != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  }
  if (ownerRecord != nullptr) dialog.windowHandle()->setTransientParent(ownerRecord->native);
  if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
  const Rect area = WorkArea();
  const Rect reference = ownerRecord != nullptr ? GetWindowRect(owner) : area;
  // The frame is what is centred and kept inside; move() places the frame's corner.
  const QSize frame = dialog.frameGeometry().size();
  dialog.move(CentreInside(reference.x, reference.width, frame.width(), area.x, area.width),
              CentreInside(reference.y, reference.height, frame.height(), area.y, area.height));

  LoopRecord loop;
  loop.modal = true;
  loop.owner = ownerRecord != nullptr ? owner : 0;
  int result = QDialog::Rejected;
  bool finished = false;
  const QMetaObject::Connection connection = QObject::connect(&dialog, &QDialog::finished, [&](int code) {
    result = code;
    finished = true;
    loop.loop.exit();
  });
  dialog.show();
  if (!finished) Run(loop);
  QObject::disconnect(connection);

  if (!finished) {
    // Ended by the owner's destruction or a quit request.
    dialog.reject();
    result = QDialog::Rejected;
  }
  if (loop.quit) PostQuitMessage(loop.exitCode);
  return result;
}

}  // namespace qingli::platform
