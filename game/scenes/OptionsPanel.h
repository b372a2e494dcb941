#pragma once
// The options panel of the main menu, and the station list it opens.
#include <functional>

#include "engine/core/scene_object.h"

namespace game {

class Options;

// Builds the panel (hidden) under the canvas; close is wired to the panel's close button.
engine::SceneObject& buildOptionsPanel(engine::SceneObject& canvas, std::function<void()> close);

// The radio station list the options panel opens (hidden), a scrolling list with a row and
// a tick box per station of the game's station set.
engine::SceneObject& buildStationList(engine::SceneObject& canvas, Options& options);

}  // namespace game
