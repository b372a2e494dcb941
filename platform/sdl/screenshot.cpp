#include "platform/sdl/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

std::string ScreenshotPlan::pathFor(uint64_t frame) const {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

bool ScreenshotPlan::parse(const std::string& dir, const std::string& frames, ScreenshotPlan& out, std::string* error) {
  out = ScreenshotPlan{};
  if (frames.empty()) return true;
  if (dir.empty()) {
    if (error) *error = "KORVANTA_SCREENSHOT_FRAMES needs KORVANTA_SCREENSHOT_DIR";
    return false;
  }
  size_t i = 0;
  while (i <= frames.size()) {
    size_t j = frames.find(',', i);
    if (j == std::string::npos) j = frames.size();
    const std::string item = frames.substr(i, j - i);
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 18) {
      if (error) *error = "KORVANTA_SCREENSHOT_FRAMES: '" + item + "' is not a frame number";
      return false;
    }
    out.frames.insert(std::stoull(item));
    i = j + 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    if (error) *error = "KORVANTA_SCREENSHOT_DIR: cannot make " + dir;
    return false;
  }
  out.dir = dir;
  return true;
}

bool ScreenshotPlan::fromEnvironment(ScreenshotPlan& out, std::string* error) {
  const char* d = std::getenv("KORVANTA_SCREENSHOT_DIR");
  const char* f = std::getenv("KORVANTA_SCREENSHOT_FRAMES");
  const char* at = std::getenv("KORVANTA_SCREENSHOT_AT");
  return parse(d ? d : "", f ? f : "", out, error) && out.parseTimed(at ? at : "", error);
}

bool ScreenshotPlan::parseTimed(const std::string& list, std::string* error) {
  timed.clear();
  size_t i = 0;
  while (i < list.size()) {
    size_t j = list.find(';', i);
    if (j == std::string::npos) j = list.size();
    const std::string item = list.substr(i, j - i);
    i = j + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    double s = -1.0;
    size_t used = 0;
    try {
      if (eq != std::string::npos) s = std::stod(item.substr(0, eq), &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (eq == std::string::npos || used != eq || !(s >= 0.0) || eq + 1 >= item.size()) {
      if (error) *error = "KORVANTA_SCREENSHOT_AT: '" + item + "' is not SECONDS=FILE";
      return false;
    }
    const std::filesystem::path file(item.substr(eq + 1));
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    timed.push_back(Timed{s, file.string(), false});
  }
  return true;
}

std::vector<std::string> ScreenshotPlan::dueAt(double seconds) {
  std::vector<std::string> out;
  for (Timed& t : timed)
    if (!t.taken && seconds >= t.seconds) {
      t.taken = true;
      out.push_back(t.path);
    }
  return out;
}

bool writePng(const std::string& path, const engine::Image& img, std::string* error) {
  if (img.empty()) {
    if (error) *error = "no pixels to write to " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform
