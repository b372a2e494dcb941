#include "game/support/AppstoreHandler.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

void AppstoreHandler::openAppInStore(const std::string& appID) {
  splitarray.clear();
  // The id goes into a link, so only a plain number is accepted.
  const bool number =
      !appID.empty() && std::all_of(appID.begin(), appID.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!number) return;
  engine().device().openLink(kStorePage + appID);
}

void AppstoreHandler::appstoreClosed() { engine::Log::info("AppstoreHandler:: Appstore closed."); }

}  // namespace game
