#pragma once
// The ad layer's objects that live for the whole run: settings, remote identifiers,
// region and consent, the placement policy, both network adapters, the in-house windows,
// analytics and notifications. Built once, in the first scene; they keep themselves.
#include "engine/core/scene.h"

namespace game {

void buildAdLayer(engine::Scene& scene);

}  // namespace game
