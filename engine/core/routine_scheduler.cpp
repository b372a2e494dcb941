/*
 * Drives coroutines as stacks of frames, one stack per task. start() takes over a frame and runs
 * it through step() to its first wait; later the two resume passes use due() to pick the tasks to
 * step again. Stopping only sets a flag, and collect() destroys the frames afterwards, so a
 * routine can be stopped while it or a whole pass is still running.
 */
#include "engine/core/routine_scheduler.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& t : tasks_) destroyTask(*t);
}

void RoutineScheduler::destroyTask(RoutineTask& task) {
  // Innermost first: a parent frame still refers to nothing of its child's.
  while (!task.stack.empty()) {
    task.stack.back().destroy();
    task.stack.pop_back();
  }
  task.stopped = true;
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.object().live() || !owner.object().activeInHierarchy()) {
    Log::warning("Routine not started: '" + owner.name() + "' is inactive");
    return {};
  }
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->owner = Ref<Behaviour>(&owner);
  task->scheduler = this;
  // release() empties the Routine, so from here on the task's stack owns the frame and must
  // destroy it.
  Routine::Handle h = routine.release();
  h.promise().task = task.get();
  task->stack.push_back(h);
  RoutineTask& ref = *task;
  tasks_.push_back(std::move(task));
  step(ref);
  return RoutineHandle{ref.id};
}

void RoutineScheduler::pushChild(RoutineTask& task, Routine::Handle child) {
  task.stack.push_back(child);
  task.wait = WaitRequest{};
  task.wait.kind = WaitKind::Child;
}

void RoutineScheduler::step(RoutineTask& task) {
  task.running = true;
  while (!task.stack.empty() && !task.stopped) {
    Routine::Handle h = task.stack.back();
    // Cleared so that the kind seen after resume() is what this run asked for, not a leftover from
    // the wait before.
    task.wait = WaitRequest{};
    h.resume();
    if (h.promise().error) {
      std::string what = "routine failed";
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        what = std::string("routine failed: ") + e.what();
      } catch (...) {}
      // An exception from a sub-routine is not passed to its parent: the whole task stops, and its
      // remaining frames stay on the stack until collect().
      engine_.reportError(what);
      task.stopped = true;
      break;
    }
    if (h.done()) {
      h.destroy();
      task.stack.pop_back();
      continue;  // resume the parent routine at once
    }
    if (task.wait.kind == WaitKind::Child) continue;  // run the sub-routine now
    break;
  }
  if (task.stack.empty()) task.stopped = true;
  task.running = false;
}

bool RoutineScheduler::due(const RoutineTask& task, int phase) const {
  if (task.stopped || task.running) return false;
  const WaitRequest& w = task.wait;
  const Clock& clock = engine_.clock();
  // A wait set when 10 frames had begun passes this test once the count is 11.
  bool laterFrame = clock.framesBegun() > w.frameSet;
  switch (w.kind) {
    case WaitKind::NextFrame: return phase == kFramePhase && laterFrame;
    // Set in the frame phase, it is due at the end of that same frame; set during the end-of-frame
    // pass, it needs a later frame.
    case WaitKind::EndOfFrame: return phase == kEndOfFramePhase && (laterFrame || w.phaseSet != kEndOfFramePhase);
    case WaitKind::GameSeconds: return phase == kFramePhase && laterFrame && clock.time() >= w.target;
    case WaitKind::RealSeconds: return phase == kFramePhase && laterFrame && clock.realTime() >= w.target;
    case WaitKind::Until: return phase == kFramePhase && laterFrame && w.condition && w.condition();
    case WaitKind::None:
    case WaitKind::Child: return false;
  }
  return false;
}

void RoutineScheduler::resumePhase(int phase) {
  phase_ = phase;
  size_t n = tasks_.size();  // routines started while resuming wait for the next pass
  for (size_t i = 0; i < n; ++i) {
    // step() may start routines and so reallocate tasks_, but the task itself stays put. collect()
    // must not run inside this loop, because n would then exceed the vector.
    RoutineTask* t = tasks_[i].get();
    if (!t->stopped && !t->owner) {
      t->stopped = true;
      continue;
    }
    if (due(*t, phase)) step(*t);
  }
  phase_ = kFramePhase;
}

void RoutineScheduler::resumeFramePhase() { resumePhase(kFramePhase); }

void RoutineScheduler::resumeEndOfFramePhase() { resumePhase(kEndOfFramePhase); }

void RoutineScheduler::collect() {
  std::erase_if(tasks_, [](std::unique_ptr<RoutineTask>& t) {
    if (!t->stopped || t->running) return false;
    destroyTask(*t);
    return true;
  });
}

// A routine that stops itself runs on to its next suspension, where step() leaves its loop. An
// empty handle matches nothing, as ids start at 1.
void RoutineScheduler::stop(RoutineHandle handle) {
  for (auto& t : tasks_)
    if (t->id == handle.id) t->stopped = true;
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
  for (auto& t : tasks_)
    if (t->owner.get() == &owner) t->stopped = true;
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  for (auto& t : tasks_)
    if (t->id == handle.id) return !t->stopped;
  return false;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  for (auto& t : tasks_) n += t->stopped ? 0 : 1;
  return n;
}

}  // namespace engine
