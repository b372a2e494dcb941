#pragma once
// SDL events into engine::Input. Keys get the lower-case names Input documents; the
// mouse is the primary pointer; fingers are touches; a game controller's buttons are the
// keys "pad <button>" and its sticks and triggers the pad axes (SDL's names), merged over
// every open controller. Controllers are opened when SDL reports them added (also those
// present at start) and let go when removed, mid-drive too: what a removed pad held is
// released. After each frame's events a rumble the game asked for is played on every
// open controller (SDL_GameControllerRumble).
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
  // After the frame's events: the wheel's pinch, and the rumble asked for last frame.
  void endEvents(float dt);
  // Controllers open now.
  int padCount() const { return static_cast<int>(pads_.size()); }
  // Lets go of every key, touch and button (focus lost).
  void releaseAll();

  // Window coordinates (y down) to the engine's screen (pixels of the device
  // resolution, origin bottom-left).
  engine::vec2 toScreen(float windowX, float windowY) const;

 private:
  enum Holder : uint8_t { kKeyboard = 1, kPad = 2 };
  void hold(const std::string& name, Holder who, bool down);
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::map<std::string, bool> buttons;
    std::map<std::string, float> axes;
  };
  void padButton(int32_t pad, uint8_t button, bool down);
  void padAxis(int32_t pad, uint8_t axis, int16_t value);
  void padAdded(int deviceIndex);
  void padRemoved(int32_t pad);
  void mergeAxis(const std::string& name);
  void playRumble();
  int touchIdFor(int64_t finger, bool create);
  void pinch();

  engine::Engine& engine_;
  int windowW_ = 1280, windowH_ = 720;
  std::map<std::string, uint8_t> holders_;
  std::map<int64_t, int> fingers_;  // SDL finger id -> small touch id
  std::map<int32_t, Pad> pads_;     // by joystick instance id
  engine::vec2 mouse_{0.f};
  float wheel_ = 0.f;  // notches since the last frame
  bool pinching_ = false;
  engine::vec2 pinchCentre_{0.f};
  float pinchHalf_ = 0.f;
};

}  // namespace platform
