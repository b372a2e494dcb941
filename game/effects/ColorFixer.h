#pragma once
// Gives each destination city one of five looks (fog colour, sun colour, sky thickness),
// picked from the destination ahead, and fades it in. Once fog and sun are on target it
// switches itself off; the scene decides when it runs again.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

namespace game {

class RoadEngine;

class ColorFixer : public engine::Behaviour {
 public:
  static constexpr int kLooks = 5;

  // One look, for scene builders who'd rather give the three lists as rows.
  struct Look {
    engine::vec4 fog;
    engine::vec4 sun;
    float sky = 1.f;  // "_AtmosphereThickness"
  };

  engine::Ref<RoadEngine> myRoadEngine;      // found by name "RoadEngine" when left unset
  std::vector<engine::vec4> FogColor;        // per look
  std::vector<engine::vec4> SunColor;        // per look
  std::vector<float> skyvalues;              // per look
  std::shared_ptr<engine::Material> SKyMat;  // "_AtmosphereThickness" is driven
  engine::Ref<engine::Light> sun;

  int ColorVal = 0;                                           // runtime: the current look
  bool fogCheck = false, SunCheck = false, SkyCheck = false;  // runtime: each target reached

  // Fills FogColor, SunColor and skyvalues from rows.
  void setLooks(std::span<const Look> looks);

  void onFrame() override;

 private:
  RoadEngine* road();
};

}  // namespace game
