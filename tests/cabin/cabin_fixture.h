#pragma once
// A player car with the dashboard and radio, built in code: the car component (switched
// off, so tests set speed and revolutions by hand), the read-out texts, the HUD canvas's
// volume slider, the radio static, and a station set of scripted stations or of real
// ones. Frames run headless at 1/64 s so times add up exactly.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "game/cabin/HudnRadio.h"
#include "game/cabin/RadioSetter.h"
#include "game/cabin/RadioStation.h"
#include "game/cabin/StationData.h"
#include "game/driving/PathFollover.h"

namespace cabin_test {

inline constexpr double kDt = 1.0 / 64;

// A station whose audio, data count and songs the test scripts.
class FakeStation : public game::RadioStation {
 public:
  bool audio = false;  // heard whenever it is on
  uint64_t bytes = 0;
  std::vector<engine::RadioTrack> songs;
  bool on = false;
  int plays = 0;

  void Play() override {
    ++plays;
    on = true;
  }
  void Stop() override { on = false; }
  bool isAudioPlaying() const override { return on && audio; }
  uint64_t totalDataSize() const override { return bytes; }
  std::vector<engine::RadioTrack> playedRecords() const override {
    return on ? songs : std::vector<engine::RadioTrack>{};
  }
};

inline std::string stationName(int i) { return "Station " + std::to_string(i); }

// "InGameStations" with n scripted stations, hidden like the real set's.
inline engine::Template fakeStationSet(int n, bool withSetter = false) {
  return [n, withSetter] {
    auto set = engine::SceneObject::make("InGameStations");
    set->setTag("Radios");
    if (withSetter) set->add<game::RadioSetter>();
    for (int i = 0; i < n; ++i) {
      engine::SceneObject& st = set->createChild(stationName(i));
      st.setActive(false);
      st.add<FakeStation>();
      st.add<engine::AudioSource>().playOnAwake = false;
    }
    return set;
  };
}

struct RadioRig {
  engine::Engine e;
  engine::SceneObject* player = nullptr;
  game::PathFollover* car = nullptr;
  game::HudnRadio* radio = nullptr;
  engine::UiText *speed = nullptr, *onOff = nullptr, *song = nullptr, *data = nullptr;
  engine::UiSlider* volume = nullptr;
  engine::AudioSource* noise = nullptr;
  std::vector<std::string> traces;

  // `stations` builds the station set; null leaves the scene without one.
  explicit RadioRig(const engine::Template& stations = fakeStationSet(3)) {
    e.setTraceSink([this](const std::string& line) { traces.push_back(line); });
    if (stations) e.instantiate(stations);

    engine::SceneObject& canvas = e.create("Canvas");
    engine::SceneObject& vol = canvas.createChild("SideMenu").createChild("VolSlider");
    volume = &vol.add<engine::UiSlider>();
    volume->setValue(0.8f);

    player = &e.instantiate([this] {
      auto p = engine::SceneObject::make("Player");
      p->setTag("Player");
      car = &p->add<game::PathFollover>();
      car->setEnabled(false);  // speed and revolutions are set by the test
      engine::SceneObject& dash = p->createChild("Dashboard");
      speed = &dash.createChild("Speed").add<engine::UiText>();
      onOff = &dash.createChild("RadioName").add<engine::UiText>();
      song = &dash.createChild("Song").add<engine::UiText>();
      data = &dash.createChild("Data").add<engine::UiText>();
      engine::SceneObject& stat = dash.createChild("Static");
      noise = &stat.add<engine::AudioSource>(engine::tones::noise("static", 1.0));
      noise->loop = true;
      noise->playOnAwake = false;
      noise->setVolume(0.f);
      radio = &p->add<game::HudnRadio>();
      radio->SpeedText = speed;
      radio->RadioOnOffText = onOff;
      radio->SongName = song;
      radio->RadioSpendedMB = data;
      radio->radioParaSound = noise;
      return p;
    });
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      e.input().beginFrame();
      e.runFrame(kDt);
    }
  }
  void pressR() {
    e.input().bindAction("radio", {"r"});  // as the drive's key bindings have it by default
    e.input().beginFrame();
    e.input().pressKey("r");
    e.runFrame(kDt);
    e.input().releaseKey("r");
  }

  engine::SceneObject* set() const { return e.findWithTag("Radios"); }
  FakeStation& station(size_t i) const { return *set()->child(i)->get<FakeStation>(); }
  float rhour() { return e.store().getFloat("RHour"); }
};

}  // namespace cabin_test
