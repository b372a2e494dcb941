/*
 * Stands in for a window: open gives the device a display list and a link handler, present answers
 * screenshot requests, and close takes the handler away.
 */
#include "platform/headless/headless_platform.h"

#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(double dt) : dt_(dt), audio_(std::make_unique<HeadlessAudio>()) {}

HeadlessPlatform::HeadlessPlatform(engine::Engine& engine) : HeadlessPlatform() {
  std::string ignored;
  open(engine, ignored);
}

// engine_ is not owned, so an engine still open here must outlive this object.
HeadlessPlatform::~HeadlessPlatform() {
  if (engine_) close(*engine_);
}

bool HeadlessPlatform::open(engine::Engine& engine, std::string&) {
  engine_ = &engine;
  const engine::DeviceFacts& f = engine.device().facts;
  std::vector<engine::DisplayMode> modes = {{f.screenWidth, f.screenHeight, 60}};
  // A 1440x900 screen gets its own size first, then 1366x768 and 1280x720.
  for (auto [w, h] : {std::pair{3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}})
    if (w <= f.screenWidth && h <= f.screenHeight) modes.push_back({w, h, 60});
  engine.device().setDisplay(std::move(modes), 60);
  engine.device().onOpenLink = [&engine](const std::string& url) { engine.trace("link", url); };
  engine.setRenderHook(nullptr);
  return true;
}

void HeadlessPlatform::present(engine::Engine& engine) {
  if (engine.device().takeScreenshotRequest()) engine.device().reportScreenshot({"", "no window"});
}

void HeadlessPlatform::close(engine::Engine& engine) {
  // The handler holds a reference to the engine, so it goes when the platform closes.
  engine.device().onOpenLink = nullptr;
  engine_ = nullptr;
}

}  // namespace platform
