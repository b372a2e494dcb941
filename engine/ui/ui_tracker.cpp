/*
 * Keeps canvases and modals in one system per engine, created on first request, and separately
 * builds keys that give an object's place in the tree. Compared element by element, a parent's key
 * sorts before its children's, being a prefix of theirs.
 */
#include "engine/ui/ui_tracker.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_modal.h"

namespace engine {

UiTracker& UiTracker::of(Engine& e) {
  if (auto* s = e.system<UiTracker>()) return *s;
  return e.addSystem<UiTracker>();
}

void UiTracker::add(UiCanvas& c) { canvases_.emplace_back(&c); }
void UiTracker::add(UiModal& m) { modals_.emplace_back(&m); }
void UiTracker::remove(UiCanvas& c) { dropRef(canvases_, &c); }
void UiTracker::remove(UiModal& m) { dropRef(modals_, &m); }

std::vector<size_t> walkOrder(Engine& e, const SceneObject& o) {
  std::vector<size_t> path;
  const SceneObject* root = &o;
  // Stops short of the root, whose place is looked up in the scene's own root list below.
  for (; root->parent(); root = root->parent()) path.push_back(root->siblingIndex());
  const Scene* loaded = e.scenes().loaded();
  const Scene* scene = root->scene();
  size_t rank = 0;
  if (scene && scene == loaded)
    rank = 0;
  else if (scene && scene == &e.persistentScene())
    rank = 1;
  else
    return {};
  const auto& roots = scene->roots();
  const auto it = std::find_if(roots.begin(), roots.end(), [root](const auto& r) { return r.get() == root; });
  if (it == roots.end()) return {};
  path.push_back(static_cast<size_t>(it - roots.begin()));
  path.push_back(rank);
  // The path was gathered from the object upwards. Reversed, sibling index 2 under the loaded
  // scene's second root reads {0, 1, 2}.
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace engine
