#pragma once
// What the autopilot's parts share: the car's limits and the traffic's own rules, as the
// prediction replays them.
#include "game/traffic/AIC.h"
#include "game/traffic/AIFrontTrigger.h"

namespace game::autopilot {

inline constexpr int kSamples = 100;            // samples of a piece's line (about 5 m apart)
inline constexpr float kKmh = 1.f / 3.6f;       // km/h to m/s
inline constexpr float kFloorMs = 10.f * kKmh;  // the car's floor speed
inline constexpr float kLaneChange = AIC::kLaneChangeSpeed;
inline constexpr float kHazards = AIC::kHazardSeconds;
inline constexpr float kBrake = AIFrontTrigger::kBrake;
inline constexpr float kRecover = AIFrontTrigger::kRecover;
inline constexpr float kGain = 4.f;         // lateral speed per metre off the target, 1/s
inline constexpr float kEdgeMargin = 0.5f;  // kept inside the road limit
inline constexpr float kNoRoad = 1e9f;

// Road limit by lane count, as the car's limiter has it.
inline float limitFor(int lanes) { return lanes == 4 ? 6.75f : lanes == 3 ? 5.f : 3.f; }

inline bool overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

}  // namespace game::autopilot
