#include "game/ads/GetRegion.h"

#include <arpa/inet.h>

#include <nlohmann/json.hpp>

// The readers of the two services' answers: pure functions of the text, kept apart from
// the behaviour so the fuzz targets build them without the engine.
namespace game {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Longest text form of an IPv6 address with an embedded IPv4 part.
constexpr size_t kMaxAddressChars = 45;
}  // namespace

std::optional<GetRegion::IpApiData> GetRegion::IpApiData::CreateFromJSON(std::string_view text) {
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  IpApiData data;
  auto it = root.find("country_name");
  if (it != root.end() && it->is_string()) data.country_name = it->get<std::string>();
  return data;
}

bool GetRegion::IsIpAddress(std::string_view text) {
  // inet_pton reads up to a NUL, so an embedded one would hide trailing garbage.
  if (text.empty() || text.size() > kMaxAddressChars || text.find('\0') != std::string_view::npos) return false;
  std::string s(text);
  unsigned char buf[16];
  return inet_pton(AF_INET, s.c_str(), buf) == 1 || inet_pton(AF_INET6, s.c_str(), buf) == 1;
}

std::optional<std::string> GetRegion::PublicIpFromBody(std::string_view body) {
  while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
  while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
  if (!IsIpAddress(body)) return std::nullopt;
  return std::string(body);
}

}  // namespace game
