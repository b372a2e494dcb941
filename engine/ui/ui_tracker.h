#pragma once
// The UI roots and dialogs of the running scenes, kept as they are enabled and disabled,
// so the frame's UI work (the draw list, the focus scope, the dialog on top) never walks
// the whole object tree to find them.
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/tracked.h"

namespace engine {

class Engine;
class SceneObject;
class UiCanvas;
class UiModal;

class UiTracker : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Render;
  static UiTracker& of(Engine& e);

  // Enabled ones, in the order they were enabled.
  const std::vector<Ref<UiCanvas>>& canvases() const { return canvases_; }
  const std::vector<Ref<UiModal>>& modals() const { return modals_; }

  // Registration, called by the behaviours themselves.
  void add(UiCanvas& c);
  void add(UiModal& m);
  void remove(UiCanvas& c);
  void remove(UiModal& m);

 private:
  std::vector<Ref<UiCanvas>> canvases_;
  std::vector<Ref<UiModal>> modals_;
};

// Where an object comes in the engine's walk of its objects (the loaded scene's, then the
// persistent ones, depth first): the scene, the root's place and each ancestor's place
// among its siblings. Empty for an object of neither scene.
std::vector<size_t> walkOrder(Engine& e, const SceneObject& o);

}  // namespace engine
