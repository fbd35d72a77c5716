// The platform's lifetime. One Platform per process, made first in main (it owns the Qt application object) and
// destroyed last; every other call of ui/platform needs it.
#pragma once

#include <memory>

namespace qingli::platform {

class Platform {
 public:
  Platform(int& argc, char** argv);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  struct State;
  // The process's platform state; the Platform must exist.
  static State& Current();

 private:
  std::unique_ptr<State> state_;
};

}  // namespace qingli::platform
