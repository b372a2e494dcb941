#pragma once
// The radio's station data (assets/radio/stations.json) and the templates built from it:
// the station set "InGameStations" (tag "Radios"; one child per station, in station
// order, named after it, with a RadioStation and an audio source) and one row of the
// station list.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {
class Settings;
class Store;
}  // namespace engine

namespace game {

struct StationInfo {
  std::string name;
  std::string url;
  std::string format = "mp3";
  std::string language;  // "tr": a Turkish station, whose titles that are not UTF-8 read as Windows-1254
};

// The first-run choice assumes this many stations; the last six are the Turkish ones.
inline constexpr int kDefaultStationCount = 35;
inline constexpr int kFirstTurkishStation = 29;

// Parses a station file. Entries keep their place even when broken (a missing name
// reads "Radio <n>", a missing address never connects), so stored flags keep meaning
// the same stations. False, with a reason, when the file is not a station list at all.
bool parseStations(const std::string& jsonText, std::vector<StationInfo>& out, std::string* error);
bool loadStations(const std::string& path, std::vector<StationInfo>& out, std::string* error);
// The game's stations, read once from the asset folder; empty (logged) when unreadable.
const std::vector<StationInfo>& gameStations();

// The stations a run uses: the setting "radio.stations" when given (an array of
// {"name", "url", "format"} or the path of a station file, so headless runs and tests
// can point the radio at their own servers), else gameStations(). A broken setting is
// logged and ignored.
std::vector<StationInfo> stationsFromSettings(const engine::Settings& settings);

// A fresh station set: "InGameStations" tagged "Radios" with a RadioSetter, stations
// hidden until the radio shows one.
engine::Template stationSetTemplate(std::vector<StationInfo> stations);
// One row of the station list: a RadioToggle with its name label and on/off toggle,
// the toggle wired to RadioToggler.
engine::Template stationRowTemplate();

// The default station choice of a first run: on a Turkish-language device stations 29
// to 34, otherwise 0 to 34.
void writeDefaultStations(engine::Store& store, bool turkishDevice);

}  // namespace game
