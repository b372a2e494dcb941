/*
 * Copies one graphic's alpha onto up to three others each frame, leaving their other colour
 * channels alone.
 */
#include "game/menu/alphafixer.h"

#include "engine/ui/ui_graphic.h"

namespace game {

void alphafixer::onFrame() {
  if (!alpharef) return;
  const float a = alpharef->color.w;
  if (myt) myt->color.w = a;
  if (myImage) myImage->color.w = a;
  if (myraw) myraw->color.w = a;
}

}  // namespace game
