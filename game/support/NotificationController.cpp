/*
 * Makes the template's object if one is set; the facility is initialized either way, dropping
 * notifications still pending.
 */
#include "game/support/NotificationController.h"

#include "engine/core/engine.h"
#include "sdk/notifications/local_notifications.h"

namespace game {

void NotificationController::Init() {
  if (NotificationsPrefab) engine().instantiate(NotificationsPrefab, &object());
  sdk::notifications::LocalNotifications::of(engine()).initialize(/*cancelAll=*/true);
}

}  // namespace game
