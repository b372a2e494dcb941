#pragma once
// The audio side of the engine: the enabled sources for the backend's mixer, the master
// volume and the global pause. After the late steps it moves every playing source on by
// the frame's real time (none while paused, except sources that ignore the pause).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"

namespace engine {

class AudioSource;
class Engine;

// Where the sound is heard from (usually on the main camera), for spatial sources.
class AudioListener : public Behaviour {
 public:
  // The first enabled listener, in enable order; nullptr without one.
  static AudioListener* main(Engine& e);
  void onEnabled() override;
  void onDisabled() override;
};

class AudioSystem : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Audio;
  static AudioSystem& of(Engine& e);

  // While paused no source moves on (a paused source keeps reporting isPlaying()).
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float v);  // clamped to 0..1

  // Enabled sources in the order they were enabled.
  const std::vector<Ref<AudioSource>>& sources() const { return sources_; }
  const std::vector<Ref<AudioListener>>& listeners() const { return listeners_; }
  // What the mixer should play a source at: its volume times the master volume; 0 when
  // muted, or while the system is paused (unless the source ignores the pause).
  float gainOf(const AudioSource& s) const;

  void afterLate(Engine& e) override;

  // The interface's click: a source the scene provides, whose clip every button press
  // plays over whatever it plays (nothing without one).
  void setClickSource(AudioSource* s);
  void click();

  // Registration, called by the behaviours.
  void add(AudioSource& s);
  void remove(AudioSource& s);
  void add(AudioListener& l);
  void remove(AudioListener& l);

 private:
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  Ref<AudioSource> click_;
  float masterVolume_ = 1.f;
  bool paused_ = false;
};

}  // namespace engine
