#pragma once
// Opens an app's page on Apple's app store, for the ads test panel's rating button.
// One exists at most (made on first use, kept across scene loads).
#include <string>
#include <vector>

#include "game/support/Singleton.h"

namespace game {

class AppstoreHandler : public Singleton<AppstoreHandler> {
 public:
  // appID is the app's number on Apple's store (digits only); anything else opens nothing.
  void openAppInStore(const std::string& appID);
  void appstoreClosed();

  static constexpr const char* kStorePage = "https://apps.apple.com/app/id";

 private:
  std::vector<std::string> splitarray;
  std::string version;
};

}  // namespace game
