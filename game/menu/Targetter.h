#pragma once
// Keeps an icon over an anchor point on the 3D car: the anchor's screen point, relative
// to the canvas centre, becomes the icon's anchored position each frame.
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class UiRect;
}

namespace game {

class Targetter : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> WorldObject;  // the anchor in the scene
  engine::Ref<engine::UiRect> UI_Element;        // the icon's rect
  engine::Ref<engine::UiRect> CanvasRect;        // found each frame: the root canvas

  void onFrame() override;
};

}  // namespace game
