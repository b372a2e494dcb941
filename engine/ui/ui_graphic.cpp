/*
 * Looks up the canvas through the object's chain of parents.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/ui/ui_canvas.h"

namespace engine {

UiCanvas* UiGraphic::canvas() const { return object().getInParent<UiCanvas>(); }

}  // namespace engine
