/*
 * Lets keys and gamepad buttons drive the buttons and toggles of the panel in front, with a ring
 * around the focused one. refresh() finds that panel, stores it in scope_ and settles the focus;
 * beforeFrame then turns keys into moves, presses or a step back, and afterLate refreshes again
 * before placing the ring. scopes_ remembers each panel's focused object and whether an arrow has
 * been used, so focus comes back when a panel on top closes. mainAction() and move() read scope_,
 * so refresh() has to run before them.
 */
#include "engine/ui/ui_focus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_modal.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

// The first opening gets 1 and later ones higher numbers, which is how scope() finds the latest.
std::atomic<uint64_t> gScopeOpenings{0};

// An object counts as inside itself.
bool inside(const SceneObject& o, const SceneObject& scope) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == &scope) return true;
  return false;
}

vec2 centreOf(const UiSelectable& s) { return uiLayoutOf(s.object()).bounds().center(); }

const vec4 kRingColour(0.35f, 0.9f, 1.f, 1.f);
constexpr float kRingWidth = 4.f;  // canvas units
constexpr float kRingGap = 5.f;    // between the button's edge and the ring

}  // namespace

// Enabling a panel again gives it a new number, which makes refresh() drop the focus remembered
// from last time.
void UiFocusScope::onEnabled() { openedAt_ = ++gScopeOpenings; }

UiFocusSystem& UiFocusSystem::of(Engine& engine) {
  if (auto* s = engine.system<UiFocusSystem>()) return *s;
  return engine.addSystem<UiFocusSystem>(engine);
}

void UiFocusSystem::sceneUnloading(Engine&) {
  focused_.reset();
  scope_.reset();
  scopes_.clear();
  ring_.reset();
}

SceneObject* UiFocusSystem::scope() const {
  // An open modal outranks every focus scope, even one enabled after it.
  if (UiModal* m = topModal(engine_)) return &m->object();
  UiFocusScope* top = nullptr;
  for (UiFocusScope* s : engine_.findAll<UiFocusScope>())
    if (s->activeAndEnabled() && !s->destroyPending() && (!top || s->openedAt() > top->openedAt())) top = s;
  return top ? &top->object() : nullptr;
}

std::vector<UiSelectable*> UiFocusSystem::candidates() const {
  std::vector<UiSelectable*> out;
  const SceneObject* s = scope();
  // With no panel open there are no candidates, so arrows and back do nothing.
  if (!s) return out;
  UiEventSystem& events = UiEventSystem::of(engine_);
  for (UiSelectable* c : engine_.findAll<UiSelectable>()) {
    // Sliders take the arrows' sideways meaning for themselves; they stay pointer-only.
    if (!dynamic_cast<UiButton*>(c) && !dynamic_cast<UiToggle*>(c)) continue;
    if (!c->usable() || c->destroyPending() || c->object().destroyPending() || !c->object().get<UiRect>()) continue;
    if (!inside(c->object(), *s)) continue;
    // A press at its centre must reach it: not covered, not behind a dialog's backdrop.
    if (events.targetAt(centreOf(*c)) != &c->object()) continue;
    out.push_back(c);
  }
  return out;
}

