#pragma once
// The assembled game, headless, against local stand-ins of every web service the ad
// layer talks to: the remote ad-identifier file, the public-IP and geolocation services,
// the cross-promotion descriptor and its icons. Every run waits for its downloads
// (--wait-downloads), so a seed and a script give one trace.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "support/run_binary.h"

namespace adflow {

// The first network's published test units.
inline constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/3419835294";
inline constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

// Taps, in screen pixels from the bottom-left, of the shipped 1280x720 layout.
// A fresh install answers the garage's privacy notice first: it holds the screen.
inline constexpr const char* kRaceThenStart =
    "280 touch down 1 740 265\n282 touch up 1 740 265\n"   // OK on the privacy notice
    "300 touch down 1 640 85\n302 touch up 1 640 85\n"     // RACE: the city panel
    "340 touch down 1 950 150\n342 touch up 1 950 150\n";  // START

// A side x side PNG of noise (it doesn't compress: about 4 * side * side bytes).
std::string noisyPng(int side, unsigned seed);

enum class Reply { Valid, Invalid, Slow, Failing };
const char* replyName(Reply r);

struct Services {
  test_support::LocalHttpServer server;
  std::string country = "Germany";
  nlohmann::json ids;  // the entry of the ad-identifier file

  Services();
  // Every route answers the given way (valid: the real documents).
  void serve(Reply reply);
  // The settings file of a run: the service addresses, short time-outs, and `extra`
  // merged over them.
  nlohmann::json settings(const nlohmann::json& extra = nlohmann::json::object()) const;
};

struct GameRun {
  int exitCode = -1;
  std::vector<std::string> trace;  // "<frame> <word> <text>"
  nlohmann::json store;
  std::string err;

  // First frame at or after `from` whose "<word> <text>" starts with `what`; -1 if none.
  long frameOf(const std::string& what, long from = 0) const;
  size_t count(const std::string& what) const;
  bool has(const std::string& what) const { return frameOf(what) >= 0; }
  std::vector<std::string> scenes() const;
  std::string dump() const;  // for failure messages
};

// Runs korvanta --headless --wait-downloads --trace --print-store with the script.
GameRun play(const testing_support::TempDir& dir, const nlohmann::json& settings, const std::string& script, int frames,
             const std::vector<std::string>& extra = {});

}  // namespace adflow
