#pragma once
// Keeps every running routine and resumes each when what it waits for has come.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/tracked.h"

namespace engine {

class Behaviour;
class Engine;

struct RoutineTask {
  uint64_t id = 0;
  Ref<Behaviour> owner;
  std::vector<Routine::Handle> stack;  // back() is the routine that runs now
  WaitRequest wait;
  bool stopped = false;
  bool running = false;
  RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
 public:
  enum Phase { kFramePhase = 1, kEndOfFramePhase = 2 };

  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle start(Behaviour& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Behaviour& owner);
  bool running(RoutineHandle handle) const;
  size_t count() const;

  void resumeFramePhase();       // next frame, game / real seconds, conditions
  void resumeEndOfFramePhase();  // end of frame
  void collect();                // frees finished and stopped tasks

  // Used by the awaiters.
  void pushChild(RoutineTask& task, Routine::Handle child);
  Engine& engine() const { return engine_; }
  int phase() const { return phase_; }

 private:
  void step(RoutineTask& task);
  bool due(const RoutineTask& task, int phase) const;
  void resumePhase(int phase);
  static void destroyTask(RoutineTask& task);

  Engine& engine_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextId_ = 1;
  int phase_ = kFramePhase;
};

}  // namespace engine
