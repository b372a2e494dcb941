/*
 * Keeps the stored window choices and the device's window mode in agreement. The setters copy the
 * device's current mode, change what was asked, write the store, hand the mode back and trace it,
 * so the other fields survive. The constructor goes the other way and lays the stored values over
 * the device's mode. beforeFrame repeats that for the size, reads the function keys and turns
 * screenshot results into a notice that it later removes.
 */
#include "game/scenes/WindowSettings.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/StoreKeys.h"
#include "game/scenes/UiBuild.h"

namespace game {

namespace {

using engine::vec2;
using engine::vec4;

constexpr const char* kFullScreenKey = keys::FullScreen;
constexpr const char* kVsyncKey = keys::VSync;
constexpr const char* kCapKey = keys::FpsCap;

bool knownCap(int cap) {
  return std::find(WindowSettings::kCaps.begin(), WindowSettings::kCaps.end(), cap) != WindowSettings::kCaps.end();
}

// The notice names the file from the home folder on, as a file manager would.
std::string shortPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  const std::string h = home;
  // The slash test rules out a folder that merely starts with the same letters: with home /home/a,
  // /home/a/x.png becomes ~/x.png, but /home/ab/x.png stays whole.
  if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
    return "~" + path.substr(h.size());
  return path;
}

}  // namespace

WindowSettings::WindowSettings(engine::Engine& engine) : e_(engine) {
  const engine::Store& s = e_.store();
  // Starting from the device's mode means a key that was never stored leaves its field alone.
  engine::WindowMode mode = e_.device().window();
  // Only 1 counts as full screen, while any value but 0 turns vsync on.
  if (s.hasKey(kFullScreenKey)) mode.fullScreen = s.getInt(kFullScreenKey) == 1;
  if (s.hasKey(kVsyncKey)) mode.vsync = s.getInt(kVsyncKey) != 0;
  if (s.hasKey(kCapKey)) {
    const int cap = s.getInt(kCapKey);
    if (knownCap(cap))
      mode.frameCap = cap;
    else
      engine::Log::warning("FpsCap " + std::to_string(cap) + " is not a frame cap; using 60");
  }
  // The size counts only as a pair of positive numbers; with one of them zero or missing, the
  // device keeps its own.
  if (s.hasKey(keys::Resx) && s.getInt(keys::Resx) > 0 && s.getInt(keys::Resy) > 0) {
    mode.width = s.getInt(keys::Resx);
    mode.height = s.getInt(keys::Resy);
  }
  e_.device().setWindow(mode);
}

// The first call adds the system, and its constructor applies the stored choices at that moment;
// later calls find the same one.
WindowSettings& WindowSettings::of(engine::Engine& engine) {
  if (auto* s = engine.system<WindowSettings>()) return *s;
  return engine.addSystem<WindowSettings>(engine);
}

std::string WindowSettings::capName(int cap) {
  if (cap == engine::WindowMode::kCapDisplayRate) return "display";
  if (cap == 0) return "none";
  return std::to_string(cap);
}

void WindowSettings::setFullScreen(bool on) {
  engine::WindowMode mode = e_.device().window();
  mode.fullScreen = on;
  e_.store().setInt(kFullScreenKey, on ? 1 : 0);
  e_.device().setWindow(mode);
  e_.trace("window", on ? "fullscreen" : "windowed");
}

// Flips what the device has now, not the stored key, so it works before anything was stored.
void WindowSettings::toggleFullScreen() { setFullScreen(!e_.device().window().fullScreen); }

void WindowSettings::setVsync(bool on) {
  engine::WindowMode mode = e_.device().window();
  mode.vsync = on;
  e_.store().setInt(kVsyncKey, on ? 1 : 0);
  e_.device().setWindow(mode);
  e_.trace("window", on ? "vsync on" : "vsync off");
}

void WindowSettings::setFrameCap(int cap) {
  // The cap is replaced before it is stored, so an unlisted value such as 45 is written as 60.
  if (!knownCap(cap)) {
    engine::Log::warning("FpsCap " + std::to_string(cap) + " is not a frame cap; using 60");
    cap = 60;
  }
  engine::WindowMode mode = e_.device().window();
  mode.frameCap = cap;
  e_.store().setInt(kCapKey, cap);
  e_.device().setWindow(mode);
  e_.trace("window", "cap " + capName(cap));
}

glm::ivec2 WindowSettings::resolution() const {
  const engine::Store& s = e_.store();
  if (s.hasKey(keys::Resx) && s.getInt(keys::Resx) > 0 && s.getInt(keys::Resy) > 0)
    return {s.getInt(keys::Resx), s.getInt(keys::Resy)};
  return {e_.device().width(), e_.device().height()};
}

