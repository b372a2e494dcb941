/*
 * Owns a tree of objects through its roots and switches their lifecycle on and off. Objects added
 * before activate() stay dormant until it refreshes them; those adopted later are refreshed at
 * once.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { roots_.clear(); }

SceneObject& Scene::create(std::string name) { return adopt(SceneObject::make(std::move(name))); }

SceneObject& Scene::adopt(std::unique_ptr<SceneObject> root) {
  SceneObject& r = *root;
  r.parent_ = nullptr;
  roots_.push_back(std::move(root));
  r.enterScene(this);
  if (live_) r.refreshActivity();
  return r;
}

SceneObject& Scene::instantiate(const Template& factory, SceneObject* parent) {
  auto obj = factory ? factory() : SceneObject::make("New Object");
  // A factory that returns null still yields an object, so a reference can be returned.
  if (!obj) obj = SceneObject::make("New Object");
  if (parent) return parent->addChild(std::move(obj));
  return adopt(std::move(obj));
}

std::unique_ptr<SceneObject> Scene::detachRoot(SceneObject& root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &root) {
      auto out = std::move(*it);
      roots_.erase(it);
      return out;
    }
  return nullptr;
}

void Scene::activate() {
  live_ = true;
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->refreshActivity();
}

void Scene::unload() {
  // Every tree is shut down before any is freed, and while live_ still holds, so the calls made
  // here can still reach other roots.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->shutdown();
  live_ = false;
  roots_.clear();
}

}  // namespace engine
