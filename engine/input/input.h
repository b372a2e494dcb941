#pragma once
// Input as the game reads it each frame: keys held / pressed / released, touches with
// position, movement and phase, the primary pointer, the sideways tilt in g, and the
// game controllers (merged into one: their buttons are keys, their sticks and triggers
// axes). The backend (window or input script) feeds it before the frame.
//
// Actions name what a key does in the game ("gas", "flash"): each is bound to a list of
// keys (keyboard keys and pad buttons) and reads as held while any of them is.
//
// Rumble: the game asks for a shake of the controllers (engine/input/rumble.h); the
// window backend takes the request after the frame and plays it on every open pad.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/math/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int id = 0;
  vec2 position{0.f};  // screen pixels, origin bottom-left
  vec2 delta{0.f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Keys are lower-case names: "a".."z", "0".."9", "left", "right", "up", "down", "space",
  // "escape", "return", "tab", "backspace", "f1".."f12", "print". A game controller's buttons
  // are keys too, with SDL's button names after "pad ": "pad a", "pad b", "pad x", "pad y",
  // "pad back", "pad start", "pad guide", "pad leftshoulder", "pad rightshoulder",
  // "pad leftstick", "pad rightstick", "pad dpup", "pad dpdown", "pad dpleft", "pad dpright".
  bool key(std::string_view name) const;
  bool keyDown(std::string_view name) const;                                 // pressed this frame
  bool keyUp(std::string_view name) const;                                   // released this frame
  const std::unordered_set<std::string>& keysDown() const { return down_; }  // pressed this frame

  const std::vector<Touch>& touches() const { return touches_; }
  // The primary pointer: the first touch, else the mouse.
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerDown() const { return pointerDown_; }
  bool pointerUp() const { return pointerUp_; }
  vec2 pointerPosition() const { return pointer_; }

  // Acceleration in g; x is the sideways tilt.
  vec3 acceleration() const { return accel_; }

  // The pads' axes, by SDL's names: "leftx", "lefty", "rightx", "righty" (-1 .. 1, x to
  // the right, y down, dead zone taken off by the backend), "lefttrigger",
  // "righttrigger" (0 .. 1). 0 for an axis never fed or without a pad.
  float padAxis(std::string_view name) const;
  // Game controllers connected now.
  int pads() const { return static_cast<int>(pads_.size()); }
  static bool isPadKey(std::string_view name) { return name.starts_with("pad "); }

  // Actions: the keys bound to one (replacing its old list; empty unbinds it).
  void bindAction(std::string_view action, std::vector<std::string> keys);
  const std::vector<std::string>& actionKeys(std::string_view action) const;
  bool action(std::string_view name) const;      // one of its keys is held
  bool actionDown(std::string_view name) const;  // one was pressed this frame
  bool actionUp(std::string_view name) const;    // one was let go this frame and none is held

  // Rumble of the controllers, 0 .. 1 for the low- and high-frequency motors.
  struct Rumble {
    float low = 0.f, high = 0.f;
    double seconds = 0.0;
  };
  // Asks for a rumble; one asked before it was taken is kept if it is the stronger.
  void rumble(const Rumble& r);
  // The request to play (the backend), cleared.
  std::optional<Rumble> takeRumble();

  // Backend feeding, between frames.
  void beginFrame();  // clears per-frame edges, advances touch phases
  void pressKey(std::string_view name);
  void releaseKey(std::string_view name);
  void setAcceleration(const vec3& g);
  void touchBegin(int id, vec2 pos);
  void touchMove(int id, vec2 pos);
  void touchEnd(int id, vec2 pos);
  void mouseMove(vec2 pos);
  void mouseButton(bool down);
  void releaseAll();
  // A controller connected or removed (ids as the backend numbers them). With the last
  // one gone, every pad key is let go and every axis is back at rest.
  void padAdded(int id);
  void padRemoved(int id);
  void setPadAxis(std::string_view name, float value);
  // While a journal is set, every feeding call above is also written into it as an
  // event (frame 0; the recorder numbers them), and so are focus changes (noteFocus).
  void setJournal(std::vector<InputEvent>* journal) { journal_ = journal; }
  void noteFocus(bool focused);
  // For the rest of this frame the game sees no input at all (a full-screen overlay has
  // it): keys, touches and buttons are dropped without release edges, and the pointer is
  // off screen, so nothing pressed before counts as a click. The mouse's real position
  // comes back with the next frame.
  void withhold();
  // This frame's press of a key is used up (held, it is forgotten without a release).
  void consumeKey(std::string_view name);

 private:
  Touch* findTouch(int id);
  void updatePointer();

  std::unordered_set<std::string> held_, down_, up_;
  std::vector<Touch> touches_;
  vec2 mouse_{0.f};
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  vec2 pointer_{0.f};
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  vec3 accel_{0.f};
  std::map<std::string, float, std::less<>> axes_;
  std::vector<int> pads_;
  std::map<std::string, std::vector<std::string>, std::less<>> actions_;
  std::optional<Rumble> rumble_;
  std::vector<InputEvent>* journal_ = nullptr;
  void note(InputEvent::Kind kind, std::string_view key = {}, int id = 0, vec2 pos = vec2(0.f), float value = 0.f);
};

}  // namespace engine
