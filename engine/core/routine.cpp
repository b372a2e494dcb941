/*
 * Owns coroutine frames and ties their suspensions to the scheduler: awaiting a routine pushes a
 * child onto the same task, awaiting a wait stores a request there.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::await_suspend(Handle parent) {
  RoutineTask* task = parent.promise().task;
  Handle child = release();
  // Needed before the child runs: a wait inside it finds the scheduler through this pointer.
  child.promise().task = task;
  task->scheduler->pushChild(*task, child);
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  RoutineScheduler& s = *task->scheduler;
  Clock& clock = s.engine().clock();
  WaitRequest w;
  w.kind = kind;
  w.frameSet = clock.framesBegun();
  w.phaseSet = s.phase();
  // Deadlines are absolute: 1.5 s asked at game time 12 gives 13.5, not reached while game time is
  // paused.
  if (kind == WaitKind::GameSeconds) w.target = clock.time() + seconds;
  if (kind == WaitKind::RealSeconds) w.target = clock.realTime() + seconds;
  w.condition = std::move(condition);
  task->wait = std::move(w);
}

}  // namespace detail
}  // namespace engine
