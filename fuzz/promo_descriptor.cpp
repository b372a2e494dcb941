// The cross-promotion descriptor reader: whatever the text, every kept item obeys the Id
// rule, so the icon path built from it stays a plain file name inside the data folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/promo/CrossPromoController.h"
#include "game/promo/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  game::CrossPromoDescriptor d = game::CrossPromoController::ParseResponse(text);
  if (d.AppsCount != static_cast<int32_t>(d.Items.size())) std::abort();
  const std::string folder = "/data/korvanta";
  for (const auto& item : d.Items) {
    if (!game::Utils::IsValidAppId(item.Id)) std::abort();
    std::string path = game::Utils::GetImagePath(folder, item.Id);
    if (path.rfind(folder + "/", 0) != 0) std::abort();
    if (path.find('/', folder.size() + 1) != std::string::npos) std::abort();
  }
  // The Id rule on the raw text as well: a path built from it never leaves the folder.
  std::string raw(text.substr(0, 64));
  std::string path = game::Utils::GetImagePath(folder, raw);
  if (!path.empty() && path.find('/', folder.size() + 1) != std::string::npos) std::abort();
  return 0;
}
