/*
 * Opens dialogs over a shared backdrop, finds the one on top, and shades the view behind chosen
 * panels. Enabling a dialog gives it a fresh opening number and enters it in the tracker;
 * disabling takes it out. The top dialog is the listed one with the highest number that can be
 * shown, so reopening a dialog brings it back to the front.
 */
#include "engine/ui/ui_modal.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tracker.h"

namespace engine {

namespace {

// Only the order matters, across every engine in the process.
std::atomic<uint64_t> gOpenings{0};

SceneObject& rootCanvasOf(SceneObject& o) {
  // The climb goes on past the first canvas, so nested canvases yield the outermost; with no
  // canvas at all the object itself is returned.
  SceneObject* root = &o;
  for (SceneObject* p = &o; p; p = p->parent())
    if (p->get<UiCanvas>()) root = p;
  return *root;
}

}  // namespace

UiModal& UiModal::make(SceneObject& dialog, vec4 dim) {
  SceneObject& canvas = rootCanvasOf(dialog);
  SceneObject* backdrop = nullptr;
  for (const auto& c : canvas.children())
    if (c->get<UiModalBackdrop>()) backdrop = c.get();
  // A backdrop already there keeps its colour, so dim counts only for the first dialog on the
  // canvas.
  if (!backdrop) {
    backdrop = &canvas.createChild("ModalBackdrop");
    backdrop->add<UiRect>().fillParent();
    backdrop->add<UiImage>().color = dim;  // takes presses: nothing under it is reachable
    backdrop->add<UiModalBackdrop>();
  }
  auto& modal = dialog.add<UiModal>();
  modal.backdrop_ = backdrop->get<UiImage>();
  return modal;
}

void UiModal::onEnabled() {
  openedAt_ = ++gOpenings;
  UiTracker::of(engine()).add(*this);
  engine().trace("dialog", "open " + name());
}

void UiModal::onDisabled() {
  if (auto* t = engine().system<UiTracker>()) t->remove(*this);
  engine().trace("dialog", "close " + name());
}

UiModal* topModal(Engine& engine) {
  UiModal* top = nullptr;
  auto* tracker = engine.system<UiTracker>();
  if (!tracker) return nullptr;
  for (const Ref<UiModal>& ref : tracker->modals()) {
    UiModal* m = ref.get();
    if (m && m->activeAndEnabled() && !m->destroyPending() && (!top || m->openedAt() > top->openedAt()) &&
        !walkOrder(engine, m->object()).empty())
      top = m;
  }
  return top;
}

UiShade& UiShade::make(SceneObject& parent, const std::string& name) {
  SceneObject& o = parent.createChild(name);
  o.add<UiRect>().fillParent();
  auto& image = o.add<UiImage>();
  image.color = vec4(0.f);
  image.raycastTarget = false;
  return o.add<UiShade>();
}

void UiShade::onLateFrame() {
  bool shown = false;
  // Panels that are gone count as hidden. The image colour is overwritten on each late frame, so a
  // lasting change belongs in dim.
  for (const Ref<SceneObject>& panel : behind) shown = shown || (panel && panel->activeInHierarchy());
  if (auto* image = object().get<UiImage>()) image->color = shown ? dim : vec4(0.f);
}

}  // namespace engine
