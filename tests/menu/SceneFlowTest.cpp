/*
 * Walks the way into the game: a splash hands over to the menu, a loading scene brings in the
 * scene named in the store, and a city panel decides which cities can be picked. The parts
 * communicate through store keys: LName names the scene to load, LastFinished holds the progress
 * the panel reads, and CityStart receives its choice. Loading and unlocking are spread over
 * frames, so the tests step the engine and check in between. The fixture registers scene names
 * without content, and the tests create the objects they need.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/menu/CityPanel.h"
#include "game/menu/LevelButton.h"
#include "game/menu/PickColor.h"
#include "game/menu/Splash.h"
#include "game/menu/loadinng.h"

namespace {

constexpr double kDt = 1.0 / 60;

std::string loadedName(const engine::Engine& e) { return e.loadedScene() ? e.loadedScene()->name() : ""; }

class SceneFlow : public ::testing::Test {
 protected:
  engine::Engine e;
  SceneFlow() {
    // Names outside this list count as unknown, which the fallback test relies on with "Nowhere".
    for (const char* name : {"Splash", "MainMenu", "Loading", "PlayScene"}) e.scenes().add(name, nullptr);
  }
};

TEST_F(SceneFlow, SplashMarksAdsAndHandsOverToTheMenuAfterItsDelay) {
  e.clock().setTimeScale(0.f);
  auto& splash = e.create("Splash").add<game::Splash>();
  splash.Delay = 1.f;
  e.runFrame(kDt);
  EXPECT_EQ(e.store().getInt("Show_Ads"), 1);
  EXPECT_FLOAT_EQ(e.clock().timeScale(), 1.f);
  // With the frame above, 51 frames make 0.85 s, still short of the one second delay. The next
  // loop allows up to one second more and stops as soon as a scene is loaded.
  for (int i = 0; i < 50; ++i) e.runFrame(kDt);
  EXPECT_EQ(loadedName(e), "");
  for (int i = 0; i < 60 && loadedName(e).empty(); ++i) e.runFrame(kDt);
  EXPECT_EQ(loadedName(e), "MainMenu");
}

// The loader in a loading scene of its own, switched on the way the ad trigger does.
class Loading : public SceneFlow {
 protected:
  game::loadinng* loader = nullptr;
  engine::SceneObject* needle = nullptr;

  // The scene is loaded and a frame run before the objects are created, so that they belong to the
  // loading scene and are destroyed with it. After that, loader and needle must not be touched.
  void enterLoading() {
    e.scenes().load("Loading");
    e.runFrame(kDt);
    auto& root = e.create("LoadingScreen");
    needle = &root.createChild("Needle");
    loader = &root.add<game::loadinng>();
    // Kept off while Needle is still null, so that the loader cannot start before it is wired.
    loader->setEnabled(false);
    loader->Needle = needle;
    loader->setEnabled(true);
  }
};

TEST_F(Loading, NeedleFollowsProgressAndStandsAt270WhenTheSceneIsAboutToActivate) {
  e.store().setString("LName", "PlayScene");
  enterLoading();
  float lastAngle = -1.f;
  // Guards against a loop that ends without ever checking the held frame.
  bool sawHeld = false;
  for (int i = 0; i < 200 && loadedName(e) == "Loading"; ++i) {
    e.runFrame(kDt);
    if (loadedName(e) != "Loading") break;  // the loader went with its scene
    auto op = loader->operation();
    if (!op) continue;
    float angle = needle->transform().localEuler().z;
    EXPECT_GE(angle, lastAngle);
    // A progress of 0.9 is the full sweep: 0.45 puts the needle at 135 degrees, and the min keeps
    // it from passing 270.
    EXPECT_NEAR(angle, 270.f * std::min(op->progress() / 0.9f, 1.f), 1e-3f);
    lastAngle = angle;
    if (op->progress() >= 0.9f) {
      // Held until now: the next frame lets the play scene in.
      EXPECT_NEAR(angle, 270.f, 1e-3f);
      EXPECT_TRUE(op->allowActivation);
      sawHeld = true;
    } else {
      EXPECT_FALSE(op->allowActivation);
    }
  }
  EXPECT_TRUE(sawHeld);
  EXPECT_EQ(loadedName(e), "PlayScene");
}

TEST_F(Loading, WaitsAFrameBeforeLoading) {
  e.store().setString("LName", "MainMenu");
  enterLoading();
  // No frame has run since the loader was switched on, so there is no operation yet.
  EXPECT_EQ(loader->operation(), nullptr);
  e.runFrame(kDt);
  ASSERT_NE(loader->operation(), nullptr);
  EXPECT_EQ(loader->operation()->sceneName(), "MainMenu");
}

TEST_F(Loading, UnknownSceneNameFallsBackToTheMenu) {
  for (const char* name : {"", "Nowhere"}) {
    e.store().setString("LName", name);
    engine::LogCapture log;
    enterLoading();
    for (int i = 0; i < 100 && loadedName(e) == "Loading"; ++i) e.runFrame(kDt);
    EXPECT_EQ(loadedName(e), "MainMenu") << name;
    EXPECT_TRUE(log.contains("LName '" + std::string(name) + "'")) << name;
  }
}

TEST_F(Loading, SwitchingTheLoaderOnAgainStartsNoSecondLoad) {
  e.store().setString("LName", "PlayScene");
  enterLoading();
  e.runFrame(kDt);
  auto first = loader->operation();
  loader->setEnabled(false);
  loader->setEnabled(true);
  // A load begins only after a frame, so a second one would show up here as a different operation.
  e.runFrame(kDt);
  EXPECT_EQ(loader->operation(), first);
}

// A city panel of `cities` buttons, shown on the first frame.
class Cities : public SceneFlow {
 protected:
  game::CityPanel* panel = nullptr;
  std::vector<engine::SceneObject*> buttons;
  engine::SceneObject* marker = nullptr;
  engine::UiImage* preview = nullptr;

  // The panel stays inactive until its lists and references are filled, because it reads them once
  // it is shown. CityUIs and Cities must match index by index. Each button gets its own x, so the
  // marker's position tells which one was picked.
  void show(int cities) {
    auto& canvas = e.create("Canvas");
    auto& panelObj = canvas.createChild("CityPanel");
    panelObj.setActive(false);
    panel = &panelObj.add<game::CityPanel>();
    for (int i = 0; i < cities; ++i) {
      auto& b = panelObj.createChild("Locked");
      b.transform().setLocalPosition({100.f * static_cast<float>(i), 20.f, 0.f});
      b.add<engine::UiImage>();
      b.add<game::PickColor>().setEnabled(false);
      buttons.push_back(&b);
      panel->CityUIs.push_back(&b);
      panel->Cities.push_back("city" + std::to_string(i));
    }
    marker = &panelObj.createChild("Marker");
    panel->VurguArac = marker;
    preview = &panelObj.createChild("Preview").add<engine::UiImage>();
    panel->CityImg = preview;
    panelObj.setActive(true);
    e.runFrame(kDt);
  }
  // show() adds no LevelButton, so finding one means the panel has unlocked that city.
  bool selectable(int i) const { return buttons[static_cast<size_t>(i)]->get<game::LevelButton>() != nullptr; }
};

TEST_F(Cities, FreshInstallHasNoSelectableCity) {
  show(4);
  for (int i = 0; i < 5; ++i) e.runFrame(kDt);
  // A missing key leaves this at 0, while a stored 0 makes it 1 in the next test: nothing finished
  // is not the same as city 0 finished.
  EXPECT_EQ(panel->LastFinished, 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(selectable(i)) << i;
  EXPECT_FALSE(e.store().hasKey("CityStart"));
}

TEST_F(Cities, AfterTheFirstCityTwoAreSelectableOnePerFrameAndTheFurthestIsPicked) {
  e.store().setInt("LastFinished", 0);
  show(4);
  EXPECT_EQ(panel->LastFinished, 1);
  EXPECT_TRUE(selectable(0));
  EXPECT_FALSE(selectable(1));  // the next one waits a frame
  e.runFrame(kDt);
  EXPECT_TRUE(selectable(1));
  // More frames than two buttons need, so a third unlocked by mistake would have appeared by now.
  for (int i = 0; i < 4; ++i) e.runFrame(kDt);

  EXPECT_FALSE(selectable(2));
  EXPECT_EQ(buttons[0]->name(), "0");
  EXPECT_EQ(buttons[1]->name(), "1");
  EXPECT_EQ(buttons[2]->name(), "Locked");
  EXPECT_TRUE(buttons[1]->get<game::PickColor>()->active);
  EXPECT_FALSE(buttons[2]->get<game::PickColor>()->active);
  EXPECT_EQ(e.store().getInt("CityStart"), 1);
  EXPECT_EQ(marker->transform().position(), buttons[1]->transform().position());
  EXPECT_EQ(preview->sprite, "city1");

  // Tapping city 0 starts the drive at the beginning after all.
  auto* button = buttons[0]->get<engine::UiButton>();
  ASSERT_NE(button, nullptr);
  // No frame runs after the click, so the store and the preview must change within it.
  button->click();
  EXPECT_EQ(e.store().getInt("CityStart"), 0);
  EXPECT_EQ(preview->sprite, "city0");
}

TEST_F(Cities, WhenTheLastCityIsReachedTheLastIsPicked) {
  // 3 is the last index of four cities. One further would be index 4, past the end of both lists,
  // so the choice has to stay at 3.
  e.store().setInt("LastFinished", 3);
  show(4);
  for (int i = 0; i < 6; ++i) e.runFrame(kDt);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(selectable(i)) << i;
  EXPECT_EQ(e.store().getInt("CityStart"), 3);
  EXPECT_EQ(preview->sprite, "city3");
}

TEST_F(Cities, NegativeLastFinishedSelectsNothing) {
  e.store().setInt("LastFinished", -5);
  // Capturing begins before show(), whose own frame already reads the store.
  engine::LogCapture log;
  show(3);
  for (int i = 0; i < 4; ++i) e.runFrame(kDt);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(selectable(i)) << i;
  EXPECT_TRUE(log.contains("LastFinished -5"));
}

}  // namespace
