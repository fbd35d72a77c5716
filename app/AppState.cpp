/*
 * Keeps the single AppState in a function-local static, created by the first CreateAppState and
 * torn down by ShutdownAppState, which is registered with atexit at that creation. App reads the
 * record without creating it. Release empties the record in place.
 */
#include "app/AppState.h"

#include <cassert>
#include <cstdlib>
#include <memory>

#include "ui/platform/Window.h"

namespace qingli {
namespace {

std::unique_ptr<AppState>& Instance() {
  static std::unique_ptr<AppState> instance;
  return instance;
}

}  // namespace

void AppState::Release() {
  for (ui::Label& label : labels) label.Destroy();
  // The main window is destroyed only if its handle still names a live window.
  if (mainWindow != 0 && platform::IsWindow(mainWindow)) platform::DestroyWindow(mainWindow);
  list.Destroy();
  for (ui::Button& button : buttons) button.Destroy();
  for (ui::ComboBox& comboBox : comboBoxes) comboBox.Destroy();
  mainWindow = 0;
  for (std::string* text : {&programVersion, &announcement, &updateNotes, &downloadAddress, &publishedVersion,
                            &currentAccount, &coinBalance, &submissionCount, &receiptMessage}) {
    // Swapping with an empty string gives the memory back, which clear would keep as capacity.
    std::string().swap(*text);
  }
  mainConnection.Reset();
  statisticsConnection = DbConnection();
}

AppState& CreateAppState() {
  std::unique_ptr<AppState>& instance = Instance();
  if (!instance) {
    instance = std::make_unique<AppState>();
    std::atexit(ShutdownAppState);
  }
  return *instance;
}

AppState& App() {
  assert(Instance() && "CreateAppState must run first");
  return *Instance();
}

void ShutdownAppState() {
  std::unique_ptr<AppState>& instance = Instance();
  // After the first call the pointer is empty, so the atexit call that follows an explicit one
  // returns here.
  if (!instance) return;
  instance->Release();
  instance.reset();
}

}  // namespace qingli
