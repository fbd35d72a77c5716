// qingli: the 青砾资源社区 client.
#include "app/Allocator.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "ui/core/Framework.h"
#include "ui/platform/Platform.h"

int main(int argc, char** argv) {
  qingli::ReuseFreedMemory();
  // What the start takes from the heap until the first frame, about 6 MiB, touched while the toolkit starts.
  qingli::HeapWarmer warmer(6 * 1024 * 1024);
  qingli::AppState& state = qingli::CreateAppState();
  qingli::platform::Platform platform(argc, argv);
  int code = 0;
  {
    qingli::ui::Framework framework;
    warmer.Finish();
    {
      qingli::MainWindow window(state, qingli::StartupEnvironment{});
      code = window.Run();
    }
    qingli::ShutdownAppState();
  }
  return code;
}
