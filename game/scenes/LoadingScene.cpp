// The loading scene: a gauge whose needle follows the load of the scene "LName" names.
#include "game/scenes/LoadingScene.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/ads/CallAndShowInterstitial.h"
#include "game/core/ObjectNames.h"
#include "game/menu/ResolutionFixer.h"
#include "game/menu/loadinng.h"
#include "game/scenes/UiBuild.h"

namespace game {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

void buildLoading(engine::Scene& scene) {
  SceneObject& camObj = scene.create("Main Camera");
  camObj.setTag("MainCamera");
  auto& cam = camObj.add<engine::Camera>();
  camObj.add<ResolutionFixer>();  // every scene re-applies the stored resolution
  cam.clear = engine::CameraClear::SolidColor;
  cam.clearColor = vec4(0.05f, 0.06f, 0.08f, 1.f);

  SceneObject& canvas = ui::canvas(scene, names::Canvas);
  ui::text(canvas, "Title", vec2(0.5f, 0.8f), vec2(0.f), vec2(800.f, 70.f), "LOADING", 52.f);
  auto& dial = ui::panel(canvas, "Gauge", vec2(0.5f, 0.42f), vec2(0.f), vec2(300.f, 300.f), vec4(1.f));
  dial.sprite = "gauge";  // assets/sprites/gauge.png: the scale runs the needle's way
  dial.raycastTarget = false;
  SceneObject& needle = ui::rect(dial.object(), "Needle", vec2(0.5f), vec2(0.f), vec2(8.f, 122.f), vec2(0.5f, 0.f));
  auto& n = needle.add<engine::UiImage>();
  n.color = vec4(0.95f, 0.3f, 0.1f, 1.f);
  n.raycastTarget = false;

  SceneObject& loaderObj = scene.create("Loader");
  auto& loader = loaderObj.add<loadinng>();
  loader.Needle.reset(&needle);
  loader.setEnabled(false);
  // The loading screen's ad trigger: maybe an interstitial, then it switches the loader on.
  loaderObj.createChild("AdTrigger").add<CallAndShowInterstitial>();
}

}  // namespace game
