#pragma once
// SDL events into engine::Input. Keys get the lower-case names Input documents; the
// mouse is the primary pointer; fingers are touches; a game controller's buttons and
// triggers are keys and its left stick is the sideways tilt (the game steers by tilt
// unless told otherwise; its desktop controls lean the tilt from the arrow keys
// themselves, so scripted runs steer the same way).
//
// Game controller mapping (held like keys; a key held by keyboard and pad is released
// when both let go):
//   right trigger -> "up" (gas)         left trigger -> "down" (brake)
//   d-pad         -> "up" "down" "left" "right"
//   A -> "space"   B -> "escape"   X -> "f" (flash)   Y -> "r" (radio)
//   start -> "escape" (pause)   back -> "c" (cruise)
//   left stick x  -> tilt x: full stick = kFullTilt g
// Mouse wheel: a pinch, the way the garage camera zooms: two touches (ids kPinchId and
// kPinchId + 1) appear either side of the mouse, spread apart (wheel up, zoom in) or
// closer by kPinchStep pixels a notch over the next frames, and lift a frame after the
// wheel stops. Nothing is pinched where a touch would land on the UI (it would press a
// button).
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/math/math.h"

namespace engine {
class Engine;
}

namespace platform {

// The Input name of a key; "" for keys the game has no name for.
std::string keyName(SDL_Keycode key);

class SdlInput {
 public:
  // 3 x the tilt is the steering (the game's tilt mode), so a third of a g steers fully.
  static constexpr float kFullTilt = 1.f / 3.f;
  static constexpr float kStickDeadZone = 0.15f;
  static constexpr int kPinchId = 1000;
  static constexpr float kPinchStep = 24.f;   // pixels of spread per wheel notch
  static constexpr float kPinchStart = 80.f;  // the touches' first distance from the mouse

  explicit SdlInput(engine::Engine& engine);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window's size in the units its mouse events use.
  void setWindowSize(int width, int height);
  // True when the event was input (and fed to the engine).
  bool handle(const SDL_Event& event);
  // After the frame's events: the tilt from the stick, the wheel's pinch.
  void endEvents(float dt);
  // Lets go of every key, touch and button (focus lost).
  void releaseAll();

  // Window coordinates (y down) to the engine's screen (pixels of the device
  // resolution, origin bottom-left).
  engine::vec2 toScreen(float windowX, float windowY) const;

 private:
  enum Holder : uint8_t { kKeyboard = 1, kPad = 2 };
  void hold(const std::string& name, Holder who, bool down);
  void padButton(uint8_t button, bool down);
  void padAxis(uint8_t axis, int16_t value);
  int touchIdFor(int64_t finger, bool create);
  void pinch();

  engine::Engine& engine_;
  int windowW_ = 1280, windowH_ = 720;
  std::map<std::string, uint8_t> holders_;
  std::map<int64_t, int> fingers_;  // SDL finger id -> small touch id
  std::map<int32_t, SDL_GameController*> pads_;
  float stickX_ = 0.f;
  bool tiltActive_ = false;
  engine::vec2 mouse_{0.f};
  float wheel_ = 0.f;  // notches since the last frame
  bool pinching_ = false;
  engine::vec2 pinchCentre_{0.f};
  float pinchHalf_ = 0.f;
};

}  // namespace platform
