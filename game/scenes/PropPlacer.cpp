/*
 * Each late frame compares the road's current piece with the last one handled and, on a change,
 * poses the spots' props along the new piece's curve.
 */
#include "game/scenes/PropPlacer.h"

#include "engine/path/path_curve.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/scenes/Props.h"

namespace game {

void PropPlacer::onLateFrame() {
  RoadEngine* r = road.get();
  GetPath* current = r ? r->CurrentRoad.get() : nullptr;
  if (!current || placedOn_ == current) return;
  // Recorded before placing, so a piece with fewer than two points is skipped once, not retried
  // every frame.
  placedOn_.reset(current);
  place(*current);
}

void PropPlacer::place(GetPath& piece) {
  std::vector<engine::vec3> pts;
  engine::readControlPoints(piece.Path, pts);
  if (pts.size() < 2) return;
  const float edge = props::roadHalfWidth(piece.laner);
  for (auto& s : spots) {
    engine::SceneObject* prop = s.prop.get();
    if (!prop) continue;
    engine::vec3 at = engine::pointOnPath(pts, s.t);
    engine::vec3 ahead = engine::pointOnPath(pts, s.t + 0.01f);
    engine::vec3 f = engine::safeNormalize(ahead - at);
    if (f == engine::vec3(0.f)) f = engine::kWorldForward;
    engine::vec3 right = engine::safeNormalize(glm::cross(engine::kWorldUp, f));
    // The sign of side picks the edge and pushes outward: with edge 5, -1 gives -6 and 1 gives 6;
    // zero lands on the right edge.
    float offset = s.sideOfRoad ? (s.side < 0.f ? -edge + s.side : edge + s.side) : s.side;
    prop->setParent(&piece.object(), true);
    prop->transform().setPosition(at + right * offset);
    prop->transform().setRotation(engine::lookRotation(f) * engine::eulerToQuat(engine::vec3(0.f, s.yaw, 0.f)));
  }
}

}  // namespace game
