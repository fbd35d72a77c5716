// Starts a program on the X display and waits for its first presented frame: the root window's pixel at (x, y),
// black on a fresh Xvfb, turns to another colour. Prints the milliseconds from the start to that frame and the
// program's pid ("312.4 12345"), and leaves the program running for the caller to measure and stop.
//
// One GetImage request of a single pixel every quarter of a millisecond: the frame is seen within a fraction of a
// millisecond, and the waiting costs the machine next to nothing (a program such as ImageMagick's import started
// again and again would take a core from the programs it times, and see the frame tens of milliseconds late).
//
// Usage: first_frame_wait X Y PROGRAM [ARGUMENTS...]   (the program's output goes to /dev/null)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::microseconds(250);
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

struct Free {
  void operator()(void* p) const { std::free(p); }
};

// The pixel's colour without its alpha, or nullopt when the server did not answer.
std::optional<std::uint32_t> PixelAt(xcb_connection_t* connection, xcb_window_t root, std::int16_t x, std::int16_t y) {
  const xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u);
  const std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(connection, cookie, nullptr));
  if (!reply || xcb_get_image_data_length(reply.get()) < 4) return std::nullopt;
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, xcb_get_image_data(reply.get()), sizeof pixel);
  return pixel & 0xFFFFFFu;
}

pid_t Start(char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s X Y PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const auto x = static_cast<std::int16_t>(std::atoi(argv[1]));
  const auto y = static_cast<std::int16_t>(std::atoi(argv[2]));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "cannot reach the X display\n");
    xcb_disconnect(connection);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(argv + 3);
  if (pid < 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[3]);
    xcb_disconnect(connection);
    return 1;
  }
  int status = 0;
  for (;;) {
    const std::optional<std::uint32_t> pixel = PixelAt(connection, root, x, y);
    const Clock::time_point now = Clock::now();
    if (pixel && *pixel != 0) {
      const double ms = std::chrono::duration<double, std::milli>(now - start).count();
      std::printf("%.1f %d\n", ms, static_cast<int>(pid));
      break;
    }
    if (!pixel || waitpid(pid, &status, WNOHANG) == pid || now - start > kGiveUpAfter) {
      std::fprintf(stderr, "%s presented no frame\n", argv[3]);
      kill(pid, SIGTERM);
      xcb_disconnect(connection);
      return 1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  xcb_disconnect(connection);
  return 0;
}
