#include "app/MainWindow.h"

#include "app/Marquee.h"
#include "app/StartPage.h"
#include "app/WindowTitle.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "assets/Assets.h"
#include "common/Gbk.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/SystemServices.h"

namespace qingli {

using namespace ui;
using namespace platform;

namespace {

constexpr std::uintptr_t kMarqueeTimer = 2;  // "时钟2"
constexpr unsigned kMarqueePeriod = 20;
constexpr ShowEffect kShowEffect = ShowEffect::kZoom;
constexpr int kShowDuration = 3000;
constexpr CloseEffect kCloseAnimation = CloseEffect::kGrowThenShrink;
}  // namespace

MainWindow::MainWindow(AppState& state, StartupEnvironment environment)
    : state_(state), environment_(std::move(environment)) {}

MainWindow::~MainWindow() { JoinThreads(); }

int MainWindow::Run() {
  const Hwnd window = CreateFrameworkWindow({.title = Gbk(kMainWindowTitle),
                                             .x = 50,
                                             .y = 50,
                                             .width = 494,
                                             .height = 441,
                                             .style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN});
  if (window == 0) return 1;
  // The form's own procedure: closing the window ends the client.
  SetWindowProc(window, [](Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, message, wParam, lParam);
  });
  state_.mainWindow = window;
  Created();
  const int code = RunMessageLoop();
  JoinThreads();
  if (listPage_) listPage_->Wait();
  if (personalPage_) personalPage_->Wait();
  return code;
}

void MainWindow::Created() {
  HostOptions options;
  options.backgroundImage = assets::BackgroundWhite();
  options.styleFlags = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose | HostStyle::kMinimize;
  options.layeredAlpha = 250;
  options.frameStyle = FrameStyle::kRounded;
  options.nineSliceMargins = Margins{};
  state_.host.Create(state_.mainWindow, options);
  state_.host.Show(kShowEffect, kShowDuration);
  state_.host.CloseAnimation(kCloseAnimation);
  // The composition thread hands its whole work to the UI thread, which takes it once the created handler (with
  // the start-up queries) has returned, or inside the update prompt's loop.
  StartThread([this] { OnUiThread([this] { ComposeMainWindow(); }); });
  SetTimer(state_.mainWindow, kMarqueeTimer, kMarqueePeriod,
           [this](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { MarqueeStep(state_.Label(1)); });

  StartupEnvironment environment = environment_;
  const Hwnd owner = state_.mainWindow;
  if (!environment.showMessage) {
    environment.showMessage = [owner](const std::string& text, const std::string& title, int icon) {
      MessageBoxOptions box;
      box.title = title;
      box.icon = icon;
      ShowMessageBox(owner, text, box);
    };
  }
  if (!environment.openAddress) environment.openAddress = [](const std::string& address) { OpenAddress(address); };
  const StartupOutcome outcome = RunStartupSequence(state_, environment);
  if (outcome != StartupOutcome::kUpToDate) {
    // The client cannot be used: it ends, and the window goes with it.
    PostQuitMessage(ExitCodeOf(outcome));
  }
}

void MainWindow::ComposeMainWindow() {
  // The list first: the chain order is the z-order, and the buttons and labels lie above it.
  const Hwnd owner = state_.mainWindow;
  listPage_ = std::make_unique<ListPage>(
      state_, [this](bool show) { ShowListPage(show); }, DesktopAddressOpener(),
      [owner](const std::string& text) {
        MessageBoxOptions box;
        box.title = Gbk("提示");
        box.icon = kIconInformation;
        ShowMessageBox(owner, text, box);
      });
  listPage_->CreateList();
  ComposeStartPage(state_);
  listPage_->BindCategoryButtons();
  personalPage_ =
      std::make_unique<PersonalPage>(state_, DefaultMemberServices(state_), [this](bool show) { ShowListPage(show); });
  personalPage_->BindButtons();
  listPage_->StartFirstLoad();
  // On the UI thread, after the settings were read there: the announcement is read where it was written.
  StartThread([this] { OnUiThread([this] { CreateAnnouncement(state_); }); });
}

void MainWindow::ShowListPage(bool show) { qingli::ShowListPage(state_, show); }

void MainWindow::StartThread(std::function<void()> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work = std::move(work), done] {
    work();
    *done = true;
  });
  const std::lock_guard lock(threadsMutex_);
  threads_.push_back({std::move(thread), std::move(done)});
}

void MainWindow::JoinThreads() {
  // A thread may be waiting for this thread to run its work, so messages are handled until it is done. A thread's
  // work may start another (the composition starts the announcement's), so the list is read afresh each round.
  for (std::size_t i = 0;; ++i) {
    Worker* worker = nullptr;
    {
      const std::lock_guard lock(threadsMutex_);
      if (i >= threads_.size()) break;
      worker = &threads_[i];
    }
    while (!*worker->done) {
      ProcessPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker->thread.join();
  }
  const std::lock_guard lock(threadsMutex_);
  threads_.clear();
}

}  // namespace qingli
