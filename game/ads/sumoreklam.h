#pragma once
// The promotion panel for another of the maker's games: shown on every third start of
// its scene until its link has been used once, never again after that.
#include <string>

#include "engine/core/behaviour.h"

namespace game {

class sumoreklam : public engine::Behaviour {
 public:
  std::string Package;  // the promoted game; empty: the "ads.PromotedGame" setting

  void onStart() override;

  void close();
  void gotolink();

 private:
  void hide() { object().setActive(false); }
};

}  // namespace game
