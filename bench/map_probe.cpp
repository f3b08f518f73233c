// Starts a program on an X display and reports the time until its first window is mapped and
// the peak resident memory it had by then: "milliseconds kibibytes" on one line. The program is
// ended as soon as its window is mapped. Used by bench/startup.sh, alike for every program.
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace {

// Waits for the first MapNotify of a top-level, not override-redirect window; false after the
// time limit.
bool AwaitFirstMap(Display* display, std::chrono::steady_clock::time_point deadline) {
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.override_redirect == False) {
        return true;
      }
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      return false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval timeout{0, 10000};
    select(fd + 1, &readable, nullptr, nullptr, &timeout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_probe PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_probe: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::fprintf(stderr, "map_probe: cannot start %s\n", argv[1]);
    return 2;
  }
  const bool mapped = AwaitFirstMap(display, start + std::chrono::seconds(30));
  const auto end = std::chrono::steady_clock::now();
  kill(child, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);
  if (!mapped) {
    std::fprintf(stderr, "map_probe: %s mapped no window\n", argv[1]);
    return 1;
  }
  std::printf("%.2f %ld\n", std::chrono::duration<double, std::milli>(end - start).count(),
              usage.ru_maxrss);
  return 0;
}
