// Qt Widgets dialogs (the login, transfer and submission forms) run modally over a platform window, as one more
// loop of the platform's loop stack.
#pragma once

#include "ui/platform/Types.h"

class QDialog;

namespace qingli::platform {

// Shows `dialog` owned by `owner` (it stays above it), centred on the owner's window rectangle and kept inside
// the work area, and runs a modal loop until the dialog finishes: while it runs no platform window gets mouse or
// keyboard input (nested modal loops started from the dialog take over as usual), while timers, painting and
// posted messages go on. Returns the dialog's result (QDialog::Accepted, QDialog::Rejected or the value given to
// done()). The dialog is rejected, and QDialog::Rejected returned, when the owner is destroyed meanwhile or a
// quit request arrives; a quit request is then passed on to the loop outside, so the program still ends. Without
// a live owner the dialog is centred on the work area. The caller owns the dialog; UI thread only.
int RunModalDialog(Hwnd owner, QDialog& dialog);

}  // namespace qingli::platform
