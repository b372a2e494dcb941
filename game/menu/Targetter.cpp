/*
 * Projects a scene object's position through the main camera each frame and writes the result as a
 * UI icon's anchored position. A frame with no icon, anchor, canvas size or camera leaves the icon
 * where it was.
 */
#include "game/menu/Targetter.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace game {

void Targetter::onFrame() {
  auto* icon = UI_Element.get();
  auto* anchor = WorldObject.get();
  if (!icon || !anchor) return;
  engine::SceneObject& root = icon->object().root();
  CanvasRect.reset(root.get<engine::UiRect>());
  engine::vec2 size{0.f};
  if (auto* canvas = root.get<engine::UiCanvas>())
    size = canvas->canvasSize();
  else if (auto* rect = CanvasRect.get())
    size = rect->rectSize();
  else
    return;
  auto* cam = engine::Camera::main(engine());
  if (!cam) return;
  // Used as it comes, even behind the camera.
  engine::vec3 v = cam->worldToViewportPoint(anchor->transform().position());
  // Shifts the origin from the canvas corner to its centre: on a canvas 800 wide, v.x of 0.75
  // gives 600 - 400 = 200.
  icon->setAnchoredPosition({v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f});
}

}  // namespace game
