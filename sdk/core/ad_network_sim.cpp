/*
 * Decides how a simulated ad network answers: whether a load fills, how long it takes, how the ad
 * behaves on screen and what it pays as a reward. loadNetworkConfig() merges a network's JSON file
 * with the engine settings, and apply() turns such an object into network-wide values and settings
 * per unit. planLoad() then combines these with forced outcomes and random draws, while
 * screenFor(), rewardFor() and failsShow() answer the questions that come after a load. Settings
 * given for a unit take precedence over the network's in most of these lookups.
 */
#include "sdk/core/ad_network_sim.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/assets/asset_dir.h"
#include "engine/core/engine.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"

namespace sdk {
namespace {

using nlohmann::json;

// Keeps rates within 0..1, so a configured 1.5 acts as a certain fill.
double clampRate(double r) { return std::clamp(r, 0.0, 1.0); }

// Reads a latency given as seconds or [min, max]; false when it is neither.
bool readLatency(const json& v, double& lo, double& hi) {
  // Negative times become 0, and a single number sets both ends, which planLoad() reads as a fixed
  // latency.
  if (v.is_number()) {
    lo = hi = std::max(0.0, v.get<double>());
    return true;
  }
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    lo = std::max(0.0, v[0].get<double>());
    // The upper end is raised to the lower one if needed: [2, 1] is read as exactly 2 seconds.
    hi = std::max(lo, v[1].get<double>());
    return true;
  }
  return false;
}

bool readKeys(const json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return false;
  // Collected aside first, so one entry that is not a string leaves the caller's list unchanged.
  std::vector<std::string> keys;
  for (const auto& k : v) {
    if (!k.is_string()) return false;
    keys.push_back(k.get<std::string>());
  }
  out = std::move(keys);
  return true;
}

bool readReward(const json& v, RewardSetting& out) {
  if (!v.is_object()) return false;
  // Starts from the caller's current reward, so a missing member keeps its value. The result is
  // written back only when both members are valid.
  RewardSetting r = out;
  if (v.contains("type")) {
    if (!v["type"].is_string()) return false;
    r.type = v["type"].get<std::string>();
  }
  if (v.contains("amount")) {
    if (!v["amount"].is_number()) return false;
    r.amount = v["amount"].get<double>();
  }
  out = r;
  return true;
}

}  // namespace

const char* outcomeName(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Fill: return "fill";
    case LoadOutcome::NoFill: return "no-fill";
    case LoadOutcome::EmptyUnit: return "empty-unit";
    case LoadOutcome::UnknownUnit: return "unknown-unit";
    case LoadOutcome::WrongFormat: return "wrong-format";
    case LoadOutcome::NetworkError: return "network-error";
    case LoadOutcome::NoAd: return "no-ad";
    case LoadOutcome::Timeout: return "time-out";
  }
  return "?";
}

// Compares against outcomeName(), so the two directions cannot drift apart. A new outcome has to
// be added to this list as well, or its name will not be recognised.
std::optional<LoadOutcome> outcomeFromName(std::string_view name) {
  for (LoadOutcome o : {LoadOutcome::Fill, LoadOutcome::NoFill, LoadOutcome::EmptyUnit, LoadOutcome::UnknownUnit,
                        LoadOutcome::WrongFormat, LoadOutcome::NetworkError, LoadOutcome::NoAd, LoadOutcome::Timeout})
    if (name == outcomeName(o)) return o;
  return std::nullopt;
}

AdNetworkSim::AdNetworkSim(std::string network, uint64_t seed, std::function<bool(std::string_view)> wellFormedUnit)
    : network_(std::move(network)), random_(seed), wellFormed_(std::move(wellFormedUnit)) {}

