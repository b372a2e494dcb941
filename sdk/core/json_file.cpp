/*
 * Reads, replaces and deletes small JSON files; text that does not parse gives null and a failed
 * write gives false, each with a warning in the log.
 */
#include "sdk/core/json_file.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/text_file.h"
#include "engine/log/log.h"

namespace sdk {

nlohmann::json readJsonFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  const std::optional<std::string> text = engine::readTextFile(path);
  nlohmann::json j =
      text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
  // Text that could not be read and text that does not parse both arrive here as a discarded
  // value.
  if (j.is_discarded()) {
    engine::Log::warning("sdk: " + path + " is not readable JSON and was ignored");
    return nullptr;
  }
  return j;
}

bool writeJsonFile(const std::string& path, const nlohmann::json& value) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The replace handler writes invalid UTF-8 as U+FFFD, where the default one would throw.
    out << value.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.flush();
    if (!out) {
      engine::Log::warning("sdk: cannot write " + temp);
      return false;
    }
  }
  // The inner scope has closed the stream by now, so the rename moves a finished file.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    engine::Log::warning("sdk: cannot replace " + path + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void removeFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace sdk
