#pragma once
// A piece of the engine that takes part in the frame (UI events, physics, audio, camera
// shake, ...). Systems are owned by the engine and called in the frame order.
//
// Within each of the frame's system phases the systems run in the order of SystemOrder,
// whichever of them was touched first; they are freed in the reverse order, so a system
// may hold on to one that comes before it (the stand-in SDKs to their host).
namespace engine {

class Engine;

// Every system declares its place: `static constexpr SystemOrder kOrder = ...;`.
enum class SystemOrder : int {
  Physics,         // the fixed steps' trigger and collision contacts
  Window,          // the desktop window's own keys (full screen, screenshot), before anything
                   // can hold the frame's input
  Overlays,        // what is drawn over the game (ads, forms): Escape closes the topmost, and
                   // a modal one takes the frame's input before anything else sees it
  Services,        // the platform services' main-thread queue: SDK callbacks (an overlay
                   // closed by this frame's input reports back now), a full-screen ad or form
                   // taking the screen (its input from the next frame on; before the UI, so
                   // a press lands on what is showing once this frame's callbacks ran)
  ServiceClients,  // the stand-in SDKs built on that queue (ads, consent)
  Notifications,   // local notifications that fell due
  UiEvents,        // pointer presses, drags and clicks from this frame's input
  Game,            // the game's own systems (in-house windows that go with their scene)
  Audio,           // positions and gains of the sound sources, after the late steps
  CameraShake,     // undoes last frame's shake before the frame steps, shakes after the late steps
  Render,          // the render model, its environment and quality level (no frame work)
};

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void beforeFrame(Engine&) {}     // after the physics steps, before the frame steps
  virtual void physicsStep(Engine&) {}     // once per fixed step, after behaviours' physics steps
  virtual void afterLate(Engine&) {}       // after late steps, before render
  virtual void endOfFrame(Engine&) {}      // after render and end-of-frame routines
  virtual void sceneUnloading(Engine&) {}  // the loaded scene is about to go
};

}  // namespace engine
