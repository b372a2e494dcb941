// The assembled play scene's cabin: what the options switch on must be where the driver
// can see it, not under a hidden part of the car model.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PathFollover.h"
#include "game/scenes/GameScenes.h"

namespace {

TEST(PlayCabinScene, HandsAndMirrorsShowWhenTheirOptionsAreOn) {
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    engine::Log::setConsole(false);
    engine::Engine e;
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    e.store().setInt("Mirror", on);
    e.store().setInt("Hands", on);
    e.scenes().load("PlayScene");
    for (int i = 0; i < 10; ++i) e.runFrame(1.0 / 60);
    for (const char* name : {"RearView", "MirrorFrame", "HandMeshes"}) {
      const engine::SceneObject* part = e.find(name, true);
      ASSERT_NE(part, nullptr) << name;
      EXPECT_EQ(part->activeInHierarchy(), on == 1) << name;
    }
    engine::Log::reset();
  }
}

}  // namespace

namespace {

TEST(PlayCabinScene, TheDialsFollowSpeedAndRevs) {
  engine::Log::setConsole(false);
  engine::Engine e;
  game::registerSettingsDefaults(e);
  game::registerScenes(e);
  e.scenes().load("PlayScene");
  e.runFrame(1.0 / 60);
  auto* controls = e.find("Canvas")->get<game::MobileInputs>();
  ASSERT_NE(controls, nullptr);
  controls->GasPressed();
  for (int i = 0; i < 300; ++i) e.runFrame(1.0 / 60);
  auto* car = e.findWithTag("Player")->get<game::PathFollover>();
  ASSERT_NE(car, nullptr);
  ASSERT_GT(car->Speed, 20.f);
  struct Dial {
    const char* name;
    float value, max;
  } dials[] = {{"Speedometer", car->Speed, car->MaxSpeed}, {"RevCounter", car->EngineRpm, car->MaxEngineRpm}};
  for (const Dial& d : dials) {
    SCOPED_TRACE(d.name);
    const engine::SceneObject* needle = e.find(d.name)->findChild("Needle");
    ASSERT_NE(needle, nullptr);
    // The needle turns about the dial's axis by the share of the full scale.
    const engine::quat want = engine::eulerToQuat(engine::vec3(0.f, 270.f * d.value / d.max, 0.f));
    EXPECT_NEAR(std::abs(glm::dot(needle->transform().localRotation(), want)), 1.f, 1e-3f);
  }
  engine::Log::reset();
}

}  // namespace

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_modal.h"
#include "play_drive.h"

namespace {

bool under(const engine::SceneObject& o, const engine::SceneObject* ancestor) {
  return ancestor && o.isChildOf(*ancestor);
}

// The pause menu and the crash screen hold the drive: everything of the drive on the HUD's
// canvas (the dashboard's read-outs, the buttons, the controls hint) is drawn under their
// shade, the panel itself over it.
TEST(PlayCabinScene, ThePauseMenuAndTheCrashScreenDimTheWholeDriveBehindThem) {
  struct Case {
    const char* panel;
    std::string script;  // what brings the panel up
    const char* word;
  } cases[] = {{"PauseMenu", "0 key down escape\n2 key up escape\n", "pause shown"},
               {"CrashScreen", "0 key down up\n", "crash shown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    play_test::PlayDrive d;
    d.run(30);
    const std::string word = std::string(c.word).substr(0, std::string(c.word).find(' '));
    const std::string text = std::string(c.word).substr(word.size() + 1);
    d.run(1, c.script);
    for (int i = 0; i < 3 * 60 * 60 && d.traced(word, text).empty(); i += 30) d.run(30);
    ASSERT_EQ(d.traced(word, text).size(), 1u);
    d.run(2);

    engine::SceneObject* canvas = d.find("Canvas");
    engine::SceneObject* shade = d.find("Canvas/Shade");
    engine::SceneObject* panel = d.find(std::string("Canvas/") + c.panel);
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(shade->get<engine::UiImage>()->color.w, 0.3f);
    const std::vector<engine::UiGraphic*> list = engine::uiDrawList(d.e);
    const auto at = std::find(list.begin(), list.end(), shade->get<engine::UiImage>());
    ASSERT_NE(at, list.end());
    size_t before = 0, after = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
      const engine::SceneObject& o = (*it)->object();
      if (!under(o, canvas) || &o == shade) continue;
      if (under(o, panel)) {
        EXPECT_GT(it, at) << o.name() << " of the panel is drawn under the shade";
        ++after;
      } else {
        EXPECT_LT(it, at) << o.name() << " of the drive is drawn over the shade";
        ++before;
      }
    }
    EXPECT_GT(after, 3u);
    EXPECT_GT(before, 10u);
    // The dashboard is there, under the shade.
    const engine::SceneObject* dash = d.find("Canvas/Dashboard");
    ASSERT_NE(dash, nullptr);
    ASSERT_TRUE(dash->activeInHierarchy());
    EXPECT_LT(std::find(list.begin(), list.end(), dash->get<engine::UiImage>()), at);
  }
}

}  // namespace
