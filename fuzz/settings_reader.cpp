// The settings reader (`--settings` files) on arbitrary text. Besides "no crash, no
// sanitizer report" (a deep nesting used to overflow the stack): a rejected file changes
// nothing and says why in one line; an accepted one was a JSON object, and every key it
// held now reads back as its value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::Settings settings;
  settings.setDefault("a", 1);
  settings.set("b", "kept");
  std::string error;
  if (!settings.loadOverrides(text, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    if (settings.number("a") != 1 || settings.text("b") != "kept") std::abort();
    return 0;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) std::abort();
  for (const auto& [key, value] : j.items()) {
    if (settings.raw(key) != value) std::abort();
  }
  return 0;
}
