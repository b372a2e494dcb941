#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_event_system.h"

namespace platform {

std::string keyName(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_AC_BACK: return "escape";  // Android's back button
    case SDLK_RETURN: return "return";
    case SDLK_KP_ENTER: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_LCTRL: return "left ctrl";
    case SDLK_RCTRL: return "right ctrl";
    case SDLK_LALT: return "left alt";
    case SDLK_RALT: return "right alt";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "page up";
    case SDLK_PAGEDOWN: return "page down";
    case SDLK_INSERT: return "insert";
    case SDLK_PRINTSCREEN: return "print";
    default: break;
  }
  if (k > 32 && k < 127) return std::string(1, static_cast<char>(std::tolower(k)));  // punctuation
  return "";
}

SdlInput::SdlInput(engine::Engine& engine) : engine_(engine) {}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::setWindowSize(int width, int height) {
  windowW_ = std::max(1, width);
  windowH_ = std::max(1, height);
}

engine::vec2 SdlInput::toScreen(float x, float y) const {
  const float w = static_cast<float>(engine_.device().width());
  const float h = static_cast<float>(engine_.device().height());
  return {x * w / static_cast<float>(windowW_), (static_cast<float>(windowH_) - y) * h / static_cast<float>(windowH_)};
}

void SdlInput::hold(const std::string& name, Holder who, bool down) {
  if (name.empty()) return;
  uint8_t& h = holders_[name];
  const uint8_t before = h;
  h = down ? (h | who) : (h & ~who);
  if (!before && h) engine_.input().pressKey(name);
  if (before && !h) engine_.input().releaseKey(name);
}

int SdlInput::touchIdFor(int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest id not in use, as phones number their touches.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlInput::padButton(uint8_t b, bool down) {
  const char* name = nullptr;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: name = "up"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: name = "down"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: name = "left"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: name = "right"; break;
    case SDL_CONTROLLER_BUTTON_A: name = "space"; break;
    case SDL_CONTROLLER_BUTTON_B: name = "escape"; break;
    case SDL_CONTROLLER_BUTTON_X: name = "f"; break;
    case SDL_CONTROLLER_BUTTON_Y: name = "r"; break;
    case SDL_CONTROLLER_BUTTON_START: name = "escape"; break;
    case SDL_CONTROLLER_BUTTON_BACK: name = "c"; break;
    default: return;
  }
  hold(name, kPad, down);
}

void SdlInput::padAxis(uint8_t axis, int16_t value) {
  const float v = std::clamp(static_cast<float>(value) / 32767.f, -1.f, 1.f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: {
      const float a = std::fabs(v);
      stickX_ = a < kStickDeadZone ? 0.f : std::copysign((a - kStickDeadZone) / (1.f - kStickDeadZone), v);
      break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
      const std::string key = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? "up" : "down";
      const bool held = holders_[key] & kPad;
      // Some hysteresis so a trigger resting near the threshold does not flicker.
      if (!held && v > 0.3f) hold(key, kPad, true);
      if (held && v < 0.2f) hold(key, kPad, false);
      break;
    }
    case SDL_CONTROLLER_AXIS_RIGHTX: {
      // The right stick looks around the cabin through the look keys, held while it leans.
      for (const char* key : {"q", "e"}) {
        const bool held = holders_[key] & kPad;
        const float lean = key[0] == 'q' ? -v : v;
        if (!held && lean > 0.5f) hold(key, kPad, true);
        if (held && lean < 0.35f) hold(key, kPad, false);
      }
      break;
    }
    default: break;
  }
}

bool SdlInput::handle(const SDL_Event& ev) {
  engine::Input& in = engine_.input();
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) return true;
      hold(keyName(ev.key.keysym.sym), kKeyboard, ev.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      in.mouseMove(mouse_);
      return true;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
      wheel_ += static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      in.mouseMove(mouse_);
      in.mouseButton(ev.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const float w = static_cast<float>(engine_.device().width());
      const float h = static_cast<float>(engine_.device().height());
      const engine::vec2 pos(ev.tfinger.x * w, (1.f - ev.tfinger.y) * h);
      const int64_t finger = static_cast<int64_t>(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        in.touchBegin(touchIdFor(finger, true), pos);
      } else if (int id = touchIdFor(finger, false); id >= 0) {
        if (ev.type == SDL_FINGERMOTION) {
          in.touchMove(id, pos);
        } else {
          in.touchEnd(id, pos);
          fingers_.erase(finger);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id))
          SDL_GameControllerClose(pad);  // already open: SDL reports pads present at start twice
        else
          pads_[id] = pad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        for (auto& [name, h] : holders_)
          if (h & kPad) hold(name, kPad, false);
        stickX_ = 0.f;
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN); return true;
    case SDL_CONTROLLERAXISMOTION: padAxis(ev.caxis.axis, ev.caxis.value); return true;
    default: return false;
  }
}

void SdlInput::pinch() {
  engine::Input& in = engine_.input();
  const engine::vec2 side(1.f, 0.f);
  if (pinching_) {
    if (wheel_ == 0.f) {  // the wheel stopped: lift both
      in.touchEnd(kPinchId, pinchCentre_ - side * pinchHalf_);
      in.touchEnd(kPinchId + 1, pinchCentre_ + side * pinchHalf_);
      pinching_ = false;
      return;
    }
    pinchHalf_ = std::max(4.f, pinchHalf_ + wheel_ * kPinchStep * 0.5f);
    in.touchMove(kPinchId, pinchCentre_ - side * pinchHalf_);
    in.touchMove(kPinchId + 1, pinchCentre_ + side * pinchHalf_);
  } else if (wheel_ != 0.f) {
    const engine::vec2 a = mouse_ - side * kPinchStart, b = mouse_ + side * kPinchStart;
    auto* ui = engine_.system<engine::UiEventSystem>();
    if (ui && (ui->isOverUi(a) || ui->isOverUi(b))) {
      wheel_ = 0.f;
      return;
    }
    // Down this frame; the spreading starts with the next, so the first movement is seen.
    pinching_ = true;
    pinchCentre_ = mouse_;
    pinchHalf_ = kPinchStart;
    in.touchBegin(kPinchId, a);
    in.touchBegin(kPinchId + 1, b);
    return;  // keep wheel_ for the first move
  }
  wheel_ = 0.f;
}

void SdlInput::endEvents(float) {
  pinch();
  const float tilt = stickX_ * kFullTilt;
  // Only while the stick leans (or just came back), so a tilt from elsewhere (the input
  // script, the game's own keyboard lean) is left alone.
  if (tilt != 0.f || tiltActive_) {
    engine::vec3 a = engine_.input().acceleration();
    a.x = tilt;
    engine_.input().setAcceleration(a);
  }
  tiltActive_ = tilt != 0.f;
}

void SdlInput::releaseAll() {
  for (auto& [name, h] : holders_) h = 0;
  pinching_ = false;
  wheel_ = 0.f;
  fingers_.clear();
  stickX_ = 0.f;
  engine_.input().releaseAll();
}

}  // namespace platform
