#pragma once
// Cycles a colour through a list, one second per blend, onto an image and/or material.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class Material;
class UiImage;
}  // namespace engine

namespace game {

class colorspectrum : public engine::Behaviour {
 public:
  std::vector<engine::vec4> colorList;
  engine::Ref<engine::UiImage> _img;       // optional
  std::shared_ptr<engine::Material> _mat;  // optional

  engine::vec4 currentColor() const { return _color; }
  int currentIndex() const { return colorCount; }
  void onFrame() override;

 private:
  float colorTimer = 0.f;
  int colorCount = 0;
  engine::vec4 _color{1.f};
};

}  // namespace game
