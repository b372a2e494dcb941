#pragma once
// Game settings: built-in defaults that subsystems register, overridden by a JSON file
// (the runner's --settings). Values are read when needed; the file may hold any subset.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Registers a default; an override already loaded wins.
  void setDefault(std::string_view key, nlohmann::json value);
  void set(std::string_view key, nlohmann::json value);
  // Merges a JSON object of key -> value; returns false (and changes nothing) on error.
  bool loadOverrides(const std::string& jsonText, std::string* error = nullptr);
  bool loadOverridesFile(const std::string& path, std::string* error = nullptr);

  bool has(std::string_view key) const;
  std::string text(std::string_view key, std::string_view fallback = "") const;
  double number(std::string_view key, double fallback = 0) const;
  bool flag(std::string_view key, bool fallback = false) const;
  const nlohmann::json& raw(std::string_view key) const;  // null when absent

 private:
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json overrides_ = nlohmann::json::object();
};

}  // namespace engine
