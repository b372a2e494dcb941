#include "engine/core/settings.h"

#include "engine/core/text_file.h"

namespace engine {

void Settings::setDefault(std::string_view key, nlohmann::json value) { values_[std::string(key)] = std::move(value); }

void Settings::set(std::string_view key, nlohmann::json value) { overrides_[std::string(key)] = std::move(value); }

bool Settings::loadOverrides(const std::string& jsonText, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "settings must be a JSON object";
    return false;
  }
  for (auto& [k, v] : j.items()) overrides_[k] = v;
  return true;
}

bool Settings::loadOverridesFile(const std::string& path, std::string* error) {
  const std::optional<std::string> text = readTextFile(path);
  if (!text) {
    if (error) *error = "cannot read settings file " + path;
    return false;
  }
  return loadOverrides(*text, error);
}

const nlohmann::json& Settings::raw(std::string_view key) const {
  static const nlohmann::json null;
  std::string k(key);
  if (auto it = overrides_.find(k); it != overrides_.end()) return *it;
  if (auto it = values_.find(k); it != values_.end()) return *it;
  return null;
}

bool Settings::has(std::string_view key) const { return !raw(key).is_null(); }

std::string Settings::text(std::string_view key, std::string_view fallback) const {
  const auto& v = raw(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number() || v.is_boolean()) return v.dump();
  return std::string(fallback);
}

double Settings::number(std::string_view key, double fallback) const {
  const auto& v = raw(key);
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    try {
      return std::stod(v.get<std::string>());
    } catch (...) {
    }
  }
  return fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
  const auto& v = raw(key);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return v.get<std::string>() == "true" || v.get<std::string>() == "1";
  return fallback;
}

}  // namespace engine
