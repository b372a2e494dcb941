#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_modal.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_tracker.h"

namespace engine {

float UiCanvas::scaleFor(vec2 screen, vec2 reference, float match) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // Blending in log space keeps the scale symmetric: halving one side and doubling the
  // other cancel out at 0.5.
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  return std::exp2(logW + (logH - logW) * clamp01(match));
}

float UiCanvas::scaleFactor() const {
  const vec2 screen = uiScreenSize(object());
  if (expand && referenceResolution.x > 0.f && referenceResolution.y > 0.f && screen.x > 0.f && screen.y > 0.f)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  return scaleFor(screen, referenceResolution, matchWidthOrHeight);
}

vec2 UiCanvas::canvasSize() const { return uiScreenSize(object()) / scaleFactor(); }

void UiCanvas::onCreated() {
  // A canvas is only any use with pointer events (and keyboard focus for its menus); game
  // code need not remember them.
  UiEventSystem::of(engine());
  UiFocusSystem::of(engine());
}

void UiCanvas::onEnabled() { UiTracker::of(engine()).add(*this); }
void UiCanvas::onDisabled() {
  if (auto* t = engine().system<UiTracker>()) t->remove(*this);
}

std::vector<UiCanvas*> UiCanvas::rootsInOrder(Engine& engine) {
  std::vector<std::pair<std::vector<size_t>, UiCanvas*>> roots;
  if (auto* tracker = engine.system<UiTracker>())
    for (const Ref<UiCanvas>& ref : tracker->canvases()) {
      UiCanvas* c = ref.get();
      if (!c || !c->activeAndEnabled() || c->object().destroyPending()) continue;
      bool nested = false;
      for (SceneObject* p = c->object().parent(); p && !nested; p = p->parent())
        if (UiCanvas* outer = p->get<UiCanvas>(); outer && outer->activeAndEnabled()) nested = true;
      if (nested) continue;
      std::vector<size_t> at = walkOrder(engine, c->object());
      if (!at.empty()) roots.emplace_back(std::move(at), c);
    }
  // By sort order, ties in hierarchy order.
  std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second->sortOrder, a.first) < std::tie(b.second->sortOrder, b.first);
  });
  std::vector<UiCanvas*> out;
  out.reserve(roots.size());
  for (const auto& r : roots) out.push_back(r.second);
  return out;
}

namespace {

void addGraphicsOf(const SceneObject& o, std::vector<UiGraphic*>& out) {
  for (UiGraphic* g : o.getAll<UiGraphic>())
    if (g->activeAndEnabled() && !g->destroyPending()) {
      // Wholly clipped away by a mask above it: nothing of it shows.
      if (const auto clip = uiClipRect(o)) {
        const ScreenRect r = g->screenRect();
        if (r.max.x <= clip->min.x || r.min.x >= clip->max.x || r.max.y <= clip->min.y || r.min.y >= clip->max.y)
          continue;
      }
      out.push_back(g);
    }
}

UiModal* shownModal(const SceneObject& o) {
  UiModal* m = o.get<UiModal>();
  return m && m->activeAndEnabled() && !m->destroyPending() ? m : nullptr;
}

// Hierarchy order, leaving out backdrops and the subtrees of shown dialogs (other than
// the one being collected), which are handed back in `dialogs`.
void collectGraphics(const SceneObject& o, std::vector<UiGraphic*>& out, std::vector<UiModal*>& dialogs,
                     const SceneObject* collecting) {
  if (!o.activeSelf() || o.destroyPending() || o.get<UiModalBackdrop>()) return;
  if (&o != collecting)
    if (UiModal* m = shownModal(o)) {
      dialogs.push_back(m);
      return;
    }
  addGraphicsOf(o, out);
  for (const auto& c : o.children()) collectGraphics(*c, out, dialogs, collecting);
}

}  // namespace

std::vector<UiGraphic*> uiDrawList(Engine& engine) {
  std::vector<UiGraphic*> out;
  for (UiCanvas* c : UiCanvas::rootsInOrder(engine)) {
    std::vector<UiModal*> pending;
    collectGraphics(c->object(), out, pending, &c->object());
    // Shown dialogs go over the rest of their canvas, the last opened on top, with the
    // backdrop directly under that one.
    std::vector<std::pair<UiModal*, std::vector<UiGraphic*>>> layers;
    while (!pending.empty()) {
      UiModal* m = pending.back();
      pending.pop_back();
      std::vector<UiGraphic*> own;
      collectGraphics(m->object(), own, pending, &m->object());
      layers.emplace_back(m, std::move(own));
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const auto& a, const auto& b) { return a.first->openedAt() < b.first->openedAt(); });
    for (size_t i = 0; i < layers.size(); ++i) {
      if (i + 1 == layers.size())
        if (UiImage* backdrop = layers[i].first->backdrop(); backdrop && backdrop->object().activeInHierarchy())
          addGraphicsOf(backdrop->object(), out);
      out.insert(out.end(), layers[i].second.begin(), layers[i].second.end());
    }
  }
  return out;
}

}  // namespace engine
