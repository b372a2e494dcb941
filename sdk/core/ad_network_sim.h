#pragma once
// How a stand-in ad network answers: which loads fill, how long they take, how long a
// full-screen ad stays up, what it pays and rewards. One per network, set up from
// assets/sdk/<network>.json, the "sdk.<network>" setting and, in tests, the setters.
//
// Decisions draw from the network's own generator, seeded from the engine's seed, so a
// run repeats exactly without taking numbers from the game's own sequence.
//
// Units: the empty unit fails, a unit that is neither well formed for the network nor
// listed fails as unknown, a listed test unit always fills (and fails when used for
// another format), any other unit fills at its fill rate.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/random.h"
#include "sdk/core/sdk_host.h"

namespace sdk {

enum class LoadOutcome { Fill, NoFill, EmptyUnit, UnknownUnit, WrongFormat, NetworkError, NoAd, Timeout };
// "fill", "no-fill", "empty-unit", "unknown-unit", "wrong-format", "network-error", "no-ad",
// "time-out" (answers after the time-out with the network error)
const char* outcomeName(LoadOutcome outcome);
// The outcome a configuration names ("no-fill", "network-error", "time-out", ...).
std::optional<LoadOutcome> outcomeFromName(std::string_view name);

struct LoadPlan {
  LoadOutcome outcome = LoadOutcome::Fill;
  double latency = 0;  // real seconds until the answer
};

struct RewardSetting {
  std::string type = "Reward";
  double amount = 10;
};

// Settings of one unit; unset members fall back to the network's.
struct UnitSetting {
  std::optional<double> fillRate;
  std::optional<double> latencyMin, latencyMax;
  std::optional<double> showSeconds;
  std::optional<RewardSetting> reward;
  std::string format;  // empty: any format
  bool failShow = false;
  std::optional<LoadOutcome> outcome;  // every load of the unit ends this way
};

// Values of the network as a whole.
struct NetworkTuning {
  double initLatency = 0.3;        // real seconds until initialisation completes
  int64_t paidValueMicros = 1000;  // paid events: value in millionths of the currency
  std::string currency = "USD";
  double expireSeconds = 0;                // a loaded ad stops being showable after this; 0: never
  bool requireSdkKey = true;               // second network: a missing or malformed key fails
  std::string countryCode = "US";          // second network: reported at initialisation
  double timeoutSeconds = 8;               // a load forced to time out answers after this
  std::optional<LoadOutcome> loadOutcome;  // every load of the network ends this way
  bool failShow = false;                   // every show of the network fails
};

class AdNetworkSim {
 public:
  AdNetworkSim(std::string network, uint64_t seed, std::function<bool(std::string_view)> wellFormedUnit);

  const std::string& network() const { return network_; }

  // Merges a configuration object (the format of assets/sdk/*.json). Members of the wrong
  // type are skipped; false with a message naming the first such member.
  bool apply(const nlohmann::json& config, std::string* error = nullptr);

  void setFillRate(double rate);
  void setFillRate(const std::string& unit, double rate);
  void setLatency(double seconds) { setLatency(seconds, seconds); }
  void setLatency(double minSeconds, double maxSeconds);
  void setLatency(const std::string& unit, double minSeconds, double maxSeconds);
  void setShowSeconds(double seconds) { screen_.holdSeconds = seconds; }
  void setShowSeconds(const std::string& unit, double seconds);
  void setFailShow(const std::string& unit, bool fail);
  void setReward(const std::string& unit, RewardSetting reward);
  void addTestUnit(const std::string& unit, std::string format);
  void addUnit(const std::string& unit, std::string format = "");
  // The next load of the unit ends this way whatever the rules say (tests); queued.
  void forceNext(const std::string& unit, LoadOutcome outcome);
  void reseed(uint64_t seed) { random_.seed(seed); }

  ScreenRules& screen() { return screen_; }
  NetworkTuning& tuning() { return tuning_; }
  RewardSetting& reward() { return reward_; }
  const NetworkTuning& tuning() const { return tuning_; }

  bool isTestUnit(const std::string& unit) const { return testUnits_.count(unit) != 0; }
  bool isKnownUnit(const std::string& unit) const;

  // Decides one load (draws from the generator).
  LoadPlan planLoad(std::string_view format, const std::string& unit);
  ScreenRules screenFor(const std::string& unit) const;
  RewardSetting rewardFor(const std::string& unit) const;
  bool failsShow(const std::string& unit) const;

 private:
  const UnitSetting* unitSetting(const std::string& unit) const;

  std::string network_;
  engine::Random random_;
  std::function<bool(std::string_view)> wellFormed_;
  double fillRate_ = 1.0;
  double latencyMin_ = 0.5, latencyMax_ = 0.5;
  ScreenRules screen_;
  NetworkTuning tuning_;
  RewardSetting reward_;
  std::map<std::string, std::string> testUnits_;  // unit -> format
  std::map<std::string, UnitSetting> units_;
  std::map<std::string, std::deque<LoadOutcome>> forced_;
};

// The configuration of a network: <sdk.configDir>/<name>.json (when the setting is not
// empty; it defaults to the game's assets/sdk) with the "sdk.<name>" setting (an object)
// merged over it. Problems are logged as warnings; the result is always an object.
nlohmann::json loadNetworkConfig(engine::Engine& engine, std::string_view name);

// Seed of a network's generator: the engine's seed mixed with a per-network constant.
uint64_t networkSeed(engine::Engine& engine, uint64_t salt);

}  // namespace sdk
