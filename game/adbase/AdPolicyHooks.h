#pragma once
// What the ad settings, the in-house windows and the native-ad panel ask of the placement policy and the
// AppLovin adapter, which come later in the start-up and live in their own components.
// Each registers itself here (normally when it becomes the shared instance); the entry
// holds a checked reference to the registering behaviour, so a destroyed one is simply
// gone. With nothing registered the calls do nothing.
#include "engine/core/tracked.h"

namespace engine {
class Behaviour;
}

namespace game {

class AdPolicyHooks {
 public:
  virtual ~AdPolicyHooks() = default;
  virtual void ShowBanner() = 0;
  virtual void ShowNativeAd() = 0;
  virtual void ShowAppOpenAd() = 0;
  virtual bool InhouseDisabled() = 0;

  // owner is the behaviour whose lifetime bounds the hooks (usually the same object).
  static void Register(engine::Behaviour& owner, AdPolicyHooks& hooks);
  static void Unregister(const AdPolicyHooks& hooks);
  static AdPolicyHooks* Current();  // null when none is registered or it is gone
};

// The AppLovin adapter's reload, asked for when the remote file brings new units.
class AdLoaderHooks {
 public:
  virtual ~AdLoaderHooks() = default;
  virtual void LoadAds() = 0;

  static void Register(engine::Behaviour& owner, AdLoaderHooks& hooks);
  static void Unregister(const AdLoaderHooks& hooks);
  static AdLoaderHooks* Current();
};

}  // namespace game
