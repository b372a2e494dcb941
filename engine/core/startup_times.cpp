#include "engine/core/startup_times.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine::startup {

namespace {

struct Timeline {
  std::mutex mutex;
  std::vector<Mark> marks;
  bool lines = true;
};

std::atomic<bool> gOn{false};

Timeline& timeline() {
  static Timeline t;  // made on first use: no static-order question at launch
  return t;
}

// Seconds from the process's start to the monotonic clock's zero, read once.
double startOffset() {
  static const double offset = [] {
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; the
    // command name before it may hold spaces, so fields count from the last ')'.
    std::ifstream f("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    timespec boot{}, mono{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const double bootNow = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    const double monoNow = static_cast<double>(mono.tv_sec) + static_cast<double>(mono.tv_nsec) * 1e-9;
    double started = bootNow;  // unreadable: the zero is the first look at the clock
    if (close != std::string::npos) {
      std::istringstream rest(all.substr(close + 1));
      std::string field;
      unsigned long long ticks = 0;
      for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) ticks = std::stoull(field);
      const long hz = sysconf(_SC_CLK_TCK);
      if (ticks > 0 && hz > 0) started = static_cast<double>(ticks) / static_cast<double>(hz);
    }
    // Monotonic time at the process's start.
    return monoNow - (bootNow - started);
  }();
  return offset;
}

// The process's peak resident memory so far, in MiB (0 when unreadable).
double peakMB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

}  // namespace

double now() {
  timespec mono{};
  clock_gettime(CLOCK_MONOTONIC, &mono);
  const double t = static_cast<double>(mono.tv_sec) + static_cast<double>(mono.tv_nsec) * 1e-9;
  return (t - startOffset()) * 1000.0;
}

void enable(bool lines) {
  startOffset();
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  t.lines = lines;
  gOn = true;
}

void disable() {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  gOn = false;
  t.marks.clear();
}

bool enabled() { return gOn; }

void mark(std::string_view name) {
  if (!gOn) return;
  const double ms = now();
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  for (const Mark& m : t.marks)
    if (m.name == name) return;
  // The kernel's peak lags its per-thread counts a little: never shown lower than before.
  const double mb = std::max(peakMB(), t.marks.empty() ? 0.0 : t.marks.back().peakMB);
  t.marks.push_back({std::string(name), ms, mb});
  if (t.lines) {
    std::fprintf(stderr, "startup %.1f %.0f %.*s\n", ms, mb, static_cast<int>(name.size()), name.data());
    std::fflush(stderr);
  }
}

std::vector<Mark> marks() {
  Timeline& t = timeline();
  std::lock_guard lock(t.mutex);
  return t.marks;
}

}  // namespace engine::startup
