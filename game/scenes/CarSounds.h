#pragma once
// The player car's sounds beyond what the drivetrain sets itself: the engine's voices
// follow the revs and the load (the throttle, cut while a gear changes and caught again
// after it), the wind's note rises with the speed, the tyres scream on a scrape along the
// road's edge, and on the crash screen, when
// everything else stands still, the engine idles on. Also the traffic's rolling noise and
// the interface's click, which scenes hang on their objects.
#include <memory>

#include "engine/audio/engine_synth.h"
#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class AudioClip;
class AudioSource;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class PathFollover;
struct CarData;

namespace play {
// Each roster car's engine: its cylinders and character.
engine::synth::EngineVoice engineVoiceFor(const CarData& car);
}  // namespace play

class CarSounds : public engine::Behaviour {
 public:
  engine::Ref<PathFollover> car;
  engine::Ref<engine::AudioSource> engineOut;    // exhaust side, outside
  engine::Ref<engine::AudioSource> engineCabin;  // intake side, heard through the bulkhead
  engine::Ref<engine::AudioSource> wind;
  engine::Ref<engine::AudioSource> tyres;  // a scrape's screech
  engine::Ref<engine::AudioSource> idle;   // the crash screen's idling engine (plays through the pause)
  engine::synth::EngineVoice voice;        // the car's engine

  float load() const { return load_; }

  void onLateFrame() override;

 private:
  void crashIdle();

  float load_ = 0.f;
  bool shifting_ = false;
  bool scraping_ = false;
};

// The interface's click: every button a player presses sounds it (AudioSystem::click),
// through pauses but not when the game is muted. It also starts a muted game's scene
// with its sound paused.
class UiClicks : public engine::Behaviour {
 public:
  void onEnabled() override;
  void onStart() override;
  void onDisabled() override;
  void onLateFrame() override;  // follows "Mute"

 private:
  engine::Ref<engine::AudioSource> source_;
};

namespace play {
// The car's one-off sounds, made here like everything else the game plays.
std::shared_ptr<engine::AudioClip> impactClip();  // a crash's thump, crunch and glass
std::shared_ptr<engine::AudioClip> tyreClip();    // the tyres' screech on a scrape
std::shared_ptr<engine::AudioClip> tickClip();    // the hazard relay's tick
// A traffic car's rolling noise: engine and tyres, placed in the world, so a car going by
// is heard passing from one side to the other.
void addTrafficSound(engine::SceneObject& body, bool big, int index);
// The click's object in a scene.
void addUiClicks(engine::Scene& scene);
}  // namespace play

}  // namespace game
