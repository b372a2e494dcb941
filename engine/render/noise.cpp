#include "engine/render/noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
uint64_t splitmix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

GradientNoise::GradientNoise(uint64_t seed) {
  uint64_t state = seed;
  for (float& g : gradients_) {
    // Slopes in [-1, 1], kept away from zero so no stretch of the noise goes flat.
    double u = static_cast<double>(splitmix(state) >> 11) / static_cast<double>(uint64_t{1} << 53);
    double s = 0.25 + 0.75 * u;
    g = static_cast<float>((splitmix(state) & 1) ? s : -s);
  }
}

float GradientNoise::operator()(float x) const {
  const float cell = std::floor(x);
  const float t = x - cell;
  const auto i = static_cast<int64_t>(cell);
  const float g0 = gradients_[static_cast<size_t>(i & 255)];
  const float g1 = gradients_[static_cast<size_t>((i + 1) & 255)];
  const float fade = t * t * t * (t * (t * 6.f - 15.f) + 10.f);
  const float v = (1.f - fade) * g0 * t + fade * g1 * (t - 1.f);
  // |v| never exceeds 1/2 (reached halfway between slopes of opposite sign and full size).
  return std::clamp(v * 2.f, -1.f, 1.f);
}

}  // namespace engine
