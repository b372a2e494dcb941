/*
 * Keeps the built land and roadside sets in step with what is shown. Each late frame it works out,
 * for every piece and set, whether its content is wanted, drops what is not and builds what is
 * lacking. A change of detail level drops everything first, so the same pass rebuilds it. Nothing
 * is built without a slot to hang it on.
 */
#include "game/scenes/RoadScenery.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/quality_settings.h"

namespace game {

void RoadScenery::drop(engine::Ref<engine::SceneObject>& content) {
  if (engine::SceneObject* o = content.get()) {
    // Hidden at once: it is freed at the end of the frame, after this frame's drawing.
    o->setActive(false);
    engine().destroy(*o);
  }
  // Cleared at once, though the object lives until the frame ends: the check after drop must find
  // it empty to build the replacement in the same pass.
  content.reset();
}

void RoadScenery::onLateFrame() {
  // A change of quality level changes which detail steps are kept: build again.
  const int detail = engine::QualitySettings::of(engine()).current().detail;
  const bool rebuild = detail != detail_;
  detail_ = detail;
  for (Piece& p : pieces) {
    engine::SceneObject* piece = p.piece.get();
    const bool inUse = piece && piece->activeSelf();
    if (engine::SceneObject* slot = p.landSlot.get()) {
      if (!inUse || rebuild) drop(p.land);
      if (inUse && !p.land.get()) {
        engine::SceneObject& land = slot->addChild(props::landOf(*p.data, p.landSeed, palette));
        land.addChild(props::roadFurniture(*p.data, detail));
        p.land.reset(&land);
      }
    }
    for (Set& s : p.sets) {
      engine::SceneObject* slot = s.slot.get();
      // A set needs both its piece and its own slot to be active.
      const bool wanted = inUse && slot && slot->activeSelf();
      if (!wanted || rebuild) drop(s.content);
      if (wanted && !s.content.get())
        s.content.reset(&slot->addChild(props::scenery(*p.data, s.kind, s.seed, p.landSeed, palette, detail)));
    }
  }
}

size_t RoadScenery::builtLands() const {
  size_t n = 0;
  for (const Piece& p : pieces) n += p.land.get() ? 1 : 0;
  return n;
}

size_t RoadScenery::builtSets() const {
  size_t n = 0;
  for (const Piece& p : pieces)
    for (const Set& s : p.sets) n += s.content.get() ? 1 : 0;
  return n;
}

}  // namespace game
