#pragma once
// A dialog that holds the screen while it is shown. It draws over everything else on its
// canvas, whatever its place in the hierarchy, above a dimmed backdrop that covers the
// canvas and takes every press the dialog itself does not: nothing behind an open dialog
// can be tapped. When several are shown, the one opened last is on top and only it has
// the backdrop under it, so the screen never dims twice.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {

class Engine;
class UiImage;

class UiModal : public Behaviour {
 public:
  // Makes dialog (already placed under its canvas) modal. The backdrop is one per root
  // canvas, made the first time and shared by every dialog on it.
  static UiModal& make(SceneObject& dialog, vec4 dim = vec4(0.f, 0.f, 0.f, 0.6f));

  uint64_t openedAt() const { return openedAt_; }
  UiImage* backdrop() const { return backdrop_.get(); }

  void onEnabled() override;
  void onDisabled() override;

 private:
  uint64_t openedAt_ = 0;
  Ref<UiImage> backdrop_;
};

// Marks the backdrop object: the draw list skips it in hierarchy order and puts it
// directly under the dialog on top.
class UiModalBackdrop : public Behaviour {};

// A shade over what was drawn before it, for panels that hold the game but leave some
// buttons usable (the play scene's pause menu and crash screen keep the pause button):
// its image is drawn at `dim` while any panel of `behind` is shown and not at all
// otherwise; it never takes presses. Place it just before those panels.
class UiShade : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> behind;
  vec4 dim{0.f, 0.f, 0.f, 0.45f};

  static UiShade& make(SceneObject& parent, const std::string& name);
  void onLateFrame() override;
};

// The shown dialog on top, or null when none is shown.
UiModal* topModal(Engine& engine);

}  // namespace engine
