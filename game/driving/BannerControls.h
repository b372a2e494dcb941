#pragma once
// What the play HUD needs of the banner holder on "AdObj". The banner component derives
// from this; the HUD works without one.
#include "engine/core/behaviour.h"

namespace game {

class BannerControls : public engine::Behaviour {
 public:
  bool HasAd = false;  // a banner was requested through this component
  bool requesting = false;
  bool OnMenu = false;

  virtual void LoadBannerAd() = 0;
  virtual void DestroyBanner() = 0;
};

}  // namespace game
