#pragma once
// The platform's graphics quality level: Fastest, Low, Medium or High. The options' three
// buttons pick Low, Medium and High (level = button + 1); Fastest is the floor for the
// weakest machines. Game code reads it to pick effects; the backend reads the per-level
// switches. The level a run starts at comes from the setting "quality.level" (a number
// 0..3 or a level name), High by default.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Engine;

struct QualityLevel {
  std::string name;
  bool shadows = true;
  float shadowDistance = 150.f;
  int antiAliasing = 0;  // samples, 0 = off
  float lodBias = 1.f;   // share of the camera's far clip that is drawn
  int detail = 3;        // renderers whose detail is above this are not drawn (scenery density)
  bool clouds = true;    // the sky draws its cloud layer
};

class QualitySettings : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Render;
  static constexpr int kDefaultLevel = 3;

  explicit QualitySettings(int initialLevel = kDefaultLevel);
  // Finds or adds the system, starting at the level the settings ask for.
  static QualitySettings& of(Engine& e);

  int level() const { return level_; }
  void setLevel(int level);              // clamped to the known levels
  bool setLevel(std::string_view name);  // false (unchanged) for an unknown name
  int count() const { return static_cast<int>(levels_.size()); }
  const std::vector<QualityLevel>& levels() const { return levels_; }
  const QualityLevel& current() const { return levels_[static_cast<size_t>(level_)]; }
  const std::string& levelName() const { return current().name; }
  std::vector<std::string> names() const;
  int indexOf(std::string_view name) const;  // -1 when unknown

 private:
  std::vector<QualityLevel> levels_;
  int level_ = kDefaultLevel;
};

}  // namespace engine