// Members missing from the object keep their present values, so several configurations can be
// applied on top of each other. A bad member does not stop the rest: the valid ones take effect
// even when the result is false, and the error names the first bad one only.
bool AdNetworkSim::apply(const json& config, std::string* error) {
  std::string firstBad;
  auto bad = [&](const std::string& what) {
    if (firstBad.empty()) firstBad = what;
  };
  if (!config.is_object()) {
    if (error) *error = network_ + ": configuration is not an object";
    return false;
  }
  // Takes a setter rather than a reference so that each member can apply its own clamp or
  // conversion.
  auto number = [&](const char* key, auto&& set) {
    if (!config.contains(key)) return;
    if (config[key].is_number())
      set(config[key].get<double>());
    else
      bad(key);
  };
  auto flag = [&](const char* key, bool& out) {
    if (!config.contains(key)) return;
    if (config[key].is_boolean())
      out = config[key].get<bool>();
    else
      bad(key);
  };
  auto text = [&](const char* key, std::string& out) {
    if (!config.contains(key)) return;
    if (config[key].is_string())
      out = config[key].get<std::string>();
    else
      bad(key);
  };

  number("fillRate", [&](double v) { fillRate_ = clampRate(v); });
  if (config.contains("latency") && !readLatency(config["latency"], latencyMin_, latencyMax_)) bad("latency");
  // Left unclamped, unlike the times around it. The consent form feeds its formSeconds into the
  // same holdSeconds, where zero or less means closing by input only.
  number("showSeconds", [&](double v) { screen_.holdSeconds = v; });
  number("closeAfterSeconds", [&](double v) { screen_.closeAfterSeconds = std::max(0.0, v); });
  number("timeoutSeconds", [&](double v) { tuning_.timeoutSeconds = std::max(0.0, v); });
  flag("failShow", tuning_.failShow);
  if (config.contains("loadOutcome")) {
    const json& v = config["loadOutcome"];
    // An explicit null lifts a network-wide outcome set earlier, whereas leaving the member out
    // keeps it.
    if (v.is_null()) {
      tuning_.loadOutcome.reset();
    } else if (auto o = v.is_string() ? outcomeFromName(v.get<std::string>()) : std::nullopt) {
      tuning_.loadOutcome = o;
    } else {
      bad("loadOutcome");
    }
  }
  if (config.contains("closeKeys") && !readKeys(config["closeKeys"], screen_.closeKeys)) bad("closeKeys");
  if (config.contains("clickKeys") && !readKeys(config["clickKeys"], screen_.clickKeys)) bad("clickKeys");
  flag("closeOnTouch", screen_.closeOnTouch);
  number("initLatency", [&](double v) { tuning_.initLatency = std::max(0.0, v); });
  number("paidValueMicros", [&](double v) { tuning_.paidValueMicros = static_cast<int64_t>(v); });
  text("currency", tuning_.currency);
  number("expireSeconds", [&](double v) { tuning_.expireSeconds = std::max(0.0, v); });
  flag("requireSdkKey", tuning_.requireSdkKey);
  text("countryCode", tuning_.countryCode);
  // Has to be read before the units below, because a unit's partial reward is completed from this
  // one.
  if (config.contains("reward") && !readReward(config["reward"], reward_)) bad("reward");

  // Accepts an object of unit names to formats, or a plain array of names. Array entries get an
  // empty format, which planLoad() takes as matching any format.
  if (config.contains("testUnits")) {
    const json& t = config["testUnits"];
    if (t.is_object()) {
      for (auto& [unit, format] : t.items()) {
        if (format.is_string())
          testUnits_[unit] = format.get<std::string>();
        else
          bad("testUnits." + unit);
      }
    } else if (t.is_array()) {
      for (const auto& unit : t) {
        if (unit.is_string())
          testUnits_[unit.get<std::string>()] = "";
        else
          bad("testUnits");
      }
    } else {
      bad("testUnits");
    }
  }

  if (config.contains("units")) {
    const json& us = config["units"];
    if (!us.is_object()) {
      bad("units");
    } else {
      for (auto& [unit, u] : us.items()) {
        if (!u.is_object()) {
          bad("units." + unit);
          continue;
        }
        // Creates the entry if it is new, and isKnownUnit() looks for just that. Even an empty
        // object is therefore enough to make a unit known.
        UnitSetting& s = units_[unit];
        const std::string where = "units." + unit + ".";
        if (u.contains("fillRate")) {
          if (u["fillRate"].is_number())
            s.fillRate = clampRate(u["fillRate"].get<double>());
          else
            bad(where + "fillRate");
        }
        if (u.contains("latency")) {
          // Read into locals so that both ends are set together or not at all; planLoad() reads
          // latencyMax whenever latencyMin is set.
          double lo = 0, hi = 0;
          if (readLatency(u["latency"], lo, hi)) {
            s.latencyMin = lo;
            s.latencyMax = hi;
          } else {
            bad(where + "latency");
          }
        }
        if (u.contains("showSeconds")) {
          if (u["showSeconds"].is_number())
            s.showSeconds = u["showSeconds"].get<double>();
          else
            bad(where + "showSeconds");
        }
        if (u.contains("format")) {
          if (u["format"].is_string())
            s.format = u["format"].get<std::string>();
          else
            bad(where + "format");
        }
        if (u.contains("failShow")) {
          if (u["failShow"].is_boolean())
            s.failShow = u["failShow"].get<bool>();
          else
            bad(where + "failShow");
        }
        if (u.contains("outcome")) {
          auto o = u["outcome"].is_string() ? outcomeFromName(u["outcome"].get<std::string>()) : std::nullopt;
          if (o)
            s.outcome = o;
          else
            bad(where + "outcome");
        }
        if (u.contains("reward")) {
          // Begins with the network's reward, so {"amount": 5} changes the amount and inherits the
          // type.
          RewardSetting r = reward_;
          if (readReward(u["reward"], r))
            s.reward = r;
          else
            bad(where + "reward");
        }
      }
    }
  }

  if (!firstBad.empty()) {
    if (error) *error = network_ + ": member \"" + firstBad + "\" has the wrong type and was skipped";
    return false;
  }
  return true;
}

