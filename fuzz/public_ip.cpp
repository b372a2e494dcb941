// The public-IP check: only a bare IPv4 or IPv6 address gets through, because it is put
// into the geolocation service's URL.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/ads/GetRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto ip = game::GetRegion::PublicIpFromBody(body);
  if (!ip) return 0;
  if (ip->empty() || ip->size() > 45) std::abort();
  for (char c : *ip) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    if (!ok) std::abort();
  }
  unsigned char buf[16];
  if (inet_pton(AF_INET, ip->c_str(), buf) != 1 && inet_pton(AF_INET6, ip->c_str(), buf) != 1) std::abort();
  if (!game::GetRegion::IsIpAddress(*ip)) std::abort();
  return 0;
}
