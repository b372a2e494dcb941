#include "game/ads/sumoreklam.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/ads/AdPolicySettings.h"
#include "sdk/packages/package_manager.h"

namespace game {

void sumoreklam::onStart() {
  auto& s = store();
  if (s.getInt("clickedsumo") == 1) {
    hide();
  } else if (s.getInt("showedsumo") == 2) {
    s.setInt("showedsumo", 0);
  } else {
    s.setInt("showedsumo", s.getInt("showedsumo") + 1);
    hide();
  }
}

void sumoreklam::close() { hide(); }

void sumoreklam::gotolink() {
  store().setInt("clickedsumo", 1);
  const std::string id = Package.empty() ? engine().settings().text(kPromotedGameKey) : Package;
  // The promoted game's details page on the store, "/store/apps/details?id=<package>".
  sdk::packages::openStorePage(engine(), id);
  hide();
}

}  // namespace game
