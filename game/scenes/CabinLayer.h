#pragma once
// Marks every mesh of the cabin (dashboard, radio, hands, mirrors: whatever the cabin's
// builders hung under it) as a cabin part before the first frame, so the renderer draws
// it over the world from the driver's seat (MeshRenderer::cabin).
#include "engine/core/behaviour.h"

namespace game {

class CabinLayer : public engine::Behaviour {
 public:
  void onStart() override;
};

}  // namespace game
