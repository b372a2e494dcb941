#pragma once
// The base of every game component. The engine calls the hooks below; a behaviour
// overrides what it needs. A frame, physics or late step that is not overridden is
// noticed on its first call and never visited again.
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/tracked.h"

namespace engine {

class Collider;
struct Contact;
class Clock;
class Store;
class Input;
class Random;

class Behaviour : public Tracked {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  SceneObject& object() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and its object active in the hierarchy of a live scene.
  bool activeAndEnabled() const { return running_; }

  // Services of the engine that runs this behaviour (valid once in a live scene).
  Engine& engine() const;
  Clock& clock() const;
  Store& store() const;
  Input& input() const;
  Random& random() const;

  // Routines.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Lifecycle hooks.
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onStart() {}
  virtual void onFrame() { steps_ &= ~kFrameStep; }
  virtual void onPhysicsStep() { steps_ &= ~kPhysicsStep; }
  virtual void onLateFrame() { steps_ &= ~kLateStep; }
  virtual void onDisabled() {}
  virtual void onDestroyed() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerLeave(Collider& /*other*/) {}
  virtual void onCollision(const Contact& /*contact*/) {}
  virtual void onFocus(bool /*focused*/) {}

  // Engine internals.
  static constexpr unsigned kFrameStep = 1, kPhysicsStep = 2, kLateStep = 4;
  unsigned steps() const { return steps_; }
  bool created() const { return created_; }
  bool started() const { return started_; }
  void bind(SceneObject* owner) { owner_ = owner; }
  void refresh();  // brings the behaviour to its wanted state (created, enabled or not)
  void markStarted() { started_ = true; }
  void shutdown();  // disabled and destroyed calls before it is freed
  bool destroyPending() const { return destroyPending_; }
  void markDestroyPending() { destroyPending_ = true; }

 private:
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  unsigned steps_ = kFrameStep | kPhysicsStep | kLateStep;
};

}  // namespace engine
