#pragma once
// A small engine for the stand-in SDK tests: built-in SDK values (no asset files), the
// trace collected, and a flag that tells whether a callback runs inside a frame.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace sdk_test {

struct SdkEngine {
  engine::Engine e;
  std::vector<std::string> trace;  // without the frame number
  bool inFrame = false;

  explicit SdkEngine(engine::EngineConfig config = {}) : e(std::move(config)) {
    e.settings().set("sdk.configDir", "");
    e.setTraceSink([this](const std::string& line) { trace.push_back(line.substr(line.find(' ') + 1)); });
  }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) {
      inFrame = true;
      e.runFrame(dt);
      inFrame = false;
    }
  }
  // Frames of 1/60 s covering the given real seconds.
  void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60 - 1e-6))); }

  bool traced(std::string_view text) const {
    for (const auto& t : trace)
      if (t == text) return true;
    return false;
  }
  int tracedCount(std::string_view text) const {
    int n = 0;
    for (const auto& t : trace) n += t == text;
    return n;
  }
};

}  // namespace sdk_test
