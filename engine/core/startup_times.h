#pragma once
// The way from launch to the first picture and past it, in marks: what the player waits
// for, measured in the shipped game. Off unless switched on (the runner does so for
// KORVANTA_STARTUP_TIMES=1); then the first mark of each name writes one line
//   startup <ms> <MB> <name>
// on standard error as it happens: ms since the process started, and the process's
// peak memory so far (VmHWM, MiB). The zero is the
// kernel's start time of the process (/proc/self/stat, counted in ticks of 10 ms, so a
// figure may read up to one tick long); the mark "main" says when main() began.
// Safe from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine::startup {

struct Mark {
  std::string name;
  double ms = 0.0;
  double peakMB = 0.0;
};

// `lines` false keeps the marks (marks()) without writing them.
void enable(bool lines = true);
void disable();
bool enabled();
// Records `name` the first time it is marked; later marks of it are left out.
void mark(std::string_view name);
std::vector<Mark> marks();
// Milliseconds since the process started (the zero above); works when disabled too.
double now();

}  // namespace engine::startup
