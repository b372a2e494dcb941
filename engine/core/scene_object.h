#pragma once
// A scene object: name, tag, active flag, a transform, children it owns and the
// behaviours attached to it. Objects built outside a live scene (by a template factory
// or a scene builder) get their lifecycle calls when they join a live scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/tracked.h"
#include "engine/core/transform.h"

namespace engine {

class Behaviour;
class Scene;
class Engine;

class SceneObject : public Tracked {
 public:
  explicit SceneObject(std::string name = "");
  ~SceneObject() override;

  // A detached object, not yet in any scene.
  static std::unique_ptr<SceneObject> make(std::string name = "");

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  SceneObject& root();  // topmost parent (itself when it has none)
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& createChild(std::string name = "");
  SceneObject& addChild(std::unique_ptr<SceneObject> child);  // adopts a detached object
  // Moves under newParent (nullptr: a root of its scene), keeping the world placement
  // unless keepWorld is false.
  void setParent(SceneObject* newParent, bool keepWorld = true);
  // Place among the parent's children (0 for a root), which on a canvas is the drawing
  // order: a later sibling is drawn over an earlier one. Moving puts it at that index,
  // shifting the rest (an index past the end makes it the last); roots keep their place.
  // Not while the parent's children are being walked.
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  bool isChildOf(const SceneObject& other) const;  // other is an ancestor (or itself)
  // Direct child by name, or a path through children "a/b/c".
  SceneObject* findChild(std::string_view path) const;
  // Depth-first search of the whole subtree (itself excluded).
  SceneObject* findDescendant(std::string_view name) const;

  // Behaviours.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *b;
    attach(std::move(b));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }
  // First T on this object or below (depth first); inactive ones only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy() && scene_) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& c : children_) {
      if (!includeInactive && !c->activeSelf()) continue;
      if (T* t = c->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeSelf_) return;
    for (auto* t : getAll<T>()) out.push_back(t);
    for (auto& c : children_) c->collectInChildren(out, includeInactive);
  }
  template <class T>
  T* getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  Scene* scene() const { return scene_; }
  Engine* engine() const;
  bool live() const;  // in a scene that is running
  bool destroyPending() const { return destroyPending_; }

  // Engine internals.
  void refreshActivity();  // brings every behaviour of the subtree to its wanted state
  void enterScene(Scene* scene);
  void markDestroyPending() { destroyPending_ = true; }
  void shutdown();  // disabled + destroyed calls for the subtree, before freeing
  std::unique_ptr<SceneObject> detachChild(SceneObject& child);
  void removeBehaviour(Behaviour& b);

 private:
  friend class Scene;
  void attach(std::unique_ptr<Behaviour> b);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

// Builds a fresh object tree: instantiate = call the factory.
using Template = std::function<std::unique_ptr<SceneObject>()>;

}  // namespace engine
