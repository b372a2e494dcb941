#pragma once
// Stand-in for the phone's local-notifications facility: initialise (optionally
// cancelling everything), schedule a notification with a title, a text, a delay, small
// and large icon names and a custom-data text, list and cancel them.
//
// Scheduled notifications are kept in <dataDir>/sdk_notifications.json (in memory when
// the engine has no data folder), so they survive restarts like the phone's own. Time
// is the device's clock: the wall clock when the engine started plus the engine's real
// time since, so a headless run that runs three hours of frames sees a three-hour
// notification arrive. A notification whose time has come is "delivered" (moved to the
// delivered list, raised through onDelivered and traced) at the next frame, or when the
// facility starts.
//
// Trace words ("notification"): "scheduled <id> <delay>s <title>", "delivered <id>
// <title>", "cancelled <id>", "cancelled all".
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "sdk/core/event.h"

namespace engine {
class Engine;
}

namespace sdk {
class SdkHost;
}

namespace sdk::notifications {

struct NotificationContent {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string customData;
};

struct Notification {
  int id = 0;
  NotificationContent content;
  double fireTime = 0;  // device clock, seconds since the Unix epoch
};

class LocalNotifications : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Notifications;
  explicit LocalNotifications(engine::Engine& engine);
  static LocalNotifications& of(engine::Engine& engine);

  // With cancelAll, every scheduled notification is cancelled and the delivered ones are
  // cleared from the tray.
  void initialize(bool cancelAll);
  bool isInitialized() const { return initialized_; }

  // Returns the notification's id. A negative delay counts as 0.
  int schedule(const NotificationContent& content, double delaySeconds);
  int schedule(const NotificationContent& content, int hours, int minutes, int seconds) {
    return schedule(content, hours * 3600.0 + minutes * 60.0 + seconds);
  }
  void cancel(int id);
  void cancelAll();
  void clearDelivered();

  const std::vector<Notification>& pending() const { return pending_; }
  const std::vector<Notification>& delivered() const { return delivered_; }

  Event<const Notification&> onDelivered;

  // The device's clock (seconds since the Unix epoch). Tests move it on as if the phone
  // had been left alone for a while.
  double deviceTime() const;
  void advanceDeviceClock(double seconds) { clockOffset_ += seconds; }

  void beforeFrame(engine::Engine&) override { deliverDue(); }

 private:
  void deliverDue();
  void load();
  void save() const;
  std::string filePath() const;

  engine::Engine& engine_;
  std::vector<Notification> pending_;
  std::vector<Notification> delivered_;
  // One past the last id handed out; kIdsExhausted once every positive int was used.
  static constexpr int64_t kIdsExhausted = int64_t{std::numeric_limits<int>::max()} + 1;
  int64_t nextId_ = 1;
  int allocateId();
  bool initialized_ = false;
  double startWallTime_ = 0;
  double clockOffset_ = 0;
};

}  // namespace sdk::notifications
