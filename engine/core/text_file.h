#pragma once
// Whole-file reads for the small data files the game loads (settings, scene data, scripts).
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nothing when it can't be opened.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace engine
