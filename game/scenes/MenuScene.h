#pragma once
#include "engine/core/scene.h"

namespace game {

// The garage menu scene "MainMenu".
void buildMainMenu(engine::Scene& scene);

}  // namespace game
