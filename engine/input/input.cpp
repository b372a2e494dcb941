/*
 * Turns the key, touch, mouse, tilt and pad calls of a backend into state the game can poll for
 * one frame. beginFrame() has to run before a frame's feeding calls, because it wipes the press
 * and release edges that those calls then build up. Touches and the mouse both end in one pointer,
 * recomputed by updatePointer(). While a journal is set, a feeding call notes itself before it
 * changes any state.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <utility>

namespace engine {

bool Input::key(std::string_view name) const { return held_.count(std::string(name)) > 0; }
bool Input::keyDown(std::string_view name) const { return down_.count(std::string(name)) > 0; }
bool Input::keyUp(std::string_view name) const { return up_.count(std::string(name)) > 0; }

float Input::padAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.f : it->second;
}

void Input::bindAction(std::string_view action, std::vector<std::string> keys) {
  if (keys.empty())
    actions_.erase(std::string(action));
  else
    actions_[std::string(action)] = std::move(keys);
}

const std::vector<std::string>& Input::actionKeys(std::string_view action) const {
  // Shared empty list, so that the returned reference stays valid for an unbound action.
  static const std::vector<std::string> kNone;
  auto it = actions_.find(action);
  return it == actions_.end() ? kNone : it->second;
}

bool Input::action(std::string_view name) const {
  for (const std::string& k : actionKeys(name))
    if (held_.count(k)) return true;
  return false;
}

// Reads the press edges alone: with "up" and "w" bound and "up" already held, pressing "w" makes
// this true again.
bool Input::actionDown(std::string_view name) const {
  for (const std::string& k : actionKeys(name))
    if (down_.count(k)) return true;
  return false;
}

bool Input::actionUp(std::string_view name) const {
  bool let = false;
  for (const std::string& k : actionKeys(name)) {
    if (held_.count(k)) return false;  // still held by another of its keys
    let = let || up_.count(k) > 0;
  }
  return let;
}

// Strength is the louder motor times the length. A tie goes to the newer request: 0.5 for 0.5 s
// (0.25) gives way to 1.0 for 0.25 s.
void Input::rumble(const Rumble& r) {
  auto strength = [](const Rumble& x) { return std::max(x.low, x.high) * static_cast<float>(x.seconds); };
  if (!rumble_ || strength(r) >= strength(*rumble_)) rumble_ = r;
}

std::optional<Input::Rumble> Input::takeRumble() { return std::exchange(rumble_, std::nullopt); }

void Input::padAdded(int id) {
  if (journal_) note(InputEvent::Kind::PadAdd, {}, id);
  if (std::find(pads_.begin(), pads_.end(), id) == pads_.end()) pads_.push_back(id);
}

void Input::padRemoved(int id) {
  if (journal_) note(InputEvent::Kind::PadRemove, {}, id);
  std::erase(pads_, id);
  // Held keys carry no pad id, so while another pad remains nothing can tell whose button is down,
  // and all stay held.
  if (!pads_.empty()) return;
  // The last pad gone: nothing of it may stay held (the backend lets go of its own
  // buttons; a script that removes a pad mid-press gets the same).
  for (auto it = held_.begin(); it != held_.end();) {
    if (isPadKey(*it)) {
      // Copied into the release edges before the erase destroys the string.
      up_.insert(*it);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  axes_.clear();
}

void Input::setPadAxis(std::string_view name, float value) {
  // Compared before the store below, so a stick at rest or held still adds nothing to the journal.
  if (journal_ && padAxis(name) != value) note(InputEvent::Kind::PadAxis, name, 0, vec2(0.f), value);
  if (value == 0.f)
    axes_.erase(std::string(name));
  else
    axes_[std::string(name)] = value;
}

void Input::beginFrame() {
  down_.clear();
  up_.clear();
  // Finished touches were kept for one frame so the game could see their last phase; now they go.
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
  // A repeated press of a held key fails to insert and makes no second edge.
  if (held_.insert(k).second) down_.insert(k);
}

void Input::releaseKey(std::string_view name) {
  if (journal_) note(InputEvent::Kind::KeyUp, name);
  std::string k(name);
  if (held_.erase(k)) up_.insert(k);
}

// Skips ended touches, so an id reused within the same frame gets an entry of its own. The pointer
// is good only until touches_ changes.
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
  // Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10. The old position is
  // needed here, so it is overwritten afterwards.
  t->delta += pos - t->position;
  t->position = pos;
  // A new touch keeps Began for its whole first frame, or its press would be lost to the pointer.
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
  // Both edges compare with the old mouseHeld_, which is therefore updated last.
  if (down && !mouseHeld_) mouseDown_ = true;
  if (!down && mouseHeld_) mouseUp_ = true;
  mouseHeld_ = down;
  updatePointer();
}

void Input::releaseAll() {
  if (journal_) note(InputEvent::Kind::Release);
  for (auto& k : held_) up_.insert(k);
  held_.clear();
  axes_.clear();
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
  axes_.clear();
  mouseHeld_ = mouseDown_ = mouseUp_ = false;
  // Set directly, since updatePointer() would copy the mouse position back; mouse_ itself is kept
  // for the next beginFrame().
  pointer_ = vec2(-1e6f);
  pointerHeld_ = pointerDown_ = pointerUp_ = false;
}

void Input::consumeKey(std::string_view name) {
  std::string k(name);
  // A key held since an earlier frame is left alone. Once forgotten, its later releaseKey() finds
  // nothing held and makes no edge.
  if (down_.erase(k)) held_.erase(k);
}

void Input::updatePointer() {
  if (!touches_.empty()) {
    // The oldest touch leads, and it stays in front during its ending frame, which is how
    // pointerUp_ gets seen.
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
