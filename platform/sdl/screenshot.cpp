/*
 * Turns screenshot requests into PNG files, along two separate paths. For scripted runs,
 * fromEnvironment fills a ScreenshotPlan with frame numbers and times, and the plan then answers
 * which files are due. For the player, picturesFolder picks a folder and saveScreenshot claims an
 * unused name in it before writing the pixels. Failures come back as false with an optional
 * message.
 */
#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

std::string ScreenshotPlan::pathFor(uint64_t frame) const {
  char name[32];
  // The longest name is 6 + 20 + 4 characters and the terminator, 31 bytes, so even the largest
  // frame number fits.
  std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

bool ScreenshotPlan::parse(const std::string& dir, const std::string& frames, ScreenshotPlan& out, std::string* error) {
  out = ScreenshotPlan{};
  // No frame list is a valid plan that wants no frames; the folder is then neither checked nor
  // made.
  if (frames.empty()) return true;
  if (dir.empty()) {
    if (error) *error = "KORVANTA_SCREENSHOT_FRAMES needs KORVANTA_SCREENSHOT_DIR";
    return false;
  }
  size_t i = 0;
  // With <=, an empty item after a last comma is still looked at: "10," reaches i = 3 = size and
  // is refused, while "10,200" ends at i = 7.
  while (i <= frames.size()) {
    size_t j = frames.find(',', i);
    if (j == std::string::npos) j = frames.size();
    const std::string item = frames.substr(i, j - i);
    // Eighteen digits always fit 64 bits, so stoull below cannot throw.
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
  // parse comes first because it resets the whole plan, timed pictures included; parseTimed then
  // adds to what it left.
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
    // Empty items are skipped here, so a trailing ';' does no harm.
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    // A negative start makes "=file" fail: there eq and used are both 0, and only s tells that no
    // number was read.
    double s = -1.0;
    size_t used = 0;
    try {
      if (eq != std::string::npos) s = std::stod(item.substr(0, eq), &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The number must fill everything before '=': "2.5s=a.png" has used 3 but eq 4 and is refused.
    // Written as !(s >= 0.0), the test refuses NaN too.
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
  // One long frame can make several due together: with times 2.5 and 12, a first call at 13
  // returns both, in list order.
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
  // Four bytes a pixel and rows packed without padding, hence the stride of width * 4.
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

namespace {

std::string unquote(std::string v) {
  while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
  // Trailing blanks had to go first, or the closing quote would not be the last character.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// The home folder's $HOME in a user-dirs.dirs value; only that one is allowed there.
std::string expandHome(const std::string& v, const std::string& home) {
  if (v == "$HOME") return home;
  // Dropping the 5 characters of "$HOME" keeps the slash: with home "/home/p", "$HOME/Bilder"
  // becomes "/home/p/Bilder".
  if (v.rfind("$HOME/", 0) == 0) return home + v.substr(5);
  return v;
}

bool sameFolder(const std::string& a, const std::string& b) {
  auto trim = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  return trim(a) == trim(b);
}

}  // namespace

std::string picturesFolder(const EnvLookup& env) {
  const char* h = env("HOME");
  const std::string home = h && *h ? h : ".";
  const std::string fallback = home + "/Pictures";
  // A relative path is passed over here, as it is for the config folder below.
  if (const char* d = env("XDG_PICTURES_DIR"); d && d[0] == '/') return d;
  const char* cfg = env("XDG_CONFIG_HOME");
  const std::string config = cfg && cfg[0] == '/' ? cfg : home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    const std::string dir = expandHome(unquote(line.substr(start + 17)), home);
    // The first matching line settles it: if its value is unusable, later lines are not tried.
    if (dir.empty() || dir[0] != '/' || sameFolder(dir, home)) return fallback;
    return dir;
  }
  return fallback;
}

bool claimScreenshotFile(const std::string& picturesDir, std::time_t when, std::string* path, std::string* error) {
  const std::filesystem::path folder = std::filesystem::path(picturesDir) / "Korvanta";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // What counts is whether the folder is there now, not what create_directories reported.
  if (!std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "cannot make " + folder.string();
    return false;
  }
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "korvanta-%Y-%m-%d_%H-%M-%S", &local);
  for (int n = 1; n < 1000; ++n) {
    const std::string name = std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    const std::string candidate = (folder / name).string();
    // O_EXCL makes the check and the creation one step, so two programs saving in the same second
    // cannot both get the name.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      if (path) *path = candidate;
      return true;
    }
    // Only a taken name is worth another number; a full disk or a missing permission would fail
    // for each of them.
    if (errno != EEXIST) {
      if (error) *error = "cannot create " + candidate + ": " + std::strerror(errno);
      return false;
    }
  }
  if (error) *error = "every name for " + std::string(stamp) + " is taken in " + folder.string();
  return false;
}

bool saveScreenshot(const engine::Image& image, const std::string& picturesDir, std::time_t when, std::string* path,
                    std::string* error) {
  std::string file;
  // From here on the claimed file exists, so a failed write has to remove it.
  if (!claimScreenshotFile(picturesDir, when, &file, error)) return false;
  if (!writePng(file, image, error)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);  // no empty file left behind under a picture's name
    return false;
  }
  if (path) *path = file;
  return true;
}

}  // namespace platform
