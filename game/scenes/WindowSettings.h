#pragma once
// The desktop window as the player set it up: full screen or a window, its size, vsync and
// a frame-rate cap. Each choice is stored, handed to the device (the backend applies it;
// headless it is only kept) and traced; the stored choices are handed over again when the
// game starts, before the window opens. F11 flips full screen in every scene, F12 or Print
// saves a picture of the screen into the player's pictures folder, with a short notice.
//
// Stored keys: "FullScreen" (0/1, default 0), "VSync" (0/1, default 1), "FpsCap" (30, 60,
// -1 the display's rate, 0 none; default 60) and the resolution's "Resx" / "Resy".
// Trace words: "window" (fullscreen, windowed, vsync on|off, cap 30|60|display|none,
// resolution WxH) and "screenshot" (saved <file>, failed <why>).
#include <array>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

class WindowSettings : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Window;
  // The caps the options offer, in their order: 30, 60, the display's rate, none.
  static constexpr std::array<int, 4> kCaps = {30, 60, -1, 0};
  static constexpr double kNoticeSeconds = 3.0;

  // Hands the stored choices to the device.
  explicit WindowSettings(engine::Engine& engine);
  static WindowSettings& of(engine::Engine& engine);  // finds or adds

  void setFullScreen(bool on);
  void toggleFullScreen();
  void setVsync(bool on);
  // One of kCaps; anything else is taken as 60.
  void setFrameCap(int cap);
  // From the size in use to the next larger (+1) or smaller (-1) of the display's sizes.
  void stepResolution(int direction);
  // The chosen size ("Resx" x "Resy"), else the screen's size now.
  glm::ivec2 resolution() const;

  void beforeFrame(engine::Engine& engine) override;

  static std::string capName(int cap);

 private:
  void store(bool traceIt, const char* what);
  void showNotice(const std::string& text);

  engine::Engine& e_;
  engine::Ref<engine::SceneObject> notice_;
  double noticeUntil_ = 0.0;
};

}  // namespace game
