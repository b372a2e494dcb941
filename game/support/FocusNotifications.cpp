/*
 * Swaps between two states on focus changes: pending reminders are cancelled on return, and one is
 * scheduled on leaving.
 */
#include "game/support/FocusNotifications.h"

#include "engine/core/engine.h"
#include "game/adbase/AddIds.h"
#include "sdk/notifications/local_notifications.h"

namespace game {

void FocusNotifications::onFocus(bool focused) {
  auto& notifications = sdk::notifications::LocalNotifications::of(engine());
  if (focused) {
    notifications.initialize(/*cancelAll=*/true);
    return;
  }
  const int n = messeges ? static_cast<int>(messeges->Notifications.size()) : 0;
  // With no list or an empty one nothing is scheduled, which also keeps the random pick from
  // indexing an empty vector.
  if (n == 0) return;
  index = random().range(0, n);
  messege = messeges->Notifications[static_cast<size_t>(index)];
  notifications.schedule({AddIds::AppName, messege, "", "", ""}, 0, 180, 0);
}

}  // namespace game
