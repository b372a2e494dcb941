#pragma once
// The game's analytics entry point: turns a screen name into a plain identifier and
// writes it as a log line. No analytics service is contacted.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace game {

class AnalyticsLogger : public engine::Behaviour {
 public:
  // The first logger created while no other lives; null when there is none.
  static AnalyticsLogger* Instance() { return _Instance.get(); }

  void onCreated() override;

  void LogScreen(std::string_view str);
  // Leading full stops, digits and spaces go; spaces become "_"; every run of other
  // characters outside ASCII letters, digits and "_" becomes one "_".
  static std::string Filter(std::string_view str);

 private:
  static inline engine::Ref<AnalyticsLogger> _Instance;
};

}  // namespace game
