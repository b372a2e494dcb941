#include "game/effects/FollowMotionPath.h"

#include <cmath>

#include "engine/core/clock.h"
#include "game/effects/MotionPath.h"

namespace game {

void FollowMotionPath::onStart() {
  uv = startPosition;
  MotionPath* path = motionPath.get();
  if (!path) {
    setEnabled(false);
    return;
  }
  // The path's own start may come after ours (or never, if it sits disabled).
  if (!path->built()) path->Init();
}

void FollowMotionPath::onPhysicsStep() {
  MotionPath* path = motionPath.get();
  if (!path) {
    setEnabled(false);
    return;
  }
  const float len = path->length();
  // A path of coincident points has nowhere to go; dividing by its zero length would
  // leave uv NaN for good.
  if (len > 0.f) uv += speed / len * clock().dt();
  bool finished = false;
  if (loop) {
    if (uv < 0.f) uv += 1.f;
    uv -= std::floor(uv);  // mod 1, also for steps longer than the whole path
  } else if (uv > 1.f) {
    finished = true;
  }

  transform().setPosition(path->PointOnNormalizedPath(uv));
  engine::vec3 facing = path->NormalOnNormalizedPath(uv);
  if (speed <= 0.f) facing = -facing;
  if (glm::dot(facing, facing) > 1e-10f) transform().setForward(facing);

  if (finished) setEnabled(false);
}

}  // namespace game
