#pragma once
// The player car's dashboard and in-car radio: speed read-out, needles, fill bars and
// the steering wheel, and the radio that plays one station of the station set at a time,
// gives up on a silent one after 15 seconds and shows what it is doing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/tracked.h"
#include "game/cabin/CabinText.h"
#include "game/driving/RadioControls.h"

namespace engine {
class AudioSource;
class UiImage;
class UiSlider;
}  // namespace engine

namespace game {

class PathFollover;
class RadioStation;

// The data read-out: one decimal and no digit before the point below 1 (".4 MB",
// "1.7 MB"), halves rounded away from zero.
std::string radioDataText(float megabytes);

// What the song line shows while searching, by the seconds left before giving up.
const char* searchMessage(float secondsLeft);

class HudnRadio : public RadioControls {
 public:
  engine::Ref<PathFollover> myCar;    // start: the player car on this root
  engine::Ref<RadioStation> myRadio;  // the selected station; empty until first switched on
  CabinText SpeedText;
  CabinText RadioOnOffText;
  CabinText SongName;
  CabinText RadioSpendedMB;
  engine::Ref<engine::SceneObject> RadioParent;  // the station set
  engine::Ref<engine::SceneObject> Steering;
  engine::Ref<engine::SceneObject> RPMMeter;     // optional
  engine::Ref<engine::SceneObject> SpeedoMeter;  // optional
  engine::Ref<engine::UiImage> RPMFill;          // optional
  engine::Ref<engine::UiImage> SpeedFill;        // optional
  float MaxSteerAngle = 450.f;
  float MaxSpeedAngle = 240.f;
  float MaxRPMAngle = 240.f;
  float RpmAngle = 0.f;
  float SpeedAngle = 0.f;
  float wheelAngle = 0.f;
  float AllSpend = 0.f;        // MB of the stations listened to before this one
  float TotalSpendedMB = 0.f;  // MB of the current station
  int radioPicker = 0;
  engine::Ref<engine::UiSlider> volSlider;          // start: the HUD's "VolSlider"
  engine::Ref<engine::AudioSource> radioParaSound;  // static while nothing is heard
  float SearchTime = 15.f;

  void PlayRadio() override;
  void StopRadio() override;
  void NextStation(int pl) override;
  void VolumeFixer() override;

  void onStart() override;
  void onFrame() override;

 private:
  engine::SceneObject* stationSet() const;
  std::vector<engine::SceneObject*> stations() const;
  bool selected() const;
  void select(engine::SceneObject& station);
  void showOff();
  std::string shownSong() const;
  void setSong(const std::string& text);
  void dashboard(float dt);
  void radio(float dt);

  // The station's byte count when it was selected: a station object keeps counting over
  // all its plays, and coming back to it must not count its earlier data twice.
  uint64_t bytesAtSelect_ = 0;
  std::string song_;
};

}  // namespace game
