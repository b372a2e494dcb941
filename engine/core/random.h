#pragma once
// The run's one seeded generator, so headless runs repeat exactly.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // Integer in [a, b) (b excluded); a when the range is empty.
  int range(int a, int b) {
    if (b <= a) return a;
    return a + static_cast<int>(gen_() % static_cast<uint64_t>(static_cast<int64_t>(b) - a));
  }
  // Float in [a, b], both ends included.
  float range(float a, float b) {
    double u = static_cast<double>(gen_() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
    return static_cast<float>(a + (b - a) * u);
  }
  float value() { return range(0.f, 1.f); }
  uint64_t next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
