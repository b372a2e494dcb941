#include "platform/headless/headless_platform.h"

#include "engine/core/engine.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(engine::Engine& engine) : engine_(engine) {
  engine_.device().onOpenLink = [this](const std::string& url) { engine_.trace("link", url); };
  engine_.setRenderHook(nullptr);
}

HeadlessPlatform::~HeadlessPlatform() { engine_.device().onOpenLink = nullptr; }

}  // namespace platform
