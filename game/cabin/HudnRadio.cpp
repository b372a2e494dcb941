/*
 * Each frame drives the gauges from the player car, then steps the radio, which is off, heard or
 * searching. PlayRadio and NextStation select a child of the station set, start its stream and set
 * RadioOpen, while StopRadio ends the stream and clears it. While open, radio() polls the station:
 * audio brings the data count and song line, silence brings static and a countdown that ends in
 * NextStation. The data shown is AllSpend plus what the current station received since it was
 * selected.
 */
#include "game/cabin/HudnRadio.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_graphic.h"
#include "game/cabin/RadioStation.h"
#include "game/core/ObjectNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/PathFollover.h"

namespace game {

namespace {

constexpr float kSearchSeconds = 15.f;
const engine::vec4 kOnColor{1.f, 1.f, 1.f, 1.f};
const engine::vec4 kOffColor{0.5f, 0.5f, 0.5f, 1.f};

void turn(const engine::Ref<engine::SceneObject>& part, const engine::vec3& euler) {
  if (engine::SceneObject* o = part.get()) o->transform().setLocalRotation(engine::eulerToQuat(euler));
}

// A ratio for the gauges; a car without a maximum reads as 0 rather than NaN.
float ratio(float value, float max) { return max > 0.f ? value / max : 0.f; }

}  // namespace

// Rounds to whole tenths before splitting, so a carry reaches the whole part: 0.96 becomes 10
// tenths and reads "1.0 MB". The sign is written apart because the digits come from the absolute
// value, so -0.3 reads "-.3 MB".
std::string radioDataText(float megabytes) {
  if (!std::isfinite(megabytes)) return "- MB";
  long long tenths = std::llround(static_cast<double>(megabytes) * 10.0);
  std::string out = tenths < 0 ? "-" : "";
  long long a = std::llabs(tenths);
  if (a >= 10) out += std::to_string(a / 10);
  out += "." + std::to_string(a % 10) + " MB";
  return out;
}

const char* searchMessage(float t) {
  // Counting down from 15, the line shows the search for ten seconds, the missing signal for three
  // and the coming change for the last two.
  if (t > 5.f) return "Searching...";
  if (t > 2.f) return "No Signal!";
  return "Next >>";
}

// ---- start ---------------------------------------------------------------------------

void HudnRadio::onStart() {
  myCar = object().root().get<PathFollover>();
  if (engine::SceneObject* set = engine().find(names::InGameStations)) {
    RadioParent = set;
    if (engine::SceneObject* first = set->child(static_cast<size_t>(std::max(radioPicker, 0)))) first->setActive(true);
  }
  if (engine::SceneObject* canvas = engine().find(names::Canvas))
    if (engine::SceneObject* vol = canvas->findDescendant("VolSlider"))
      if (auto* s = vol->get<engine::UiSlider>()) volSlider = s;
}

// ---- frame ---------------------------------------------------------------------------

void HudnRadio::onFrame() {
  float dt = clock().dt();
  dashboard(dt);
  radio(dt);
}

void HudnRadio::dashboard(float dt) {
  PathFollover* car = myCar.get();
  if (!car) return;
  SpeedText.setText(std::to_string(static_cast<long long>(std::floor(car->Speed))));

  // With the default sweep of 240 degrees, a speed of 50 against a maximum of 200 gives a ratio of
  // 0.25 and a needle angle of 60.
  float rpm = ratio(car->EngineRpm, car->MaxEngineRpm);
  float speed = ratio(car->Speed, car->MaxSpeed);
  RpmAngle = rpm * MaxRPMAngle;
  SpeedAngle = speed * MaxSpeedAngle;
  turn(RPMMeter, {0.f, RpmAngle, 0.f});
  turn(SpeedoMeter, {0.f, SpeedAngle, 0.f});
  if (auto* f = RPMFill.get()) f->setFillAmount(rpm);
  if (auto* f = SpeedFill.get()) f->setFillAmount(speed);

  wheelAngle = engine::approach(wheelAngle, MaxSteerAngle * car->steerInput, dt * 10.f);
  turn(Steering, {0.f, 0.f, wheelAngle});
}

void HudnRadio::radio(float dt) {
  if (input().actionDown("radio")) {  // the R key unless rebound
    if (RadioOpen)
      StopRadio();
    else
      PlayRadio();
  }

  engine::AudioSource* noise = radioParaSound.get();
  if (!RadioOpen) {
    if (noise && noise->isPlaying()) noise->stop();
    return;
  }

  RadioStation* station = myRadio.get();
  if (station && station->isAudioPlaying()) {
    // The subtraction stays in whole bytes and the scaling in double, so a large running count
    // keeps its precision until the small result is narrowed: 2,500,000 new bytes give 2.5.
    TotalSpendedMB = static_cast<float>(static_cast<double>(station->totalDataSize() - bytesAtSelect_) * 0.000001);
    RadioSpendedMB.setText(radioDataText(AllSpend + TotalSpendedMB));
    store().setFloat(keys::RHour, store().getFloat(keys::RHour) + dt);

    // A station that announces no titles shows its name instead of the search message.
    std::vector<engine::RadioTrack> songs = station->playedRecords();
    const bool titled = !songs.empty() && !songs.back().title.empty();
    const std::string line = titled ? songs.back().title : station->displayName();
    if (line != shownSong()) {
      setSong(line);
      engine().trace("radio", (titled ? "song " : "name ") + line);
    }

    if (noise) {
      // The static fades by one unit of volume per second, and the stop comes on a later frame,
      // once the volume is seen at zero.
      if (noise->isPlaying() && noise->volume() <= 0.f) noise->stop();
      noise->setVolume(noise->volume() - dt);
    }
    return;
  }

  if (noise) {
    if (!noise->isPlaying()) noise->play();
    noise->setVolume(noise->volume() + dt);
  }
  // Hearing the station does not refill the countdown, so its silent spells share one allowance of
  // 15 seconds until the station is changed or switched on again.
  if (SearchTime <= 0.f) {
    NextStation(+1);
    SearchTime = kSearchSeconds;
    return;
  }
  SearchTime -= dt;
  std::string message = searchMessage(SearchTime);
  if (message != shownSong()) {
    setSong(message);
    engine().trace("radio", message);
  }
}

// ---- operations ----------------------------------------------------------------------

void HudnRadio::PlayRadio() {
  SearchTime = kSearchSeconds;
  if (!selected()) {
    std::vector<engine::SceneObject*> all = stations();
    // Every station switched off in the list: the radio stays off.
    if (all.empty() || !all.front()->get<RadioStation>()) {
      showOff();
      return;
    }
    select(*all.front());
  }
  VolumeFixer();
  // Not empty here: either selected() held, or the first child was checked for a RadioStation
  // before it was selected.
  RadioStation& station = *myRadio;
  station.Play();
  RadioOnOffText.setText(station.displayName());
  RadioOnOffText.setColor(kOnColor);
  RadioOpen = true;
  engine().trace("radio", "on " + station.displayName());
}

// myRadio stays set, so the next PlayRadio returns to the same station and its data count carries
// on.
void HudnRadio::StopRadio() {
  if (RadioStation* station = myRadio.get()) station->Stop();
  showOff();
  engine().trace("radio", "off");
}

void HudnRadio::NextStation(int pl) {
  // Banks the current station's data before its count restarts, since select moves the byte
  // baseline.
  AllSpend += TotalSpendedMB;
  TotalSpendedMB = 0.f;
  SearchTime = kSearchSeconds;
  RadioOpen = false;
  if (RadioStation* station = myRadio.get()) station->Stop();

  std::vector<engine::SceneObject*> all = stations();
  if (all.empty()) {
    myRadio.reset();
    showOff();
    return;
  }
  int count = static_cast<int>(all.size());
  // A step past either end wraps to the other: with four stations, 3 plus 1 becomes 0 and 0 minus
  // 1 becomes 3.
  radioPicker += pl;
  if (radioPicker >= count) radioPicker = 0;
  if (radioPicker < 0) radioPicker = count - 1;

  engine::SceneObject& next = *all[static_cast<size_t>(radioPicker)];
  select(next);
  if (RadioStation* station = myRadio.get()) {
    // Comes before Play, because Play passes the audio source's volume to the new stream straight
    // away.
    VolumeFixer();
    RadioOnOffText.setText(station->displayName());
    station->Play();
    RadioOpen = true;
    engine().trace("radio", "station " + station->displayName());
  }
  setSong("");
  for (engine::SceneObject* other : all)
    if (other != &next) other->setActive(false);
}

void HudnRadio::VolumeFixer() {
  RadioStation* station = myRadio.get();
  engine::UiSlider* slider = volSlider.get();
  if (!station || !slider) return;
  if (engine::AudioSource* out = station->output()) out->setVolume(slider->value());
}

// ---- helpers -------------------------------------------------------------------------

engine::SceneObject* HudnRadio::stationSet() const {
  if (engine::SceneObject* set = RadioParent.get(); set && !set->destroyPending()) return set;
  return engine().findWithTag(tags::Radios);
}

// The set's children minus those already on their way out (pruned this frame).
std::vector<engine::SceneObject*> HudnRadio::stations() const {
  std::vector<engine::SceneObject*> out;
  if (engine::SceneObject* set = stationSet())
    for (auto& c : set->children())
      if (!c->destroyPending()) out.push_back(c.get());
  return out;
}

// A station whose root is being destroyed counts as gone too, which makes PlayRadio choose afresh.
bool HudnRadio::selected() const {
  RadioStation* station = myRadio.get();
  return station && !station->object().destroyPending() && !station->object().root().destroyPending();
}

void HudnRadio::select(engine::SceneObject& station) {
  station.setActive(true);
  myRadio = station.get<RadioStation>();
  bytesAtSelect_ = myRadio ? myRadio->totalDataSize() : 0;
}

void HudnRadio::showOff() {
  RadioOnOffText.setText("Radio Off");
  RadioOnOffText.setColor(kOffColor);
  setSong("");
  RadioOpen = false;
}

// The scene's text when there is one, else what it would show (so a car without a song
// line still traces each change once).
std::string HudnRadio::shownSong() const { return SongName ? SongName.text() : song_; }

void HudnRadio::setSong(const std::string& text) {
  song_ = text;
  SongName.setText(text);
}

}  // namespace game
