#pragma once
#include "engine/core/scene.h"

namespace game {

// The loading scene between the menu and a drive.
void buildLoading(engine::Scene& scene);

}  // namespace game
