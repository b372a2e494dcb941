// The geolocation answer reader: any text is an object with a country name or nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/ads/GetRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto answer = game::GetRegion::IpApiData::CreateFromJSON(text);
  if (answer && answer->country_name == "Russia" && text.find("Russia") == std::string_view::npos) std::abort();
  return 0;
}
