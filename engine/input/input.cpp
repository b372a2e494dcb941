#include "engine/input/input.h"

#include <algorithm>

namespace engine {

bool Input::key(std::string_view name) const { return held_.count(std::string(name)) > 0; }
bool Input::keyDown(std::string_view name) const { return down_.count(std::string(name)) > 0; }
bool Input::keyUp(std::string_view name) const { return up_.count(std::string(name)) > 0; }

void Input::beginFrame() {
  down_.clear();
  up_.clear();
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = vec2(0.f);
  }
  mouseDown_ = mouseUp_ = false;
  updatePointer();
}

void Input::note(InputEvent::Kind kind, std::string_view key, int id, vec2 pos, float value) {
  InputEvent e;
  e.kind = kind;
  e.key = std::string(key);
  e.id = id;
  e.position = pos;
  e.value = value;
  journal_->push_back(std::move(e));
}

void Input::noteFocus(bool focused) {
  if (journal_) note(InputEvent::Kind::Focus, {}, 0, vec2(0.f), focused ? 1.f : 0.f);
}

void Input::setAcceleration(const vec3& g) {
  // Only the sideways tilt is taken down: it is all that steers.
  if (journal_ && g.x != accel_.x) note(InputEvent::Kind::Tilt, {}, 0, vec2(0.f), g.x);
  accel_ = g;
}

void Input::pressKey(std::string_view name) {
  if (journal_) note(InputEvent::Kind::KeyDown, name);
  std::string k(name);
  if (held_.insert(k).second) down_.insert(k);
}

void Input::releaseKey(std::string_view name) {
  if (journal_) note(InputEvent::Kind::KeyUp, name);
  std::string k(name);
  if (held_.erase(k)) up_.insert(k);
}

Touch* Input::findTouch(int id) {
  for (auto& t : touches_)
    if (t.id == id && t.phase != TouchPhase::Ended) return &t;
  return nullptr;
}

void Input::touchBegin(int id, vec2 pos) {
  if (journal_) note(InputEvent::Kind::TouchDown, {}, id, pos);
  if (Touch* t = findTouch(id)) {
    t->position = pos;
    return;
  }
  touches_.push_back(Touch{id, pos, vec2(0.f), TouchPhase::Began});
  updatePointer();
}

void Input::touchMove(int id, vec2 pos) {
  if (journal_) note(InputEvent::Kind::TouchMove, {}, id, pos);
  Touch* t = findTouch(id);
  if (!t) return;
  t->delta += pos - t->position;
  t->position = pos;
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  updatePointer();
}

void Input::touchEnd(int id, vec2 pos) {
  if (journal_) note(InputEvent::Kind::TouchUp, {}, id, pos);
  Touch* t = findTouch(id);
  if (!t) return;
  t->delta += pos - t->position;
  t->position = pos;
  t->phase = TouchPhase::Ended;
  updatePointer();
}

void Input::mouseMove(vec2 pos) {
  if (journal_) note(InputEvent::Kind::MouseMove, {}, 0, pos);
  mouse_ = pos;
  updatePointer();
}

void Input::mouseButton(bool down) {
  if (journal_) note(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp);
  if (down && !mouseHeld_) mouseDown_ = true;
  if (!down && mouseHeld_) mouseUp_ = true;
  mouseHeld_ = down;
  updatePointer();
}

void Input::releaseAll() {
  if (journal_) note(InputEvent::Kind::Release);
  for (auto& k : held_) up_.insert(k);
  held_.clear();
  for (auto& t : touches_) t.phase = TouchPhase::Cancelled;
  if (mouseHeld_) mouseUp_ = true;
  mouseHeld_ = false;
  updatePointer();
}

void Input::withhold() {
  held_.clear();
  down_.clear();
  up_.clear();
  touches_.clear();
  mouseHeld_ = mouseDown_ = mouseUp_ = false;
  pointer_ = vec2(-1e6f);
  pointerHeld_ = pointerDown_ = pointerUp_ = false;
}

void Input::consumeKey(std::string_view name) {
  std::string k(name);
  if (down_.erase(k)) held_.erase(k);
}

void Input::updatePointer() {
  if (!touches_.empty()) {
    const Touch& t = touches_.front();
    pointer_ = t.position;
    pointerHeld_ = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled;
    pointerDown_ = t.phase == TouchPhase::Began;
    pointerUp_ = !pointerHeld_;
  } else {
    pointer_ = mouse_;
    pointerHeld_ = mouseHeld_;
    pointerDown_ = mouseDown_;
    pointerUp_ = mouseUp_;
  }
}

}  // namespace engine
