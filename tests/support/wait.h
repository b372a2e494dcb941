#pragma once
// Waiting in tests for what another thread (a download, a stream, the audio callback)
// finishes in wall time: poll until it holds, with a bound so a fault fails the test
// instead of hanging it. `step` runs between polls (a frame of the game, or nothing).
#include <chrono>
#include <thread>

namespace test_support {

template <class Pred, class Step>
bool waitUntil(Pred done, std::chrono::milliseconds bound, std::chrono::milliseconds pause, Step step) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

template <class Pred>
bool waitUntil(Pred done, std::chrono::milliseconds bound = std::chrono::seconds(20),
               std::chrono::milliseconds pause = std::chrono::milliseconds(5)) {
  return waitUntil(done, bound, pause, [] {});
}

}  // namespace test_support
