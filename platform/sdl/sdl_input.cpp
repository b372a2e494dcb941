/*
 * Feeds SDL events to the engine's input and keeps the state needed to merge several devices.
 * handle takes the events one at a time; keys and pad buttons meet in hold, which tells the engine
 * only about the first press and the last release, and pad axes meet in mergeAxis. Wheel notches
 * only add up during the events, so endEvents has to follow them each frame to turn them into
 * pinch touches and to play rumble. releaseAll drops the held state but leaves the controllers
 * open.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/ui_event_system.h"

namespace platform {

std::string keyName(SDL_Keycode k) {
  // SDL's codes for letters, digits and F1 to F12 each run in sequence, so the offset gives the
  // name: SDLK_F1 + 4 is "f5".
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
  // Letters, digits and space were dealt with above, so what is left of printable ASCII is named
  // by its own character.
  if (k > 32 && k < 127) return std::string(1, static_cast<char>(std::tolower(k)));  // punctuation
  return "";
}

SdlInput::SdlInput(engine::Engine& engine) : engine_(engine) {}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void SdlInput::setWindowSize(int width, int height) {
  // At least 1, because toScreen divides by both sizes, and a window may report 0.
  windowW_ = std::max(1, width);
  windowH_ = std::max(1, height);
}

engine::vec2 SdlInput::toScreen(float x, float y) const {
  const float w = static_cast<float>(engine_.device().width());
  const float h = static_cast<float>(engine_.device().height());
  // With a 1280x720 window and a 1920x1080 device, the point (640, 180) becomes (640 * 1.5, (720 -
  // 180) * 1.5) = (960, 810).
  return {x * w / static_cast<float>(windowW_), (static_cast<float>(windowH_) - y) * h / static_cast<float>(windowH_)};
}

// Each name has a bit per kind of holder. With keyboard (1) and pad (2) both down the value is 3;
// letting the pad go leaves 1, so no release is sent until the keyboard lets go as well. Repeating
// a state that already holds sends nothing.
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
  // A finger not on record, such as one still down when releaseAll cleared the map, is ignored
  // until it touches again.
  if (!create) return -1;
  // The lowest id not in use, as phones number their touches.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  // Fingers 0 and 1 down, then 0 lifted: the next finger gets 0 again, and 1 keeps its number
  // throughout.
  fingers_[finger] = id;
  return id;
}

void SdlInput::padButton(int32_t id, uint8_t b, bool down) {
  auto it = pads_.find(id);
  const char* sdlName = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
  if (it == pads_.end() || !sdlName) return;
  const std::string name = std::string("pad ") + sdlName;
  // The state is stored per pad first, then gathered over all of them, since hold has a single bit
  // for pads: the name stays down while one pad still holds it.
  it->second.buttons[name] = down;
  bool any = false;
  for (const auto& [other, pad] : pads_)
    if (auto held = pad.buttons.find(name); held != pad.buttons.end()) any = any || held->second;
  hold(name, kPad, any);
}

void SdlInput::padAxis(int32_t id, uint8_t axis, int16_t value) {
  auto it = pads_.find(id);
  const char* sdlName = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  if (it == pads_.end() || !sdlName) return;
  // The range goes down to -32768, which would come out just beyond -1 without the clamp.
  float v = std::clamp(static_cast<float>(value) / 32767.f, -1.f, 1.f);
  const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // Sticks rest a little off centre and triggers a little off zero: that is not a lean.
  const float a = std::fabs(v);
  // What lies past the dead zone is stretched back over 0 to 1, so movement starts from 0 without
  // a jump: 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
  v = a < kStickDeadZone ? 0.f : std::copysign((a - kStickDeadZone) / (1.f - kStickDeadZone), v);
  if (trigger) v = std::max(v, 0.f);
  it->second.axes[sdlName] = v;
  mergeAxis(sdlName);
}

void SdlInput::mergeAxis(const std::string& name) {
  // Two pads at once: the one leaning further counts.
  float v = 0.f;
  // Pads at 0.4 and -0.7 give -0.7. If no pad has the axis the result is 0, which is how a removed
  // pad's lean is cleared.
  for (const auto& [id, pad] : pads_)
    if (auto a = pad.axes.find(name); a != pad.axes.end() && std::fabs(a->second) > std::fabs(v)) v = a->second;
  engine_.input().setPadAxis(name, v);
}

// Takes a device index, which is what SDL sends with an added event; the other controller events
// carry the instance id that keys pads_.
void SdlInput::padAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    engine::Log::warning(std::string("input: a game controller could not be opened (") + SDL_GetError() + ")");
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pads_.count(id)) {
    // Opening an open controller again only raises SDL's reference count, so this close undoes
    // that and the first handle stays valid.
    SDL_GameControllerClose(c);  // already open: SDL reports pads present at start twice
    return;
  }
  pads_[id].controller = c;
  const char* name = SDL_GameControllerName(c);
  engine::Log::info(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
  engine_.input().padAdded(id);
}

void SdlInput::padRemoved(int32_t id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  Pad gone = std::move(it->second);
  // Erased before the sums below, so that they see only the pads that remain.
  pads_.erase(it);
  // What it held is let go, unless another pad holds the same.
  for (const auto& [name, down] : gone.buttons)
    if (down) {
      bool any = false;
      for (const auto& [other, pad] : pads_)
        if (auto held = pad.buttons.find(name); held != pad.buttons.end()) any = any || held->second;
      hold(name, kPad, any);
    }
  for (const auto& [name, v] : gone.axes) mergeAxis(name);
  SDL_GameControllerClose(gone.controller);
  engine::Log::info("input: game controller removed");
  engine_.input().padRemoved(id);
}

void SdlInput::playRumble() {
  const std::optional<engine::Input::Rumble> r = engine_.input().takeRumble();
  if (!r || pads_.empty()) return;
  // The motors take 0 to 65535, so 0.5 becomes 32767; out-of-range strengths are clamped before
  // the cast.
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
  const Uint32 ms = static_cast<Uint32>(std::clamp(r->seconds, 0.0, 10.0) * 1000.0);
  for (auto& [id, pad] : pads_)
    SDL_GameControllerRumble(pad.controller, motor(r->low), motor(r->high), ms);  // a pad without motors says no
}

bool SdlInput::handle(const SDL_Event& ev) {
  engine::Input& in = engine_.input();
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The key is already held, so a repeat changes nothing, but it still counts as input.
      if (ev.key.repeat) return true;
      hold(keyName(ev.key.keysym.sym), kKeyboard, ev.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      // SDL can also report a touch as mouse events under this id; taking them would count the
      // finger twice, here and in the finger events.
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      in.mouseMove(mouse_);
      return true;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // A flipped wheel reports its direction reversed, so the sign is turned back.
      wheel_ += static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      // The pointer moves first, so the press or release happens at the event's own position.
      in.mouseMove(mouse_);
      in.mouseButton(ev.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const float w = static_cast<float>(engine_.device().width());
      const float h = static_cast<float>(engine_.device().height());
      // SDL gives finger positions as fractions of the window with y down, so the device size
      // alone scales them, unlike the mouse.
      const engine::vec2 pos(ev.tfinger.x * w, (1.f - ev.tfinger.y) * h);
      const int64_t finger = static_cast<int64_t>(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN) {
        in.touchBegin(touchIdFor(finger, true), pos);
      } else if (int id = touchIdFor(finger, false); id >= 0) {
        if (ev.type == SDL_FINGERMOTION) {
          in.touchMove(id, pos);
        } else {
          in.touchEnd(id, pos);
          // Erased only after the touch has ended, which frees its small id for the next finger.
          fingers_.erase(finger);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: padAdded(ev.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(ev.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      padButton(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: padAxis(ev.caxis.which, ev.caxis.axis, ev.caxis.value); return true;
    default: return false;
  }
}

// One notch up, frame by frame: the first call puts touches 80 either side of the mouse and keeps
// the notch; the second moves each to 80 + 1 * 24 * 0.5 = 92, so the gap grows from 160 to 184;
// the third finds the wheel at 0 and lifts both. The centre stays where the pinch began, even if
// the mouse moves.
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
    // The floor of 4 keeps the two touches from meeting or crossing when the wheel turns down for
    // long.
    pinchHalf_ = std::max(4.f, pinchHalf_ + wheel_ * kPinchStep * 0.5f);
    in.touchMove(kPinchId, pinchCentre_ - side * pinchHalf_);
    in.touchMove(kPinchId + 1, pinchCentre_ + side * pinchHalf_);
  } else if (wheel_ != 0.f) {
    const engine::vec2 a = mouse_ - side * kPinchStart, b = mouse_ + side * kPinchStart;
    auto* ui = engine_.system<engine::UiEventSystem>();
    if (ui && (ui->isOverUi(a) || ui->isOverUi(b))) {
      // These notches are dropped, or they would start a pinch as soon as the mouse left the UI.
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
  playRumble();
}

void SdlInput::releaseAll() {
  // Zeroed without a release for each name, since the engine's own releaseAll below covers them. A
  // key-up arriving later finds 0 and sends nothing.
  for (auto& [name, h] : holders_) h = 0;
  pinching_ = false;
  wheel_ = 0.f;
  fingers_.clear();
  for (auto& [id, pad] : pads_) {
    pad.buttons.clear();
    pad.axes.clear();
  }
  engine_.input().releaseAll();
}

}  // namespace platform
