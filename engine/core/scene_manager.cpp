/*
 * Turns load requests into scene changes at one point, update(). load() only notes a number and
 * loadAsync() queues an operation, so the running scene stays intact until the next update() picks
 * one index and hands it to activate(). At most one scene is activated per update.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/startup_times.h"
#include "engine/log/log.h"

namespace engine {

SceneManager::~SceneManager() = default;

// Names are not checked for duplicates: indexOf() finds the first, so a second entry of the same
// name is reachable by number only.
void SceneManager::add(std::string name, SceneBuilder builder) {
  build_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::indexOf(std::string_view name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneManager::nameOf(int index) const {
  static const std::string none;
  return index >= 0 && index < count() ? build_[index].name : none;
}

bool SceneManager::load(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) {
    Log::error("Scene '" + std::string(name) + "' is not in the build");
    return false;
  }
  return load(i);
}

bool SceneManager::load(int index) {
  if (index < 0 || index >= count()) {
    Log::error("Scene number " + std::to_string(index) + " is not in the build");
    return false;
  }
  // A later request before the next update() replaces this one.
  pending_ = index;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) {
    Log::error("Scene '" + std::string(name) + "' is not in the build");
    return nullptr;
  }
  return loadAsync(i);
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(int index) {
  if (index < 0 || index >= count()) {
    Log::error("Scene number " + std::to_string(index) + " is not in the build");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoad>();
  op->index_ = index;
  op->name_ = build_[index].name;
  op->startedAt_ = engine_.clock().realTime();
  async_.push_back(op);
  return op;
}

void SceneManager::update() {
  double now = engine_.clock().realTime();
  int activateIndex = -1;
  for (auto& op : async_) {
    if (op->done_) continue;
    // Progress follows elapsed real time, not work done: with 0.25 seconds set, 0.1 seconds gives
    // f = 0.4 and progress 0.36. A duration of zero or less is ready at once.
    double f = loadSeconds_ > 0 ? (now - op->startedAt_) / loadSeconds_ : 1.0;
    op->progress_ = static_cast<float>(std::min(0.9, 0.9 * f));
    // Loading is done at 0.9; activation waits until it is allowed. One per frame.
    if (op->progress_ >= 0.9f && op->allowActivation && activateIndex < 0) {
      activateIndex = op->index_;
      op->progress_ = 1.f;
      op->done_ = true;
    }
  }
  // Finished operations leave the list before activate() runs, since a builder may call
  // loadAsync() and add to it.
  std::erase_if(async_, [](const std::shared_ptr<SceneLoad>& op) { return op->done_; });
  if (pending_ >= 0) {
    activateIndex = pending_;
    // Reset before activate(), so that a load requested while the new scene is being built is kept
    // for the next update.
    pending_ = -1;
  }
  if (activateIndex >= 0) activate(activateIndex);
}

void SceneManager::activate(int index) {
  engine_.notifySceneUnloading();
  if (loaded_) {
    // The old scene is shut down and freed before the new one is built, so the two never exist
    // side by side.
    loaded_->unload();
    loaded_.reset();
  }
  loaded_ = std::make_unique<Scene>(engine_, build_[index].name, index);
  // The builder works on a scene that is not live yet; its objects get their lifecycle calls
  // together in activate() below, once the whole tree stands.
  if (build_[index].builder) build_[index].builder(*loaded_);
  startup::mark("built " + build_[index].name);
  loaded_->activate();
  engine_.trace("scene", build_[index].name);
}

void SceneManager::unloadAll() {
  if (loaded_) {
    loaded_->unload();
    loaded_.reset();
  }
  async_.clear();
  pending_ = -1;
}

}  // namespace engine
