#include "engine/anim/keyframe_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float sign(float v) { return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f); }

}  // namespace

int KeyframeCurve::addKey(float time, float value) {
  if (!std::isfinite(time) || !std::isfinite(value)) return -1;  // a NaN key would poison every lookup
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == time) return -1;
  const size_t i = static_cast<size_t>(it - keys_.begin());
  keys_.insert(it, Keyframe{time, value, 0.f});
  // Only the new key and its two neighbours see a different secant.
  for (size_t j = i > 0 ? i - 1 : 0; j <= i + 1 && j < keys_.size(); ++j) updateSlope(j);
  return static_cast<int>(i);
}

void KeyframeCurve::updateSlope(size_t i) {
  const size_t n = keys_.size();
  auto secant = [&](size_t a) { return (keys_[a + 1].value - keys_[a].value) / (keys_[a + 1].time - keys_[a].time); };
  // Steffen's slope: the neighbouring secants' weighted mean, held to twice the smaller
  // secant, and flat at a peak or a dip; the ends take their own secant.
  Keyframe& k = keys_[i];
  if (n < 2) {
    k.slope = 0.f;
  } else if (i == 0) {
    k.slope = secant(0);
  } else if (i == n - 1) {
    k.slope = secant(n - 2);
  } else {
    const float hPrev = k.time - keys_[i - 1].time, hNext = keys_[i + 1].time - k.time;
    const float sPrev = secant(i - 1), sNext = secant(i);
    const float p = (sPrev * hNext + sNext * hPrev) / (hPrev + hNext);
    k.slope = (sign(sPrev) + sign(sNext)) * std::min({std::fabs(sPrev), std::fabs(sNext), 0.5f * std::fabs(p)});
  }
}

float KeyframeCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float h = b.time - a.time;
  const float s = (time - a.time) / h;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.f * s3 - 3.f * s2 + 1.f, h10 = s3 - 2.f * s2 + s;
  const float h01 = -2.f * s3 + 3.f * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * h * a.slope + h01 * b.value + h11 * h * b.slope;
}

}  // namespace engine
