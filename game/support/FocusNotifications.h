#pragma once
// Reminds the player to come back: losing focus schedules one notification three hours
// ahead with a random text; regaining focus cancels whatever is pending.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "game/support/AppNotifications.h"

namespace game {

class FocusNotifications : public engine::Behaviour {
 public:
  std::shared_ptr<const AppNotifications> messeges;

  void onFocus(bool focused) override;

  const std::string& picked() const { return messege; }
  int pickedIndex() const { return index; }

 private:
  std::string messege;
  int index = 0;
};

}  // namespace game
