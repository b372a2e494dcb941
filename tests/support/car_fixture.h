#pragma once
// A small play scene built in code: the real road controller with a pool of straight
// road pieces, the player car riding it, a main camera in the cabin and, on request, the
// HUD canvas with its controls. Frames run headless at a fixed step.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/driving/GetPath.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/shakeControl.h"

namespace test_support {

struct CarWorldOptions {
  int lanes = 3;               // of every piece
  int poolSize = 3;            // pieces in the pool (the least a range may hold)
  int controlPoints = 4;       // along each straight 500 m piece
  float startSpeed = 0.f;      // km/h
  double impactSeconds = 1.0;  // length of the impact sound
  uint64_t seed = 1;
};

// The HUD canvas: every element the controller names, with the shapes it expects.
struct Hud {
  engine::SceneObject* canvas = nullptr;
  game::RadioHudControls* controls = nullptr;
  game::MobileInputs* inputs = nullptr;
  game::shakeControl* shake = nullptr;
  engine::SceneObject* pauseMenu = nullptr;
  engine::SceneObject* crashScreen = nullptr;
  engine::UiImage* countImg = nullptr;
  engine::UiButton* continueButton = nullptr;
  engine::UiText* continueText = nullptr;
  engine::UiImage* continueIcon = nullptr;
  std::vector<engine::UiText*> crashTexts;
  engine::SceneObject* countImage = nullptr;
  engine::UiText* ctText = nullptr;
  engine::UiText *playerPoint = nullptr, *playerDias = nullptr, *nextcitykm = nullptr, *drivenkm = nullptr,
                 *earnedPoints = nullptr;
  engine::SceneObject* toggleItems = nullptr;
  engine::SceneObject* toggleSleepers = nullptr;
  engine::SceneObject* slidingButtons = nullptr;
  engine::UiRect* background = nullptr;
  engine::UiImage* hudTimer = nullptr;
  engine::UiImage* cruiseMenuIcon = nullptr;
  engine::UiImage* cruiseCarIcon = nullptr;
  engine::SceneObject* seatHud = nullptr;
  engine::UiImage* seatImage = nullptr;
  engine::SceneObject* gasPedal = nullptr;
  engine::SceneObject* brakePedal = nullptr;
  engine::SceneObject* arrows = nullptr;
  engine::SceneObject* brakeLeft = nullptr;
  engine::SceneObject* brakeRight = nullptr;
  engine::SceneObject* wheel = nullptr;
};

class CarWorld {
 public:
  explicit CarWorld(CarWorldOptions options = {});

  // Builds the HUD on "Canvas" (controller, controls, camera shake); call before the
  // first frame so everything starts together.
  Hud& addHud();

  // A traffic car waiting in the road controller's list (inactive until it releases it,
  // one per frame at the start): a root with its driver and body, the body child with a
  // sphere collider. It settles on the current piece near `at`, in a lane of its own.
  engine::SceneObject& addTrafficCar(engine::vec3 at, float speedMS = 5.f);

  void step(int frames = 1, double dt = 1.0 / 60.0);
  // Runs frames until done() holds or the limit passes; false if it never held.
  template <class F>
  bool stepUntil(F done, int maxFrames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      step(1, dt);
    }
    return done();
  }

  // The car's sideways offset from the straight driving line at x = 0 (metres).
  float offsetFromLine() const;

  engine::Engine e;
  CarWorldOptions options;
  game::RoadEngine* road = nullptr;
  std::vector<engine::SceneObject*> pieces;
  engine::SceneObject* car = nullptr;
  game::PathFollover* follower = nullptr;
  engine::AudioSource* impact = nullptr;
  engine::AudioSource* gear = nullptr;
  engine::AudioSource* engineOutside = nullptr;
  engine::AudioSource* engineCabin = nullptr;
  engine::AudioSource* wind = nullptr;
  engine::SceneObject* farlar = nullptr;
  engine::Camera* camera = nullptr;
  Hud hud;
};

}  // namespace test_support
