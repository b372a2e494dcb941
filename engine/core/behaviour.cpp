/*
 * Turns a component's flags and its object's state into lifecycle hook calls. setEnabled() only
 * changes a flag and leaves refresh() to work out which hooks are due, while shutdown() runs the
 * closing ones once. The service getters go through the owner's engine, so they need a bound owner
 * in a live scene.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  refresh();
}

Engine& Behaviour::engine() const { return *owner_->engine(); }
Clock& Behaviour::clock() const { return engine().clock(); }
Store& Behaviour::store() const { return engine().store(); }
Input& Behaviour::input() const { return engine().input(); }
Random& Behaviour::random() const { return engine().random(); }

RoutineHandle Behaviour::startRoutine(Routine routine) { return engine().routines().start(*this, std::move(routine)); }

void Behaviour::stopRoutine(RoutineHandle handle) {
  if (owner_ && owner_->engine()) engine().routines().stop(handle);
}

void Behaviour::stopAllRoutines() {
  if (owner_ && owner_->engine()) engine().routines().stopAll(*this);
}

void Behaviour::refresh() {
  if (!owner_ || destroyed_) return;
  bool objectActive = owner_->live() && owner_->activeInHierarchy() && !owner_->destroyPending();
  if (objectActive && !created_) {
    // Set before the hook, so a refresh() from inside onCreated() cannot create it twice.
    created_ = true;
    engine().registerBehaviour(*this);
    onCreated();
    // onCreated() may have deactivated the object, so the earlier answer could be stale.
    objectActive = owner_->live() && owner_->activeInHierarchy();
  }
  bool want = objectActive && enabled_ && created_ && !destroyed_;
  if (want && !running_) {
    running_ = true;
    onEnabled();
  } else if (!want && running_) {
    running_ = false;
    onDisabled();
  }
  // Routines end when their object leaves the active hierarchy (not when only the
  // behaviour is switched off).
  if (!objectActive && created_ && owner_->engine()) engine().routines().stopAll(*this);
}

void Behaviour::shutdown() {
  if (destroyed_) return;
  if (running_) {
    running_ = false;
    onDisabled();
  }
  // Set before onDestroyed(), so a refresh() from that hook returns at once.
  destroyed_ = true;
  if (created_) onDestroyed();
  if (owner_ && owner_->engine()) engine().routines().stopAll(*this);
}

}  // namespace engine
