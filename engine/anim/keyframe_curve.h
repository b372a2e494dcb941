#pragma once
// An animation curve of (time, value) keys, evaluated with a smooth cubic between keys.
// Tangents follow Steffen's rule: each slope is limited by its neighbouring secants, so
// the curve never overshoots its keys and stays monotone wherever the keys are (what a
// distance-to-parameter table needs). Outside the keys the curve holds the end values.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float slope = 0.f;  // derived from the neighbours whenever a key is added
};

class KeyframeCurve {
 public:
  // Inserts the key in time order and returns its index; a key at a time that already
  // has one is refused (-1), so the first value given for a time stays.
  int addKey(float time, float value);
  float evaluate(float time) const;

  void clear() { keys_.clear(); }
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const std::vector<Keyframe>& keys() const { return keys_; }

 private:
  void updateSlope(size_t i);

  std::vector<Keyframe> keys_;
};

}  // namespace engine
