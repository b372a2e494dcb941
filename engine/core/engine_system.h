#pragma once
// A piece of the engine that takes part in the frame (UI events, physics, audio, camera
// shake, ...). Systems are owned by the engine and called in the frame order.
namespace engine {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void beforeFrame(Engine&) {}   // after input, before the physics steps
  virtual void physicsStep(Engine&) {}   // once per fixed step, after behaviours' physics steps
  virtual void afterLate(Engine&) {}     // after late steps, before render
  virtual void endOfFrame(Engine&) {}    // after render and end-of-frame routines
  virtual void sceneUnloading(Engine&) {}  // the loaded scene is about to go
};

}  // namespace engine
