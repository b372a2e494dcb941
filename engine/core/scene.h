#pragma once
// A scene: the root objects it owns. The engine keeps one loaded scene at a time plus
// the scene of objects that survive loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  bool live() const { return live_; }

  SceneObject& create(std::string name = "");
  SceneObject& adopt(std::unique_ptr<SceneObject> root);
  // Builds a fresh tree from the template; under parent if given (world placement of the
  // template's root is kept as local placement under the parent).
  SceneObject& instantiate(const Template& factory, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  std::unique_ptr<SceneObject> detachRoot(SceneObject& root);

  // Depth-first over every object; visit returns false to stop.
  template <class F>
  void forEach(F&& visit, bool includeInactive = true) const {
    for (auto& r : roots_)
      if (!walk(*r, visit, includeInactive)) return;
  }

  // Engine internals.
  void activate();  // the scene goes live: every object gets its lifecycle calls
  void unload();    // every object is disabled and destroyed, then freed

 private:
  friend class SceneObject;
  template <class F>
  static bool walk(SceneObject& o, F& visit, bool includeInactive) {
    if (!includeInactive && !o.activeSelf()) return true;
    if (!visit(o)) return false;
    for (size_t i = 0; i < o.childCount(); ++i)
      if (!walk(*o.child(i), visit, includeInactive)) return false;
    return true;
  }

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
