/*
 * Compares the frame's touches, or the mouse when there are none, with the pointers already held
 * and sends the differences out as down, drag, up and click. A press chooses its target once;
 * pointers_ keeps it, so drags and the release go there wherever the pointer moves. Handlers may
 * destroy objects or change pointers in the middle of this, so the code works on copies and looks
 * things up again after dispatching.
 */
#include "engine/ui/ui_event_system.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_scroll.h"

namespace engine {

UiEventSystem& UiEventSystem::of(Engine& engine) {
  if (auto* s = engine.system<UiEventSystem>()) return *s;
  return engine.addSystem<UiEventSystem>(engine);
}

void UiEventSystem::beforeFrame(Engine& engine) {
  Input& in = engine.input();
  // A copy: handlers run in between and must not pull the list from under us.
  const std::vector<Touch> touches = in.touches();

  // Pointers that are no longer there (a touch lost without ending, the mouse once a
  // finger is down) end without a click.
  std::vector<int> gone;
  // Ids are only collected here, because pointerUp erases from the map being walked.
  for (const auto& [id, p] : pointers_) {
    bool present = false;
    if (touches.empty())
      present = id == -1;
    else
      for (const Touch& t : touches) present = present || t.id == id;
    if (!present) gone.push_back(id);
  }
  // Looked up again, since a handler run for an earlier id may have released this one.
  for (int id : gone)
    if (auto it = pointers_.find(id); it != pointers_.end()) pointerUp(id, it->second.position, true);

  // An ignored id is forgotten once its touch has gone, so a later touch with the same id is not
  // ignored too.
  std::erase_if(ignoredTouches_, [&](int id) {
    for (const Touch& t : touches)
      if (t.id == id) return false;
    return true;
  });

  if (!touches.empty()) {
    for (const Touch& t : touches) {
      const bool known = pointerPressed(t.id);
      const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
      if (t.phase == TouchPhase::Began) {
        ignoredTouches_.erase(t.id);
        pointerDown(t.id, t.position);
      } else if (!known) {
        // A touch first seen held began before the UI was there: it presses nothing,
        // not even when it lifts. One first seen ended is a tap between two frames.
        if (ignoredTouches_.count(t.id)) {
          if (ending) ignoredTouches_.erase(t.id);
          continue;
        }
        if (!ending) {
          ignoredTouches_.insert(t.id);
          // Overwrites the answer left by an earlier press with this id.
          pressOnUi_[t.id] = false;
          continue;
        }
        // The tap goes down here and up a few lines below, within the same frame.
        pointerDown(t.id, t.position);
      } else {
        pointerMove(t.id, t.position);
      }
      if (ending) pointerUp(t.id, t.position, t.phase == TouchPhase::Cancelled);
    }
    return;
  }

  const vec2 pos = in.pointerPosition();
  if (in.pointerDown())
    pointerDown(-1, pos);
  else if (pointerPressed(-1))
    pointerMove(-1, pos);
  // The second test ends a press whose release was not reported. A button pressed and released
  // within one frame gets both its down and its up here.
  if (in.pointerUp() || (pointerPressed(-1) && !in.pointerHeld())) pointerUp(-1, pos);
}

std::vector<UiGraphic*> UiEventSystem::raycast(vec2 screen) const {
  std::vector<UiGraphic*> all = uiDrawList(engine_);
  std::vector<UiGraphic*> hits;
  // The draw list ends with what is drawn on top, so walking it backwards gives the topmost first.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->layout().contains(screen)) {
      const std::optional<ScreenRect> clip = uiClipRect((*it)->object());
      if (!clip || clip->contains(screen)) hits.push_back(*it);
    }
  return hits;
}

namespace {
bool handlesPointers(const SceneObject& o) {
  for (const auto& b : o.behaviours())
    if (b->activeAndEnabled() && !b->destroyPending() && dynamic_cast<UiPointerHandler*>(b.get())) return true;
  return false;
}
}  // namespace