std::optional<size_t> UiFocusSystem::nearestIn(FocusMove direction, vec2 from, const std::vector<vec2>& to) {
  std::optional<size_t> best;
  float bestScore = 0.f;
  for (size_t i = 0; i < to.size(); ++i) {
    const vec2 d = to[i] - from;
    float along = 0.f, across = 0.f;
    switch (direction) {
      case FocusMove::Left:
        along = -d.x;
        across = d.y;
        break;
      case FocusMove::Right:
        along = d.x;
        across = d.y;
        break;
      case FocusMove::Up:
        along = d.y;
        across = d.x;
        break;  // screen y grows upward
      case FocusMove::Down:
        along = -d.y;
        across = d.x;
        break;
    }
    // Only what lies ahead by more than half a unit qualifies, which also rules out a button at
    // the very same spot.
    across = std::fabs(across);
    // Within about 63 degrees of the direction: pressing up never lands beside.
    if (along <= 0.5f || across > 2.f * along) continue;
    // Sideways distance counts double. Going right, a button offset by (100, 30) scores 160 and
    // one at (120, 0) scores 120, so the aligned one wins although it is farther away. On a tie
    // the earlier entry stays.
    const float score = along + 2.f * across;
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

void UiFocusSystem::setFocus(UiSelectable* s, bool traceIt) {
  const bool changed = focused_.get() != s;
  focused_.reset(s);
  if (SceneObject* sc = scope_.get()) {
    ScopeState& st = scopes_[sc];
    // Remembers the object and not the control, so refresh() can still measure from its place
    // after the control greys out.
    st.focus.reset(s ? &s->object() : nullptr);
  }
  // refresh() sets the focus over and over, so only a real change is traced.
  if (changed && s && traceIt) engine_.trace("focus", s->object().name());
}

void UiFocusSystem::refresh() {
  SceneObject* s = scope();
  if (!s) {
    focused_.reset();
    scope_.reset();
    return;
  }
  uint64_t opened = 0;
  if (auto* m = s->get<UiModal>(); m && m->activeAndEnabled())
    opened = m->openedAt();
  else if (auto* f = s->get<UiFocusScope>())
    opened = f->openedAt();
  scope_.reset(s);
  ScopeState& st = scopes_[s];
  // A different opening number means the panel was closed and opened again: it starts with no
  // remembered focus and no arrow used.
  if (st.opened != opened) st = ScopeState{opened, {}, false};

  const std::vector<UiSelectable*> cands = candidates();
  // A remembered object counts only while its control is still a candidate.
  auto selectableOn = [&](SceneObject* o) -> UiSelectable* {
    if (!o) return nullptr;
    for (UiSelectable* c : cands)
      if (&c->object() == o) return c;
    return nullptr;
  };
  UiSelectable* main = nullptr;
  // Finds the main action only while it can be pressed; mainAction() also finds a greyed one, and
  // the difference between the two is used below.
  for (UiSelectable* c : cands)
    if (c->object().get<UiMainAction>()) main = c;
  UiSelectable* current = selectableOn(st.focus.get());

  UiSelectable* want = nullptr;
  // The first case that fits wins. Until an arrow is used, the main action holds the focus; after
  // that the remembered control keeps it for as long as it stays a candidate.
  if (main && !st.moved) want = main;  // also once a main action greyed at opening comes back
  // Its main action greyed out (CONTINUE without a diamond): Return must not fall to
  // another button (MENU) unasked; the first arrow starts from the main action.
  else if (!st.moved && mainAction())
    want = nullptr;
  else if (current)
    want = current;
  else if (!cands.empty()) {
    if (SceneObject* gone = st.focus.get(); gone && gone->get<UiRect>()) {
      // The focused button went away or greyed out: the nearest one takes over.
      const vec2 from = uiLayoutOf(*gone).bounds().center();
      float best = 0.f;
      // The first candidate is taken whatever its distance, so the starting value of best is not
      // compared with anything.
      for (UiSelectable* c : cands)
        if (float d = glm::length(centreOf(*c) - from); !want || d < best) {
          want = c;
          best = d;
        }
    } else if (main) {
      // Reached once an arrow has been used and no remembered object is left to measure from.
      want = main;
    } else {
      // Reading order: the top row first, then from the left.
      want = *std::min_element(cands.begin(), cands.end(), [](UiSelectable* a, UiSelectable* b) {
        const vec2 pa = centreOf(*a), pb = centreOf(*b);
        // Centres within one unit of height count as the same row: of (300, 500) and (100, 500.4),
        // the second comes first because it is farther left.
        if (std::fabs(pa.y - pb.y) > 1.f) return pa.y > pb.y;
        return pa.x < pb.x;
      });
    }
  }
  setFocus(want, true);
}

SceneObject* UiFocusSystem::mainAction() const {
  const SceneObject* s = scope_.get();
  if (!s) return nullptr;
  // Does not ask whether the control is usable, so a greyed main action is found as well.
  for (UiMainAction* m : engine_.findAll<UiMainAction>())
    if (m->activeAndEnabled() && !m->destroyPending() && inside(m->object(), *s) && m->object().get<UiRect>())
      return &m->object();
  return nullptr;
}

bool UiFocusSystem::move(FocusMove direction) {
  UiSelectable* from = focused_.get();
  // With nothing focused, the greyed main action serves as the starting point, though it cannot be
  // pressed itself.
  SceneObject* start = from ? &from->object() : mainAction();
  if (!start) return false;
  std::vector<UiSelectable*> others;
  std::vector<vec2> centres;
  for (UiSelectable* c : candidates())
    if (c != from) {
      others.push_back(c);
      centres.push_back(centreOf(*c));
    }
  const std::optional<size_t> to = nearestIn(direction, uiLayoutOf(*start).bounds().center(), centres);
  // Nothing lies that way: the focus stays, and the panel still counts as untouched by arrows.
  if (!to) return false;
  // From now on refresh() stops pulling the focus back to the main action.
  if (SceneObject* sc = scope_.get()) scopes_[sc].moved = true;
  setFocus(others[*to], true);
  return true;
}

bool UiFocusSystem::pressFocused() {
  UiSelectable* s = focused_.get();
  // Asked again because the control may have been disabled since the last refresh().
  if (!s || !s->usable()) return false;
  engine_.trace("focus", "press " + s->object().name());
  if (auto* b = dynamic_cast<UiButton*>(s)) return b->press();
  if (auto* t = dynamic_cast<UiToggle*>(s)) t->setIsOn(!t->isOn());
  return true;
}

// Presses the first candidate marked with UiBackAction. False means there was none to press, and
// the caller then leaves the key unconsumed.
bool UiFocusSystem::back() {
  for (UiSelectable* c : candidates())
    if (auto* b = dynamic_cast<UiButton*>(c); b && c->object().get<UiBackAction>()) {
      engine_.trace("focus", "back " + c->object().name());
      return b->press();
    }
  return false;
}

void UiFocusSystem::beforeFrame(Engine& engine) {
  refresh();
  // Without a panel no key is consumed, so all of them stay available to the rest of the program.
  if (!scope_.get()) return;
  Input& in = engine.input();
  if (auto* capture = scope_->get<UiKeyCapture>(); capture && capture->activeAndEnabled()) {
    // Works on a sorted copy: keys pressed in the same frame arrive in a fixed order, and
    // consuming them cannot disturb the loop.
    std::vector<std::string> keys(in.keysDown().begin(), in.keysDown().end());
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
      in.consumeKey(k);
      // Checked for each key, since onKey may turn the capture off; the keys left over are still
      // consumed.
      if (capture->activeAndEnabled() && capture->onKey) capture->onKey(k);
    }
    // While keys are being captured, arrows, Return and Escape do not navigate.
    return;
  }
  // While a menu is up its keys belong to it: the arrows do not reach the car behind.
  const std::tuple<const char*, const char*, FocusMove> arrows[] = {{"left", "pad dpleft", FocusMove::Left},
                                                                    {"right", "pad dpright", FocusMove::Right},
                                                                    {"up", "pad dpup", FocusMove::Up},
                                                                    {"down", "pad dpdown", FocusMove::Down}};
  for (const auto& [key, pad, direction] : arrows)
    for (const char* k : {key, pad})
      if (in.keyDown(k)) {
        move(direction);
        // Consumed even when move() found nothing in that direction.
        in.consumeKey(k);
      }
  for (const char* key : {"return", "space", "pad a"})
    if (in.keyDown(key) && focused_.get()) {
      // Without a focused control the key is left alone. After one press the loop ends, so Return
      // and space in the same frame press only once.
      in.consumeKey(key);
      pressFocused();
      break;
    }
  // Escape closing an overlay was used up before this; what is left steps back a dialog.
  for (const char* key : {"escape", "pad b"})
    if (in.keyDown(key) && back()) in.consumeKey(key);
}

void UiFocusSystem::afterLate(Engine&) {
  // A press may have opened or closed a panel: show its focus from this frame on.
  refresh();
  placeRing();
}

void UiFocusSystem::placeRing() {
  UiSelectable* f = focused_.get();
  SceneObject* ring = ring_.get();
  if (!f) {
    // The ring is hidden, not destroyed, and is used again for the next focus.
    if (ring) ring->setActive(false);
    return;
  }
  if (!ring) {
    // Its own canvas over every other one, taking no presses.
    ring = &engine_.create("FocusRing");
    ring->add<UiCanvas>().sortOrder = 1000;
    SceneObject& frame = ring->createChild("Frame");
    auto& fr = frame.add<UiRect>();
    // Anchors and pivot at zero make the frame's position its lower left corner, measured from
    // that of the canvas.
    fr.anchorMin = fr.anchorMax = fr.pivot = vec2(0.f);
    struct Edge {
      vec2 anchorMin, anchorMax, pivot, size;
    };
    // Each bar is anchored to one side of the frame, with its pivot on the inner edge so that its
    // thickness grows outwards. The top and bottom bars are two ring widths longer to fill the
    // corners: on a frame 200 wide they measure 208.
    const Edge edges[] = {
        {vec2(0.f, 1.f), vec2(1.f, 1.f), vec2(0.5f, 0.f), vec2(2.f * kRingWidth, kRingWidth)},  // top
        {vec2(0.f, 0.f), vec2(1.f, 0.f), vec2(0.5f, 1.f), vec2(2.f * kRingWidth, kRingWidth)},  // bottom
        {vec2(0.f, 0.f), vec2(0.f, 1.f), vec2(1.f, 0.5f), vec2(kRingWidth, 0.f)},               // left
        {vec2(1.f, 0.f), vec2(1.f, 1.f), vec2(0.f, 0.5f), vec2(kRingWidth, 0.f)},               // right
    };
    for (const Edge& e : edges) {
      SceneObject& o = frame.createChild("Edge");
      auto& r = o.add<UiRect>();
      r.anchorMin = e.anchorMin;
      r.anchorMax = e.anchorMax;
      r.pivot = e.pivot;
      r.sizeDelta = e.size;
      r.setAnchoredPosition(vec2(0.f));
      auto& img = o.add<UiImage>();
      img.color = kRingColour;
      img.raycastTarget = false;
    }
    ring_.reset(ring);
  }
  ring->setActive(true);
  const float scale = ring->get<UiCanvas>()->scaleFactor();
  // The steps below divide by the scale.
  if (scale <= 0.f) return;
  const ScreenRect r = uiLayoutOf(f->object()).bounds();
  SceneObject* frame = ring->findChild("Frame");
  if (!frame) return;
  auto* fr = frame->get<UiRect>();
  // Bounds are in screen pixels and the ring is in its own canvas's units, hence the division. At
  // scale 2, a button from (200, 100) to (400, 160) gives position (95, 45) and size (110, 40),
  // gap included.
  fr->setAnchoredPosition(r.min / scale - vec2(kRingGap));
  fr->sizeDelta = r.size() / scale + vec2(2.f * kRingGap);
}

}  // namespace engine