void AdNetworkSim::setFillRate(double rate) { fillRate_ = clampRate(rate); }
// Like the other setters per unit that write to units_, this adds the unit if it is missing and so
// makes it known.
void AdNetworkSim::setFillRate(const std::string& unit, double rate) { units_[unit].fillRate = clampRate(rate); }

void AdNetworkSim::setLatency(double minSeconds, double maxSeconds) {
  latencyMin_ = std::max(0.0, minSeconds);
  latencyMax_ = std::max(latencyMin_, maxSeconds);
}

void AdNetworkSim::setLatency(const std::string& unit, double minSeconds, double maxSeconds) {
  UnitSetting& s = units_[unit];
  s.latencyMin = std::max(0.0, minSeconds);
  // Keeps the range ordered and both ends present, as planLoad() expects.
  s.latencyMax = std::max(*s.latencyMin, maxSeconds);
}

void AdNetworkSim::setShowSeconds(const std::string& unit, double seconds) { units_[unit].showSeconds = seconds; }
void AdNetworkSim::setFailShow(const std::string& unit, bool fail) { units_[unit].failShow = fail; }
void AdNetworkSim::setReward(const std::string& unit, RewardSetting reward) { units_[unit].reward = std::move(reward); }
void AdNetworkSim::addTestUnit(const std::string& unit, std::string format) { testUnits_[unit] = std::move(format); }
void AdNetworkSim::addUnit(const std::string& unit, std::string format) { units_[unit].format = std::move(format); }
// Forced outcomes queue up per unit, and each planLoad() for that unit uses up one, oldest first.
void AdNetworkSim::forceNext(const std::string& unit, LoadOutcome outcome) { forced_[unit].push_back(outcome); }

// Looks up without inserting, since a new entry would turn an unknown unit into a known one.
// Returns null when the unit has no settings.
const UnitSetting* AdNetworkSim::unitSetting(const std::string& unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : &it->second;
}

// An empty name is unknown whatever the tables hold. The format check passed to the constructor is
// optional and is asked last.
bool AdNetworkSim::isKnownUnit(const std::string& unit) const {
  if (unit.empty()) return false;
  return isTestUnit(unit) || units_.count(unit) || (wellFormed_ && wellFormed_(unit));
}

