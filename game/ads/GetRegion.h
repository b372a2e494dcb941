#pragma once
// Finds the country of the device's public IP address through two web services and
// stores in "IsRussia" whether it is Russia. Both answers are outside input and are read
// by pure functions; the IP answer must be a bare address before it goes into a URL.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

class GetRegion : public engine::Behaviour {
 public:
  struct IpApiData {
    std::string country_name;
    // std::nullopt when the text is not a JSON object; a missing or non-text
    // "country_name" reads as the empty text.
    static std::optional<IpApiData> CreateFromJSON(std::string_view text);
  };

  // An IPv4 or IPv6 address in text form, nothing else.
  static bool IsIpAddress(std::string_view text);
  // The public-IP service's body without surrounding white space, if it is an address.
  static std::optional<std::string> PublicIpFromBody(std::string_view body);

  void onStart() override;

 private:
  engine::Routine SetCountry();
};

}  // namespace game
