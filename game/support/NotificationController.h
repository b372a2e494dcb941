#pragma once
// Sets the notification facility up when its scene starts: makes the notifications'
// object from its template and starts the facility with everything pending cancelled.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace game {

class NotificationController : public engine::Behaviour {
 public:
  engine::Template NotificationsPrefab;

  void onStart() override { Init(); }
  void Init();
};

}  // namespace game
