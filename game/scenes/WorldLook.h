#pragma once
// What the city looks and the sunset do to the world beyond the fog and sun colours the
// atmosphere behaviours set: the sun's direction, the land's and the vegetation's tint,
// a hemisphere ambient (sky above, ground below) around the ambient colour the HUD
// chose, and the lit windows and car lights at sunset. Everything glides to its target.
// Once the sky has turned, the sun goes on sinking through the dusk and the towns' rooms
// light one after another as it does.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"
#include "engine/render/light.h"
#include "engine/render/material.h"

namespace game {

class RoadEngine;

class WorldLook : public engine::Behaviour {
 public:
  struct Look {
    engine::vec3 sunEuler{50.f, -30.f, 0.f};  // pitch down, heading: the way the light travels
    engine::vec4 land{1.f};
    engine::vec4 nature{1.f};
  };
  engine::Ref<RoadEngine> road;
  engine::Ref<engine::Light> sun;
  std::shared_ptr<engine::Material> land, nature, windows;
  // The towns' walls: the rooms of their texture ("@facade") light in turn, by the
  // material's "_WindowLights" (the share of rooms lit).
  std::shared_ptr<engine::Material> facades;
  std::vector<Look> looks;  // by the destination ahead, CityNumber mod their count
  // The sky's turn; its sun's pitch is the dusk's middle: the sun sinks from 4 degrees
  // above it to 5 below over duskSeconds of game time.
  Look sunset;
  float rate = 0.6f;  // share of the way to the target per second
  float duskSeconds = 360.f;
  float roomsLitAtNight = 0.45f;  // share of the rooms lit once the sun is low
  // Where on the route the sky turns, and how far a driver goes in one dusk: a drive begun
  // past that point starts as far into the dusk as one that had driven on from there.
  float sunsetKm = 0.f;
  float duskKm = 12.f;

  // The sky has turned to the sunset one (the atmosphere's day-to-sunset change): lamps on.
  static bool atSunset(engine::Engine& e);
  bool lightsOn() const { return lights_ > 0.5f; }
  // 0 by day, then 0 .. 1 through the dusk.
  float dusk() const { return dusk_; }
  // The sun's height above the horizon now, degrees.
  float sunHeight() const;
  // The share of the towns' rooms lit now: none while the sun is high, more as it sinks.
  float roomsLit() const { return rooms_; }

  void onStart() override;
  void onFrame() override;

 private:
  void apply(float k);
  engine::quat sunNow_{1.f, 0.f, 0.f, 0.f};
  engine::vec4 landNow_{1.f}, natureNow_{1.f};
  engine::vec4 ambientBase_{-1.f};
  float lights_ = 0.f;
  float dusk_ = 0.f;
  float rooms_ = 0.f;
  float age_ = 0.f;  // seconds since the start
  int tracedRooms_ = 0;
};

}  // namespace game
