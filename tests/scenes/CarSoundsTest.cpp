// Every roster car has an engine of its own: at the same revs and load no two sound alike,
// and each is tuned from the roster, not left at the default.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/audio/engine_synth.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/WorldData.h"

namespace {

namespace synth = engine::synth;
constexpr int kRate = 22050;

// The spectrum from 20 Hz to 1 kHz in 10 Hz bands, scaled to length 1.
std::vector<float> spectrum(const std::vector<float>& s) {
  std::vector<float> v;
  double sum = 0.0;
  for (float hz = 20.f; hz <= 1000.f; hz += 10.f) {
    const float l = synth::levelAt(s, kRate, hz);
    v.push_back(l);
    sum += static_cast<double>(l) * l;
  }
  for (float& x : v) x = static_cast<float>(x / std::sqrt(sum));
  return v;
}

TEST(CarSounds, EveryRosterCarHasAnEngineOfItsOwn) {
  const auto& cars = game::WorldData::get().cars;
  ASSERT_GE(cars.size(), 2u);
  std::set<std::tuple<int, float, float, float>> characters;
  std::vector<std::vector<float>> spectra;
  for (const game::CarData& car : cars) {
    synth::EngineVoice v = game::play::engineVoiceFor(car);
    EXPECT_TRUE(v.cylinders == 4 || v.cylinders == 6 || v.cylinders == 8) << car.name;
    characters.insert({v.cylinders, v.rough, v.exhaust, v.tone});
    for (float load : {0.f, 1.f}) {
      v.rpm = 3000.f;
      v.load = load;
      spectra.push_back(spectrum(synth::render(v, 0.5, kRate)));
    }
  }
  EXPECT_EQ(characters.size(), cars.size());
  // Pairs of cars, at the same load, are some way apart.
  for (size_t a = 0; a < cars.size(); ++a)
    for (size_t b = a + 1; b < cars.size(); ++b)
      for (size_t load = 0; load < 2; ++load) {
        const auto& x = spectra[2 * a + load];
        const auto& y = spectra[2 * b + load];
        double d = 0.0;
        for (size_t i = 0; i < x.size(); ++i) d += (x[i] - y[i]) * (x[i] - y[i]);
        EXPECT_GT(std::sqrt(d), 0.1) << cars[a].name << " and " << cars[b].name << " at load " << load;
      }
}

}  // namespace
