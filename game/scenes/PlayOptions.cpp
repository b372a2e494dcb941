// The play scene's options panel: an OPTIONS button on the pause menu opens the same
// panel as the garage's (steering, quality, sensitivity, hands, mirrors, mute and the
// station list), applied to the running drive. And the first drive's controls hint.
#include "engine/ui/ui.h"
#include "game/scenes/ControlsHint.h"
#include "game/scenes/FocusPause.h"
#include "game/scenes/OptionsPanel.h"
#include "game/scenes/PauseOptions.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/UiBuild.h"

namespace game::play {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

void buildPauseOptions(SceneObject& canvas) {
  SceneObject* pause = canvas.findChild("PauseMenu");
  if (!pause) return;
  auto& guard = canvas.add<PauseOptions>();
  canvas.add<FocusPause>();  // the HUD's pause menu opens when the window loses the focus
  SceneObject& panel = buildOptionsPanel(canvas, [&guard] { guard.Close(); });
  guard.PauseMenu.reset(pause);
  guard.Panel.reset(&panel);
  guard.StationList.reset(canvas.findChild("RadioStations"));
  // Opened from the pause menu, whose buttons step aside: the keys walk the panel's instead.
  panel.add<engine::UiFocusScope>();
  if (guard.StationList) guard.StationList->add<engine::UiFocusScope>();
  auto& open = ui::button(
      *pause, "Options", vec2(1.f, 1.f), vec2(-15.f, -15.f), vec2(130.f, 46.f), "OPTIONS",
      vec4(0.16f, 0.36f, 0.62f, 0.95f), [&guard] { guard.Open(); }, 20.f);
  open.object().get<engine::UiRect>()->pivot = vec2(1.f, 1.f);
}

}  // namespace game::play

namespace game::play {

void buildControlsHint(SceneObject& canvas) {
  auto& panel =
      ui::card(canvas, "ControlsHint", {.pos = {0.f, 130.f}, .size = {1180.f, 84.f}}, vec4(0.03f, 0.04f, 0.05f, 0.8f));
  panel.raycastTarget = false;
  // One line each, the keys over the pad, clear of each other.
  auto& keys = ui::text(panel.object(), "Keys", {.anchor = {0.5f, 1.f}, .pos = {0.f, -6.f}, .size = {1160.f, 34.f}}, "",
                        {.size = 16.f});
  auto& pad = ui::text(panel.object(), "Pad", {.anchor = {0.5f, 0.f}, .pos = {0.f, 6.f}, .size = {1160.f, 34.f}}, "",
                       {.size = 16.f, .color = vec4(0.75f, 0.85f, 1.f, 1.f)});
  keys.raycastTarget = false;
  pad.raycastTarget = false;
  auto& hint = panel.object().add<ControlsHint>();
  hint.Panel.reset(&panel.object());
  hint.Keys.reset(&keys);
  hint.Pad.reset(&pad);
}

}  // namespace game::play
