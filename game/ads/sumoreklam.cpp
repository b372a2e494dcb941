/*
 * Counts scene starts in the store to decide whether the panel stays up. From a count of 0, two
 * starts raise it to 1 and then 2 and hide the panel; the third finds 2, resets it to 0 and leaves
 * the panel showing.
 */
#include "game/ads/sumoreklam.h"

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "game/ads/AdPolicySettings.h"
#include "game/core/StoreKeys.h"
#include "sdk/packages/package_manager.h"

namespace game {

void sumoreklam::onStart() {
  auto& s = store();
  if (s.getInt(keys::clickedsumo) == 1) {
    hide();
  } else if (s.getInt(keys::showedsumo) == 2) {
    s.setInt(keys::showedsumo, 0);
  } else {
    s.setInt(keys::showedsumo, s.getInt(keys::showedsumo) + 1);
    hide();
  }
}

void sumoreklam::close() { hide(); }

void sumoreklam::gotolink() {
  // From now on onStart() hides the panel without touching the count.
  store().setInt(keys::clickedsumo, 1);
  const std::string id = Package.empty() ? engine().settings().text(kPromotedGameKey) : Package;
  // The promoted game's details page on the store, "/store/apps/details?id=<package>".
  sdk::packages::openStorePage(engine(), id);
  hide();
}

}  // namespace game