SceneObject* UiEventSystem::targetAt(vec2 screen) const {
  auto hits = raycast(screen);
  if (hits.empty()) return nullptr;
  // Only the topmost hit counts: if neither it nor an ancestor handles pointers, the press stops
  // there and does not fall through to graphics beneath.
  for (SceneObject* o = &hits.front()->object(); o; o = o->parent())
    if (handlesPointers(*o)) return o;
  return nullptr;
}

bool UiEventSystem::pressOnUi(int id) const {
  auto it = pressOnUi_.find(id);
  return it != pressOnUi_.end() && it->second;
}

bool UiEventSystem::primaryPressOnUi() const {
  const std::vector<Touch>& touches = engine_.input().touches();
  return pressOnUi(touches.empty() ? -1 : touches.front().id);
}

SceneObject* UiEventSystem::pressedTarget(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : it->second.target.get();
}

void UiEventSystem::pointerDown(int id, vec2 screen) {
  // A second down without an up cancels the earlier press first, so its target is sent an up but
  // no click.
  if (pointerPressed(id)) pointerUp(id, pointers_[id].position, true);
  SceneObject* target = targetAt(screen);
  // Recorded before any handler runs, because a handler may close the panel that was pressed. It
  // can be true with a null target, when the graphic hit has no handler.
  pressOnUi_[id] = isOverUi(screen);
  pointers_[id] = Pointer{Ref<SceneObject>(target), screen, screen};
  if (target) dispatch(target, Kind::Down, PointerEvent{id, screen, vec2(0.f), screen});
}

void UiEventSystem::pointerMove(int id, vec2 screen) {
  auto it = pointers_.find(id);
  if (it == pointers_.end() || it->second.position == screen) return;
  const vec2 delta = screen - it->second.position;
  // Stored before dispatching, so a handler that feeds the same position again causes no second
  // drag.
  it->second.position = screen;
  const Pointer p = it->second;  // handlers may press or release pointers
  if (SceneObject* target = p.target.get())
    dispatch(target, Kind::Drag, PointerEvent{id, screen, delta, p.pressPosition});
}

void UiEventSystem::pointerUp(int id, vec2 screen, bool cancelled) {
  if (!pointerPressed(id)) return;
  pointerMove(id, screen);  // the last stretch of movement comes first
  // Searched for only now, as a drag handler run by pointerMove may already have released this
  // pointer.
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  const Pointer p = it->second;
  // Erased before the up goes out: handlers see the pointer as released, and a nested pointerUp
  // for it does nothing.
  pointers_.erase(it);
  SceneObject* target = p.target.get();
  if (!target) return;
  const PointerEvent e{id, screen, vec2(0.f), p.pressPosition};
  dispatch(target, Kind::Up, e);
  // The up handler may have switched the target off or destroyed it: look again.
  if (!cancelled && (target = p.target.get()) && !target->destroyPending() && targetAt(screen) == target)
    dispatch(target, Kind::Click, e);
}

void UiEventSystem::dispatch(SceneObject* target, Kind kind, const PointerEvent& e) {
  // Checked references: a handler may destroy the object or add behaviours to it.
  std::vector<Ref<Behaviour>> handlers;
  for (const auto& b : target->behaviours())
    if (dynamic_cast<UiPointerHandler*>(b.get())) handlers.emplace_back(b.get());
  for (const Ref<Behaviour>& r : handlers) {
    Behaviour* b = r.get();
    // Checked just before each call, since the handler before it may have disabled or destroyed
    // this one.
    if (!b || !b->activeAndEnabled() || b->destroyPending() || b->object().destroyPending()) continue;
    auto* h = dynamic_cast<UiPointerHandler*>(b);
    // An exception is reported and the remaining handlers still get the event.
    try {
      switch (kind) {
        case Kind::Down: h->onPointerDown(e); break;
        case Kind::Drag: h->onDrag(e); break;
        case Kind::Up: h->onPointerUp(e); break;
        case Kind::Click: h->onPointerClick(e); break;
      }
    } catch (const std::exception& ex) {
      engine_.reportError(b->name() + ": pointer event failed: " + ex.what());
    }
  }
}

}  // namespace engine
