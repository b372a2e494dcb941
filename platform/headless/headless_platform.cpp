#include "platform/headless/headless_platform.h"

#include "engine/core/engine.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(double dt) : dt_(dt), audio_(std::make_unique<HeadlessAudio>()) {}

HeadlessPlatform::HeadlessPlatform(engine::Engine& engine) : HeadlessPlatform() {
  std::string ignored;
  open(engine, ignored);
}

HeadlessPlatform::~HeadlessPlatform() {
  if (engine_) close(*engine_);
}

bool HeadlessPlatform::open(engine::Engine& engine, std::string&) {
  engine_ = &engine;
  engine.device().onOpenLink = [&engine](const std::string& url) { engine.trace("link", url); };
  engine.setRenderHook(nullptr);
  return true;
}

void HeadlessPlatform::close(engine::Engine& engine) {
  engine.device().onOpenLink = nullptr;
  engine_ = nullptr;
}

}  // namespace platform