// Overrides are tried from the most specific to the most general: a forced outcome, the unit's
// own, then the network's. Only when none applies do the unit's name, format and fill rate decide.
LoadPlan AdNetworkSim::planLoad(std::string_view format, const std::string& unit) {
  const UnitSetting* s = unitSetting(unit);
  double lo = latencyMin_, hi = latencyMax_;
  if (s && s->latencyMin) {
    lo = *s->latencyMin;
    hi = *s->latencyMax;
  }
  LoadPlan plan;
  // A range of 1 to 3 seconds with a draw of 0.25 gives 1.5. A fixed latency takes no draw, so
  // turning a range into a single value shifts the random numbers that later calls get.
  plan.latency = hi > lo ? lo + (hi - lo) * random_.value() : lo;

  // A time-out answers late; the game hears of it as a network error.
  auto finish = [&](LoadOutcome o) {
    if (o == LoadOutcome::Timeout) plan.latency = tuning_.timeoutSeconds;
    plan.outcome = o;
    return plan;
  };
  // The queue stays in the map after its last entry is taken, so it has to be checked for being
  // empty too.
  if (auto f = forced_.find(unit); f != forced_.end() && !f->second.empty()) {
    const LoadOutcome o = f->second.front();
    f->second.pop_front();
    return finish(o);
  }
  if (s && s->outcome) return finish(*s->outcome);
  if (tuning_.loadOutcome) return finish(*tuning_.loadOutcome);
  // Reached only without an override, so a forced fill succeeds even for an empty unit name.
  if (unit.empty()) {
    plan.outcome = LoadOutcome::EmptyUnit;
  } else if (auto t = testUnits_.find(unit); t != testUnits_.end()) {
    // Test units do not consult the fill rate: a matching or empty format fills, another one is
    // reported as wrong.
    plan.outcome = t->second.empty() || t->second == format ? LoadOutcome::Fill : LoadOutcome::WrongFormat;
  } else if (!isKnownUnit(unit)) {
    plan.outcome = LoadOutcome::UnknownUnit;
  } else if (s && !s->format.empty() && s->format != format) {
    plan.outcome = LoadOutcome::WrongFormat;
  } else {
    // Rates at either end decide without a draw. In between, a rate of 0.3 fills on a draw of 0.25
    // and not on 0.3.
    const double rate = s && s->fillRate ? *s->fillRate : fillRate_;
    if (rate >= 1.0)
      plan.outcome = LoadOutcome::Fill;
    else if (rate <= 0.0)
      plan.outcome = LoadOutcome::NoFill;
    else
      plan.outcome = random_.value() < rate ? LoadOutcome::Fill : LoadOutcome::NoFill;
  }
  return plan;
}

ScreenRules AdNetworkSim::screenFor(const std::string& unit) const {
  ScreenRules r = screen_;
  // Only the holding time can differ per unit; the close and click rules come from the network.
  if (const UnitSetting* s = unitSetting(unit); s && s->showSeconds) r.holdSeconds = *s->showSeconds;
  return r;
}

RewardSetting AdNetworkSim::rewardFor(const std::string& unit) const {
  if (const UnitSetting* s = unitSetting(unit); s && s->reward) return *s->reward;
  return reward_;
}

bool AdNetworkSim::failsShow(const std::string& unit) const {
  const UnitSetting* s = unitSetting(unit);
  // Either flag is enough, so a unit set to false does not lift a failure set for the whole
  // network.
  return tuning_.failShow || (s && s->failShow);
}

// Returns an object in every case: a missing or unusable file leaves the empty one, and problems
// are logged rather than returned.
nlohmann::json loadNetworkConfig(engine::Engine& engine, std::string_view name) {
  json config = json::object();
  const std::string dir = engine.settings().text("sdk.configDir", engine::assetPath("sdk"));
  if (!dir.empty()) {
    const std::filesystem::path path = std::filesystem::path(dir) / (std::string(name) + ".json");
    const std::optional<std::string> text = engine::readTextFile(path.string());
    if (!text) {
      engine::Log::warning("sdk: no configuration " + path.string() + "; built-in values are used");
    } else {
      // Parsing with exceptions turned off yields a discarded value on bad syntax, which then
      // fails the is_object() test like any other wrong type.
      json file = json::parse(*text, nullptr, false);
      if (file.is_object())
        config = std::move(file);
      else
        engine::Log::warning("sdk: " + path.string() + " is not a JSON object; built-in values are used");
    }
  }
  // Settings win over the file. A merge patch works member by member through nested objects,
  // replaces arrays whole and removes members set to null: {"fillRate": 0.5, "latency": 1} patched
  // with {"fillRate": 1, "latency": null} leaves {"fillRate": 1}.
  const json& over = engine.settings().raw("sdk." + std::string(name));
  if (over.is_object())
    config.merge_patch(over);
  else if (!over.is_null())
    engine::Log::warning("sdk: setting \"sdk." + std::string(name) + "\" is not an object and was ignored");
  return config;
}

// The same engine seed and salt give the same result, so runs can be repeated. Each mixing step
// can be undone, so two different salts under one engine seed cannot end in the same value.
uint64_t networkSeed(engine::Engine& engine, uint64_t salt) {
  // splitmix64: neighbouring seeds give unrelated streams.
  uint64_t z = engine.config().seed ^ salt;
  // Unsigned arithmetic wraps modulo 2^64, and the mixing relies on that.
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace sdk
