#pragma once
// The controls hint of a desktop player's first drive: the keys and the pad's buttons in
// a strip over the road, gone after a few seconds or at the first key, button or press.
// Shown once: the store remembers it under "ControlsHint". A device that steers by tilt
// (a phone) never shows it.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"

namespace engine {
class Store;
class UiText;
}  // namespace engine

namespace game {

// What the hint says about the keyboard, with the keys as they are bound.
std::string keyboardHintText(const engine::Store& store);
// And about a game controller.
std::string padHintText();

class ControlsHint : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Panel;
  engine::Ref<engine::UiText> Keys, Pad;
  float seconds = 8.f;  // real time it stays up without any input

  void onStart() override;
  void onFrame() override;

 private:
  void hide();
  float left_ = 0.f;
  bool shown_ = false;
  bool armed_ = false;  // inputs count from the frame after it appeared
};

}  // namespace game
