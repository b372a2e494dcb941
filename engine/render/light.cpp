/*
 * Registers a light with the RenderWorld when enabled and withdraws it when disabled.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

void Light::onEnabled() { RenderWorld::of(engine()).add(*this); }

void Light::onDisabled() {
  if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
}

}  // namespace engine
