/*
 * Maintains a tree in which each object owns its children and behaviours and keeps plain pointers
 * to its parent and scene. Changes to the tree follow one order: fix ownership and parent, spread
 * the scene pointer through the subtree with enterScene(), then call refreshActivity() if the
 * scene is live. Behaviours therefore see a finished hierarchy when they are refreshed. Outside a
 * live scene the refresh is left out, and joining one makes up for it.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Children and behaviours go with their owner; lifecycle calls were made by whoever
  // decided to free it (scene unload or end-of-frame destruction).
  children_.clear();
  behaviours_.clear();
}

std::unique_ptr<SceneObject> SceneObject::make(std::string name) {
  return std::make_unique<SceneObject>(std::move(name));
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (live()) refreshActivity();
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

SceneObject& SceneObject::createChild(std::string name) { return addChild(make(std::move(name))); }

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
  SceneObject& c = *child;
  c.parent_ = this;
  children_.push_back(std::move(child));
  c.enterScene(scene_);
  if (live()) c.refreshActivity();
  return c;
}

bool SceneObject::isChildOf(const SceneObject& other) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // isChildOf() also counts the object itself, so this refuses both a cycle and becoming one's own
  // parent.
  if (newParent && newParent->isChildOf(*this)) {
    Log::error("setParent: '" + name_ + "' cannot become a child of its own descendant");
    return;
  }
  Transform::touch();  // a new parent changes the world placement of the subtree
  // World placement is read while the old parent is still attached; after the move the same calls
  // would give a different result.
  vec3 wp = transform_.position();
  quat wr = transform_.rotation();
  vec3 ws = transform_.lossyScale();

  // Checked before detaching, so that a refusal leaves the object with its present owner.
  if (!newParent && !scene_) {
    Log::error("setParent: '" + name_ + "' has no scene to become a root of");
    return;
  }
  std::unique_ptr<SceneObject> self;
  if (parent_) {
    self = parent_->detachChild(*this);
  } else if (scene_) {
    self = scene_->detachRoot(*this);
  }
  if (!self) {
    Log::error("setParent: '" + name_ + "' is not owned by a scene");
    return;
  }
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    // The new parent may belong to another scene or to none; the whole subtree takes over its
    // scene pointer.
    enterScene(newParent->scene_);
  } else {
    Scene* target = scene_;
    target->roots_.push_back(std::move(self));
    parent_ = nullptr;
  }
  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    // Local scale is world scale divided by the parent's, per axis: world 6 under a parent of 2
    // becomes 3. Where the parent's scale is 0 the world value is used as it is, to avoid dividing
    // by zero.
    vec3 ps = newParent ? newParent->transform().lossyScale() : vec3(1.f);
    transform_.setLocalScale(
        vec3(ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y, ps.z != 0.f ? ws.z / ps.z : ws.z));
  }
  if (live()) refreshActivity();
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // Only the first child of a given name is followed, without going back to try a namesake.
    // "a/b" looks for "a" here, then for "b" below it; a trailing slash as in "a/" still gives
    // "a".
    for (auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path matches nothing rather than the object itself.
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
  // Each child is tested before its own subtree, and that subtree before the next sibling.
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (SceneObject* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

Engine* SceneObject::engine() const { return scene_ ? &scene_->engine() : nullptr; }

bool SceneObject::live() const { return scene_ && scene_->live(); }

void SceneObject::refreshActivity() {
  // Indexed loops that read the size anew each time, because refresh() may add behaviours or
  // children and an iterator would then be invalid.
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->refresh();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivity();
}

void SceneObject::enterScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->enterScene(scene);
}

void SceneObject::shutdown() {
  // Marked before the behaviours are called, so destroyPending() is already true for this object
  // during their shutdown. Nothing is freed here.
  destroyPending_ = true;
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->shutdown();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->shutdown();
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == &child) {
      auto out = std::move(*it);
      children_.erase(it);
      // The scene pointer is left as it was; whoever takes the object must set it through
      // enterScene().
      out->parent_ = nullptr;
      return out;
    }
  return nullptr;
}

size_t SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  return static_cast<size_t>(it - siblings.begin());
}

void SceneObject::setSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const auto from = siblings.begin() + static_cast<std::ptrdiff_t>(siblingIndex());
  // The parent has at least this child, so size() - 1 cannot wrap around.
  const auto to = siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size() - 1));
  // Rotating shifts only the children between the two places. With A B C D, moving A to 2 gives B
  // C A D, and moving D to 1 gives A D B C.
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else if (to < from)
    std::rotate(to, from, from + 1);
}

void SceneObject::removeBehaviour(Behaviour& b) {
  // This frees the behaviour, so b must not be used afterwards. No shutdown call is made here.
  std::erase_if(behaviours_, [&](const std::unique_ptr<Behaviour>& p) { return p.get() == &b; });
}

void SceneObject::attach(std::unique_ptr<Behaviour> b) {
  Behaviour& ref = *b;
  // Bound to its object and stored before refresh(), so that the behaviour can already find its
  // owner and siblings.
  ref.bind(this);
  behaviours_.push_back(std::move(b));
  if (live()) ref.refresh();
}

}  // namespace engine
