#pragma once
// Small JSON files the stand-ins keep in the engine's data folder.
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

// The file's JSON, or null when it is missing or unreadable (a warning says which).
nlohmann::json readJsonFile(const std::string& path);
// Writes through a temporary file and a rename, so a crash leaves the old or the new
// file, never half of one. False (with a warning) on failure.
bool writeJsonFile(const std::string& path, const nlohmann::json& value);
void removeFile(const std::string& path);

}  // namespace sdk
