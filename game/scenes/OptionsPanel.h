#pragma once
// The options panel, shared by the main menu and the play scene's pause menu.
#include <functional>

#include "engine/core/scene_object.h"

namespace game {

class Options;

// Builds the panel (hidden) under the canvas; close is wired to the panel's close button.
engine::SceneObject& buildOptionsPanel(engine::SceneObject& canvas, std::function<void()> close);

}  // namespace game
