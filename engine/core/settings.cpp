/*
 * Looks values up in two layers, overrides first and then defaults, and converts them to the type
 * asked for. Override text is checked for depth, parsed and checked to be an object before
 * anything is stored, so a failed load leaves the earlier overrides untouched. The typed getters
 * go through raw() and return the caller's fallback when they cannot use the stored value.
 */
#include "engine/core/settings.h"

#include "engine/core/text_file.h"

#include <algorithm>

namespace engine {

void Settings::setDefault(std::string_view key, nlohmann::json value) { values_[std::string(key)] = std::move(value); }

void Settings::set(std::string_view key, nlohmann::json value) { overrides_[std::string(key)] = std::move(value); }

namespace {

// Settings are a flat object of a few keys; nothing real nests anywhere near this deep,
// and copying a value recurses once per level.
constexpr int kMaxSettingsDepth = 64;
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// The deepest nesting of arrays and objects in `text` (strings skipped), stopping early
// once past `limit`.
int nestingDepth(const std::string& text, int limit) {
  // Counts brackets without parsing: {"a":[1]} gives 2. Unbalanced text may drive depth below
  // zero, which does no harm, as the parser rejects it later.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escaped character is skipped, so \" does not end the string and brackets inside it stay
      // uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

int lineAt(const std::string& text, std::size_t byte) {
  byte = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

}  // namespace

bool Settings::loadOverrides(const std::string& jsonText, std::string* error) {
  // Must come before parse(), so that text over the limit never becomes a nested value.
  if (nestingDepth(jsonText, kMaxSettingsDepth) > kMaxSettingsDepth) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::parse_error& e) {
    // byte is one past the character that broke it.
    if (error) *error = "not JSON at line " + std::to_string(lineAt(jsonText, e.byte > 0 ? e.byte - 1 : 0));
    return false;
  } catch (const nlohmann::json::exception&) {
    // A number past what a double holds, and the like.
    if (error) *error = "not JSON (a value out of range)";
    return false;
  }
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  // Merges key by key: a key loaded again is replaced, and keys absent from this text keep their
  // earlier override.
  for (auto& [k, v] : j.items()) overrides_[k] = std::move(v);
  return true;
}

bool Settings::loadOverridesFile(const std::string& path, std::string* error) {
  std::string why;
  const std::optional<std::string> text = readTextFile(path, kMaxSettingsBytes, &why);
  if (!text) {
    if (error) *error = "settings file " + printable(path) + ": " + why;
    return false;
  }
  if (!loadOverrides(*text, error)) {
    // loadOverrides() has filled *error on each of its failing paths, so the file name can be put
    // in front of it.
    if (error) *error = "settings file " + printable(path) + ": " + *error;
    return false;
  }
  return true;
}

const nlohmann::json& Settings::raw(std::string_view key) const {
  static const nlohmann::json null;
  std::string k(key);
  // An override of JSON null still wins over a default, so has() is then false and the getters
  // return their fallback.
  if (auto it = overrides_.find(k); it != overrides_.end()) return *it;
  if (auto it = values_.find(k); it != values_.end()) return *it;
  return null;
}

bool Settings::has(std::string_view key) const { return !raw(key).is_null(); }

std::string Settings::text(std::string_view key, std::string_view fallback) const {
  const auto& v = raw(key);
  if (v.is_string()) return v.get<std::string>();
  // Numbers and booleans become their JSON text, so true reads as "true"; arrays, objects and null
  // give the fallback.
  if (v.is_number() || v.is_boolean()) return v.dump();
  return std::string(fallback);
}

double Settings::number(std::string_view key, double fallback) const {
  const auto& v = raw(key);
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) {
    try {
      // stod() accepts a leading number, so "12px" gives 12; text without one, or out of range,
      // throws and ends at the fallback.
      return std::stod(v.get<std::string>());
    } catch (...) {}
  }
  return fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
  const auto& v = raw(key);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  // Any other string, such as "yes", is false and not the fallback.
  if (v.is_string()) return v.get<std::string>() == "true" || v.get<std::string>() == "1";
  return fallback;
}

}  // namespace engine
