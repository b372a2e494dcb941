/*
 * Holds a fixed table of levels and the index of the current one. The first call to of() adds the
 * system and applies the setting; later calls return it untouched. Both setLevel overloads keep
 * the index inside the table, because current() uses it without a check.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

QualitySettings::QualitySettings(int initialLevel)
    : levels_{
          // name, shadows, shadow distance, anti-aliasing, draw distance, detail, clouds
          {"Fastest", false, 0.f, 0, 0.45f, 0, false},
          {"Low", false, 0.f, 0, 0.6f, 1, false},
          {"Medium", true, 70.f, 0, 0.8f, 2, true},
          {"High", true, 150.f, 0, 1.f, 3, true},
      } {
  // The clamp takes its upper bound from levels_, so the table has to be filled first; 7 becomes 3
  // and -1 becomes 0.
  setLevel(initialLevel);
}

QualitySettings& QualitySettings::of(Engine& e) {
  if (auto* s = e.system<QualitySettings>()) return *s;
  auto& q = e.addSystem<QualitySettings>();
  // A value that is neither a number nor a string leaves the default level 3.
  const auto& raw = e.settings().raw("quality.level");
  if (raw.is_number()) {
    q.setLevel(raw.get<int>());
  } else if (raw.is_string()) {
    if (!q.setLevel(raw.get<std::string>()))
      Log::warning("quality.level: unknown level '" + raw.get<std::string>() + "', keeping " + q.levelName());
  }
  return q;
}

void QualitySettings::setLevel(int level) { level_ = std::clamp(level, 0, count() - 1); }

bool QualitySettings::setLevel(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) return false;
  level_ = i;
  return true;
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const auto& l : levels_) out.push_back(l.name);
  return out;
}

int QualitySettings::indexOf(std::string_view name) const {
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