void WindowSettings::stepResolution(int direction) {
  if (direction == 0) return;
  const std::vector<engine::DisplayMode> modes = e_.device().displayModes();  // largest first
  // The current size need not be one of the display's modes, so the step compares areas instead of
  // looking up an index.
  const glm::ivec2 now = resolution();
  // Widened before multiplying, so a large size cannot overflow an int. Equal areas are told apart
  // by width.
  const long long area = static_cast<long long>(now.x) * now.y;
  auto areaOf = [](const engine::DisplayMode& m) { return static_cast<long long>(m.width) * m.height; };
  const engine::DisplayMode* pick = nullptr;
  // There is no break because each later match is smaller, and the last one kept is the nearest.
  // From 1920x1080, with 3840x2160 and 2560x1440 above it, the pick ends on 2560x1440.
  if (direction > 0) {
    // The smallest one larger than now (the list runs from the largest down).
    for (const auto& m : modes)
      if (areaOf(m) > area || (areaOf(m) == area && m.width > now.x)) pick = &m;
  } else {
    // Going down, the first match is already the nearest; without the break the pick would run on
    // to the smallest mode.
    for (const auto& m : modes)
      if (areaOf(m) < area || (areaOf(m) == area && m.width < now.x)) {
        pick = &m;
        break;
      }
  }
  if (!pick) return;  // already the largest or the smallest
  e_.store().setInt(keys::Resx, pick->width);
  e_.store().setInt(keys::Resy, pick->height);
  engine::WindowMode mode = e_.device().window();
  mode.width = pick->width;
  mode.height = pick->height;
  e_.device().setWindow(mode);
  // Asked the way the scenes re-apply it when they start, so the screen follows at once.
  e_.device().setResolution(pick->width, pick->height, true);
  e_.trace("window", "resolution " + std::to_string(pick->width) + "x" + std::to_string(pick->height));
}

void WindowSettings::showNotice(const std::string& text) {
  // One notice at a time: a new one replaces the old and starts its own full time.
  if (engine::SceneObject* old = notice_.get()) e_.destroy(*old);
  // In the scene that outlives loads, so a scene change does not cut it short.
  engine::SceneObject& canvas = ui::canvas(e_.persistentScene(), "ScreenshotNotice", 90);
  ui::panel(canvas, "Box", vec2(0.5f, 1.f), vec2(0.f, -20.f), vec2(900.f, 44.f), vec4(0.03f, 0.04f, 0.05f, 0.85f))
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.5f, 1.f);
  ui::text(*canvas.findChild("Box"), "Text", vec2(0.5f), vec2(0.f), vec2(880.f, 40.f), text, 18.f);
  notice_.reset(&canvas);
  // Set on the same clock beforeFrame compares with: a notice shown at 12.0 goes at 15.0.
  noticeUntil_ = e_.clock().realTime() + kNoticeSeconds;
}

void WindowSettings::beforeFrame(engine::Engine& e) {
  // The window's size follows the stored resolution whoever wrote it (the first run, the
  // rows), so leaving full screen comes back to it.
  const engine::Store& s = e.store();
  if (s.hasKey(keys::Resx) && s.getInt(keys::Resx) > 0 && s.getInt(keys::Resy) > 0) {
    engine::WindowMode mode = e.device().window();
    mode.width = s.getInt(keys::Resx);
    mode.height = s.getInt(keys::Resy);
    e.device().setWindow(mode);  // nothing when it is the same
  }
  engine::Input& in = e.input();
  if (in.keyDown("f11")) toggleFullScreen();
  if (in.keyDown("f12") || in.keyDown("print")) e.device().requestScreenshot();

  // The outcome is polled every frame because it may arrive in a later one than the request.
  if (std::optional<engine::ScreenshotResult> shot = e.device().takeScreenshotResult()) {
    if (shot->error.empty()) {
      e.trace("screenshot", "saved " + shot->path);
      showNotice("SCREENSHOT SAVED: " + shortPath(shot->path));
    } else {
      e.trace("screenshot", "failed " + shot->error);
      showNotice("NO SCREENSHOT: " + shot->error);
    }
  }
  if (engine::SceneObject* n = notice_.get(); n && e.clock().realTime() >= noticeUntil_) {
    e.destroy(*n);
    // Cleared along with the object, so the next frame does not destroy it again.
    notice_.reset();
  }
}

}  // namespace game
