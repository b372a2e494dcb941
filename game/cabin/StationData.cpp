/*
 * Turns station JSON into StationInfo records and supplies templates that build scene objects from
 * such records. File text goes through loadStations into parseStations, while a list given in the
 * settings skips the file and is parsed directly. gameStations keeps one list for the whole run,
 * and stationsFromSettings falls back to a copy of it. The position in the list is a station's
 * identity: writeDefaultStations stores its flags under that same index, so entries must not be
 * dropped or reordered.
 */
#include "game/cabin/StationData.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_dir.h"
#include "engine/audio/audio_source.h"
#include "engine/core/settings.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/cabin/RadioSetter.h"
#include "game/cabin/RadioStation.h"
#include "game/cabin/RadioToggle.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"

namespace game {

using nlohmann::json;

namespace {

// A missing key, a value that is not a string and an empty string all come back as "", so callers
// need only one check.
std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Works on a local list and moves it into out only at the end, so a failed parse leaves the
// caller's list as it was.
bool parseStations(const std::string& jsonText, std::vector<StationInfo>& out, std::string* error) {
  // With exceptions turned off, malformed text yields a discarded value instead of a throw.
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not JSON";
    return false;
  }
  const json* list = doc.is_object() && doc.contains("stations") ? &doc["stations"] : nullptr;
  if (!list || !list->is_array()) {
    if (error) *error = "no \"stations\" array";
    return false;
  }
  std::vector<StationInfo> stations;
  for (const json& e : *list) {
    StationInfo s;
    if (e.is_object()) {
      s.name = text(e, "name");
      s.url = text(e, "url");
      // An absent or empty format keeps the struct's default, "mp3".
      if (std::string f = text(e, "format"); !f.empty()) s.format = f;
      s.language = text(e, "language");
    }
    // The size before the push is this entry's own index: a nameless third entry becomes "Radio
    // 2".
    if (s.name.empty()) s.name = "Radio " + std::to_string(stations.size());
    stations.push_back(std::move(s));
  }
  out = std::move(stations);
  return true;
}

bool loadStations(const std::string& path, std::vector<StationInfo>& out, std::string* error) {
  const std::optional<std::string> text = engine::readTextFile(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  if (!parseStations(*text, out, error)) {
    // The path goes in front of the parser's reason, giving for example "<path>: not JSON".
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

const std::vector<StationInfo>& gameStations() {
  // Loaded on the first call only; a failed load leaves an empty list that is kept as well, with
  // no second try.
  static const std::vector<StationInfo> stations = [] {
    std::vector<StationInfo> s;
    std::string error;
    if (!loadStations(engine::assetPath("radio/stations.json"), s, &error))
      engine::Log::error("Radio stations: " + error);
    return s;
  }();
  return stations;
}

std::vector<StationInfo> stationsFromSettings(const engine::Settings& settings) {
  const json& given = settings.raw("radio.stations");
  if (given.is_null()) return gameStations();
  std::vector<StationInfo> s;
  std::string error;
  // A list is wrapped as {"stations": [...]} and written back to text so that it passes the same
  // checks as a file. Any other type sets the reason through the comma expression and yields
  // false.
  bool ok = given.is_array()    ? parseStations(json{{"stations", given}}.dump(), s, &error)
            : given.is_string() ? loadStations(given.get<std::string>(), s, &error)
                                : (error = "not a list or a file", false);
  if (ok) return s;
  engine::Log::error("Radio stations: radio.stations: " + error);
  return gameStations();
}

engine::Template stationSetTemplate(std::vector<StationInfo> stations) {
  // The template owns its copy of the list, so it can be run repeatedly and after the caller's
  // list is gone.
  return [stations = std::move(stations)] {
    auto set = engine::SceneObject::make(names::InGameStations);
    set->setTag(tags::Radios);
    set->add<RadioSetter>();
    for (const StationInfo& info : stations) {
      engine::SceneObject& st = set->createChild(info.name);
      st.setActive(false);
      auto& r = st.add<RadioStation>();
      r.StationName = info.name;
      r.StreamURL = info.url;
      r.Format = info.format;
      if (info.language == "tr") r.StreamOptions.titleCharset = engine::IcyCharset::Windows1254;
      auto& out = st.add<engine::AudioSource>();
      out.playOnAwake = false;
      r.Output = &out;
    }
    return set;
  };
}

engine::Template stationRowTemplate() {
  return [] {
    auto row = engine::SceneObject::make("RadioRow");
    row->add<engine::UiRect>().sizeDelta = {520.f, 70.f};
    auto& radio = row->add<RadioToggle>();

    engine::SceneObject& name = row->createChild("Name");
    auto& nameRect = name.add<engine::UiRect>();
    nameRect.sizeDelta = {420.f, 60.f};
    name.transform().setLocalPosition({-40.f, 0.f, 0.f});
    auto& label = name.add<engine::UiText>();
    label.fontSize = 28.f;
    label.alignment = engine::TextAlign::MiddleLeft;
    label.raycastTarget = false;

    engine::SceneObject& box = row->createChild("Toggle");
    box.add<engine::UiRect>().sizeDelta = {60.f, 60.f};
    box.transform().setLocalPosition({220.f, 0.f, 0.f});
    box.add<engine::UiImage>().color = {0.2f, 0.2f, 0.22f, 1.f};
    auto& toggle = box.add<engine::UiToggle>();

    engine::SceneObject& check = box.createChild("Check");
    check.add<engine::UiRect>().sizeDelta = {40.f, 40.f};
    auto& mark = check.add<engine::UiImage>();
    mark.color = {0.3f, 0.85f, 0.4f, 1.f};
    mark.raycastTarget = false;
    toggle.setCheckmark(&mark);

    radio.iam = &toggle;
    radio.RadioName = &label;
    // The listener holds a checked Ref, not a raw pointer, so a toggle event that comes after the
    // RadioToggle is gone does nothing.
    engine::Ref<RadioToggle> self = &radio;
    toggle.onValueChanged.addListener([self](bool) {
      if (RadioToggle* r = self.get()) r->RadioToggler();
    });
    return row;
  };
}

// Only adds flags and removes none: the Turkish case writes six keys, 29 to 34, and leaves lower
// ones untouched.
void writeDefaultStations(engine::Store& store, bool turkishDevice) {
  int from = turkishDevice ? kFirstTurkishStation : 0;
  for (int i = from; i < kDefaultStationCount; ++i) store.setInt(keys::Radio(i), 1);
}

}  // namespace game
