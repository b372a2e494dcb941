/*
 * Serves canned web documents to a headless run of the game and turns what the run prints into a
 * searchable trace. Services::serve() loads the local server, settings() points the game at its
 * addresses, and play() starts the binary and fills a GameRun. Set ids and country before serve(),
 * which copies them into the replies, and keep the Services alive while play() runs.
 */
#include "adflow/ad_services.h"

#include <cctype>
#include <random>
#include <sstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace adflow {

using nlohmann::json;
using test_support::HttpConnection;
using test_support::HttpRequest;

namespace {

std::string iconPng() {
  std::vector<unsigned char> px(32 * 32 * 3);
  for (size_t i = 0; i < px.size(); i += 3) {
    px[i] = 40;
    px[i + 1] = 160;
    px[i + 2] = 220;
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, 32, 32, 3, px.data(), 32 * 3);
  return out;
}

constexpr const char* kIp = "203.0.113.7";

}  // namespace

// The same seed gives the same bytes, since the standard fixes std::mt19937's sequence. Alpha is
// noise too, so no channel compresses well.
std::string noisyPng(int side, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4);
  for (auto& byte : px) byte = static_cast<unsigned char>(random());
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
      &out, side, side, 4, px.data(), side * 4);
  return out;
}

const char* replyName(Reply r) {
  switch (r) {
    case Reply::Valid: return "Valid";
    case Reply::Invalid: return "Invalid";
    case Reply::Slow: return "Slow";
    case Reply::Failing: return "Failing";
  }
  return "?";
}

// The native banner shares kBanner, so its ads trace under the plain banner's unit.
Services::Services() {
  ids = {{"AdmobInterstitialId", kInterstitial},
         {"AdmobBannerId", kBanner},
         {"AdmobAOId", kAppOpen},
         {"AdmobRVId", kRewarded},
         {"AdmobRVInt", kRewardedInterstitial},
         {"AdmobNativeBannerId", kBanner},
         {"ad_provider", "admob"},
         {"ad_miss_count", "1"}};
}

void Services::serve(Reply reply) {
  // The route contains the address that /ip replies with, so the lookup finds the country only
  // when the game passes that address on.
  const std::string geoPath = std::string("/geo/") + kIp + "/json/";
  const json descriptor = {
      {"AppsList-Android",
       {{{"AppTitle", "Harbour Run"}, {"IconUrl", server.url("/icon1.png")}, {"Id", "com.velmoric.harbour"}},
        {{"AppTitle", "Night Bus"}, {"IconUrl", server.url("/icon2.png")}, {"Id", "com.velmoric.nightbus"}}}}};
  struct Doc {
    std::string path, body, type;
  };
  const std::vector<Doc> docs = {
      {"/ids.json", json{{"Android", json::array({ids})}}.dump(), "application/json"},
      {"/ip", kIp, "text/plain"},
      {geoPath, json{{"country_name", country}}.dump(), "application/json"},
      {"/promo.json", descriptor.dump(), "application/json"},
      {"/icon1.png", iconPng(), "image/png"},
      {"/icon2.png", iconPng(), "image/png"},
  };
  for (const Doc& d : docs) {
    switch (reply) {
      case Reply::Valid: server.respond(d.path, 200, d.body, d.type); break;
      case Reply::Invalid: server.respond(d.path, 200, "<html>not what was asked for</html>", "text/html"); break;
      case Reply::Failing: server.respond(d.path, 500, "internal error", "text/plain"); break;
      case Reply::Slow:
        // Answers, but only after every request's time-out has passed.
        server.respond(d.path, test_support::HttpResponse{200, {{"Content-Type", d.type}}, d.body},
                       std::chrono::milliseconds(3000));
        break;
    }
  }
}

// Slow replies in serve() wait 3000 ms, past the 2000 ms total time-out set here; keep that order,
// or Slow behaves like Valid.
json Services::settings(const json& extra) const {
  json s = {
      {"ads.JsonLink", server.url("/ids.json")},   {"ads.PublicIpUrl", server.url("/ip")},
      {"ads.GeoLocationUrl", server.url("/geo/")}, {"promo.DescriptorUrl", server.url("/promo.json")},
      {"ads.http.connectTimeoutMs", 1000},         {"ads.http.totalTimeoutMs", 2000},
      {"ads.http.lowSpeedTimeoutMs", 1500},        {"device.installedApps", json::array()},
  };
  // A merge patch goes into nested objects, replaces arrays whole and removes a key whose value in
  // extra is null.
  s.merge_patch(extra);
  return s;
}

long GameRun::frameOf(const std::string& what, long from) const {
  for (const std::string& line : trace) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    // stol throws on text that is no number; play() keeps only lines that start with a digit.
    const long frame = std::stol(line.substr(0, sp));
    // A prefix match just after the space: for "900 road 12" it compares from index 4, and both
    // "road 12" and "road 1" match.
    if (frame >= from && line.compare(sp + 1, what.size(), what) == 0) return frame;
  }
  return -1;
}

size_t GameRun::count(const std::string& what) const {
  size_t n = 0;
  for (const std::string& line : trace) {
    const size_t sp = line.find(' ');
    if (sp != std::string::npos && line.compare(sp + 1, what.size(), what) == 0) ++n;
  }
  return n;
}

std::vector<std::string> GameRun::scenes() const {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const size_t at = line.find(" scene ");
    // The line's first space must be the one before "scene", which rules out the word later in the
    // text. In "340 scene Loading" at is 3, and index 10 starts "Loading".
    if (at != std::string::npos && line.find(' ') == at) out.push_back(line.substr(at + 7));
  }
  return out;
}

std::string GameRun::dump() const {
  std::string out;
  for (const std::string& line : trace)
    if (line.find(" log ") == std::string::npos) out += line + "\n";
  return out;
}

// The data folder under dir isn't cleared, so a second play() with the same dir finds what the
// first one left there.
GameRun play(const testing_support::TempDir& dir, const json& settings, const std::string& script, int frames,
             const std::vector<std::string>& extra) {
  dir.write("settings.json", settings.dump());
  dir.write("input.txt", script);
  std::vector<std::string> args = {"--headless", "--wait-downloads",        "--trace",    "--print-store",
                                   "--frames",   std::to_string(frames),    "--data-dir", dir.file("data"),
                                   "--settings", dir.file("settings.json"), "--input",    dir.file("input.txt")};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = testing_support::runKorvanta(args, 240);
  GameRun run;
  run.exitCode = r.exitCode;
  run.err = r.err;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) run.trace.push_back(line);
  // With exceptions off, a last line that isn't JSON gives a discarded value instead of a throw;
  // after a failed run store stays null.
  if (r.exitCode == 0) run.store = json::parse(r.lastLine(), nullptr, false);
  return run;
}

}  // namespace adflow
