#pragma once
// Smooth one-dimensional gradient noise (Perlin style): continuous, with a continuous
// slope, about one wiggle per unit of x, and values in [-1, 1]. Seeded, so a run that
// starts from the same seed wiggles the same way.
#include <array>
#include <cstdint>

namespace engine {

class GradientNoise {
 public:
  explicit GradientNoise(uint64_t seed = 1);
  float operator()(float x) const;  // in [-1, 1]; 0 at every whole x

 private:
  std::array<float, 256> gradients_{};
};

}  // namespace engine
