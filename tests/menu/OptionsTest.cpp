/*
 * Builds an options panel by hand in a scene, starts it with one frame and checks how each choice
 * reaches the store, the highlights, the camera, the sound and the cabin parts. The scene's name
 * matters: under PlayScene the panel also sends cabin messages, swaps the radio stations and
 * leaves the sound paused, which it does not do under MainMenu. Stored values have to be set
 * before open(), because the panel reads them as it starts. A second, smaller fixture checks how a
 * stored screen resolution is applied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/BannerControls.h"
#include "game/menu/HandsReceiver.h"
#include "game/menu/MirrorsReceiver.h"
#include "game/menu/Options.h"
#include "game/menu/PickColor.h"
#include "game/menu/ResolutionFixer.h"
#include "game/menu/StationListControls.h"

namespace {

// Keeps each received value in order, so a test can check how many messages came as well as their
// content.
class FakeHands : public game::HandsReceiver {
 public:
  std::vector<int> got;
  void Hands(int x) override { got.push_back(x); }
};

class FakeMirrors : public game::MirrorsReceiver {
 public:
  std::vector<int> got;
  void Mirrors(int x) override { got.push_back(x); }
};

class FakeStationList : public game::StationListControls {
 public:
  engine::Template StationSetTemplate() const override {
    // Each call builds a new set, so the caller gets a copy of its own and not a shared object.
    return [] {
      auto set = engine::SceneObject::make("InGameStations");
      set->setTag("Radios");
      set->transform().setPosition({5.f, 5.f, 5.f});  // the copy is placed at the origin
      set->createChild("Station0");
      return set;
    };
  }
};

// Leaves HasAd alone when the banner is destroyed, so a change of that flag can only come from the
// code under test.
class FakeBanner : public game::BannerControls {
 public:
  int destroyed = 0;
  void LoadBannerAd() override {}
  void DestroyBanner() override { ++destroyed; }
};

// An options panel in a scene of the given name, started on the first frame.
class OptionsPanel : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::Store& s = e.store();
  // These pointers are null until open() has run the scene builder. The scene owns the objects, so
  // the fixture never deletes them.
  game::Options* options = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::Camera* camera = nullptr;
  FakeHands* hands = nullptr;
  FakeMirrors* mirrors = nullptr;

  // Registers the builder, loads the scene and runs one frame, in that order. Options must have
  // its highlights and slider attached before that frame, since it fills them in while starting.
  void open(const std::string& sceneName) {
    e.scenes().add(sceneName, [this](engine::Scene& scene) {
      auto& camObj = scene.create("Main Camera");
      camObj.setTag("MainCamera");
      camera = &camObj.add<engine::Camera>();
      auto& handsObj = scene.create("HandsPart");
      handsObj.setTag("Hands");
      hands = &handsObj.add<FakeHands>();
      auto& mirrorsObj = scene.create("MirrorsPart");
      mirrorsObj.setTag("Mirrors");
      mirrors = &mirrorsObj.add<FakeMirrors>();

      auto& canvas = scene.create("Canvas");
      canvas.add<engine::UiCanvas>();
      panel = &canvas.createChild("Options");
      options = &panel->add<game::Options>();
      auto highlight = [&](const std::string& name) { return &panel->createChild(name).add<game::PickColor>(); };
      // The position in the list is the number of the choice, so Controllers[1] belongs to a
      // stored Steering of 1.
      for (int i = 0; i < 3; ++i) options->Controllers.push_back(highlight("Steer" + std::to_string(i)));
      for (int i = 0; i < 3; ++i) options->Qualities.push_back(highlight("Quality" + std::to_string(i)));
      options->Sensitivity = &panel->createChild("Sens").add<engine::UiSlider>();
      options->Hands = highlight("Hands");
      options->Mirrors = highlight("Mirrors");
      options->Mute = highlight("Mute");
      auto& list = canvas.createChild("RadioStations");
      list.add<FakeStationList>();
      // The list starts hidden, so the first toggle opens it and the second closes it.
      list.setActive(false);
      options->RadioStations = &list;
    });
    e.scenes().load(sceneName);
    e.runFrame(1.0 / 60);
  }

  // Turns a group of highlights into plain flags, so one comparison proves that the right one is
  // lit and the others are not.
  std::vector<bool> actives(const std::vector<engine::Ref<game::PickColor>>& hs) const {
    std::vector<bool> out;
    for (const auto& h : hs) out.push_back(h->active);
    return out;
  }
  bool paused() { return engine::AudioSystem::of(e).paused(); }
};

TEST_F(OptionsPanel, StartShowsTheStoredChoices) {
  s.setInt("Steering", 1);
  s.setInt("Qual", 2);
  s.setFloat("Sens", 0.7f);
  s.setInt("Hands", 1);
  s.setInt("Mirror", 0);
  open("MainMenu");

  EXPECT_EQ(actives(options->Controllers), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(actives(options->Qualities), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(options->Controllers[1]->enabled());
  EXPECT_FLOAT_EQ(options->Sensitivity->value(), 0.7f);
  EXPECT_TRUE(options->Hands->active);
  EXPECT_FALSE(options->Mirrors->active);
  // Nothing is stored for Mute, which has to count as off.
  EXPECT_FALSE(options->Mute->active);
  EXPECT_TRUE(camera->colourGrading);
  // The menu sends no cabin messages.
  EXPECT_TRUE(hands->got.empty());
}

TEST_F(OptionsPanel, BadStoredValuesFallBackToTheNearestChoice) {
  s.setInt("Steering", 7);
  s.setInt("Qual", 9);
  // Must exist before open(), because the bad values are read and logged during start-up.
  engine::LogCapture log;
  open("MainMenu");

  // Anything but tilt and wheel means the arrows.
  EXPECT_EQ(actives(options->Controllers), (std::vector<bool>{false, false, true}));
  // The corrected number is written back, so the next start finds a valid one.
  EXPECT_EQ(s.getInt("Steering"), 2);
  EXPECT_TRUE(log.contains("Steering 7"));
  EXPECT_EQ(actives(options->Qualities), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(s.getInt("Qual"), 2);
  EXPECT_TRUE(log.contains("Qual 9"));

  // Picked values are limited like stored ones: -4 becomes 0, just as 9 became 2.
  options->PickQuality(-4);
  EXPECT_EQ(s.getInt("Qual"), 0);
  EXPECT_EQ(actives(options->Qualities), (std::vector<bool>{true, false, false}));
}

// A stored 0 means level 1 and a stored 1 means level 2, so the two numbers must not be swapped.
// Colour grading stays off for both and comes on at choice 2.
TEST_F(OptionsPanel, PickingAQualitySetsThePlatformLevelOneHigher) {
  open("MainMenu");
  options->PickQuality(0);
  EXPECT_EQ(s.getInt("Qual"), 0);
  EXPECT_EQ(engine::QualitySettings::of(e).level(), 1);
  EXPECT_FALSE(camera->colourGrading);
  options->PickQuality(1);
  EXPECT_EQ(engine::QualitySettings::of(e).level(), 2);
  EXPECT_FALSE(camera->colourGrading);
  options->PickQuality(2);
  EXPECT_TRUE(camera->colourGrading);
}

// The argument is not the new state: 1 flips the stored value and 0 leaves it alone. Hands goes
// from 1 to 0 and then stays there.
TEST_F(OptionsPanel, SwitchesFlipOnlyWithOne) {
  s.setInt("Hands", 1);
  open("MainMenu");
  options->ToggleHands(1);
  EXPECT_EQ(s.getInt("Hands"), 0);
  EXPECT_FALSE(options->Hands->active);
  options->ToggleHands(0);
  EXPECT_EQ(s.getInt("Hands"), 0);
  options->ToggleMirrors(1);
  EXPECT_EQ(s.getInt("Mirror"), 1);
  EXPECT_TRUE(options->Mirrors->active);
  options->ToggleMirrors(1);
  EXPECT_EQ(s.getInt("Mirror"), 0);

  // The slider is moved silently, so it is the explicit SensDepolizer() call that writes the value
  // to the store.
  options->Sensitivity->setValueWithoutNotify(0.25f);
  options->SensDepolizer();
  EXPECT_FLOAT_EQ(s.getFloat("Sens"), 0.25f);
}

TEST_F(OptionsPanel, CabinPartsFollowTheSwitchesInPlay) {
  s.setInt("Hands", 1);
  open("PlayScene");
  // Start re-sends the stored values.
  EXPECT_EQ(hands->got, std::vector<int>{1});
  // No Mirror value is stored, and the part is still told 0 at start rather than left without a
  // message.
  EXPECT_EQ(mirrors->got, std::vector<int>{0});
  options->ToggleHands(1);
  EXPECT_EQ(s.getInt("Hands"), 0);
  EXPECT_EQ(hands->got, (std::vector<int>{1, 0}));
  options->ToggleMirrors(1);
  EXPECT_EQ(mirrors->got, (std::vector<int>{0, 1}));
}

TEST_F(OptionsPanel, MuteResumesAtOnceInTheMenu) {
  open("MainMenu");
  options->ToggleMute(1);
  EXPECT_EQ(s.getInt("Mute"), 1);
  EXPECT_TRUE(options->Mute->active);
  EXPECT_TRUE(paused());
  options->ToggleMute(1);
  EXPECT_EQ(s.getInt("Mute"), 0);
  EXPECT_FALSE(options->Mute->active);
  EXPECT_FALSE(paused());
}

// Muting pauses the sound in play as it does in the menu, but unmuting only changes the stored
// value. The audio stays paused until something else resumes it.
TEST_F(OptionsPanel, UnmutingInPlayLeavesTheSoundToTheHud) {
  open("PlayScene");
  options->ToggleMute(1);
  EXPECT_TRUE(paused());
  options->ToggleMute(1);
  EXPECT_EQ(s.getInt("Mute"), 0);
  EXPECT_TRUE(paused());
}

// The panel is moved far away while the list is open instead of being deactivated, and closing the
// list must bring it back to exactly zero.
TEST_F(OptionsPanel, StationListInTheMenuOnlyShowsAndHides) {
  open("MainMenu");
  options->ToggleRAdioStations();
  EXPECT_TRUE(options->RadioStations->activeSelf());
  EXPECT_FLOAT_EQ(panel->transform().localPosition().z, 9000.f);
  EXPECT_GT(panel->transform().localPosition().y, 1000.f);  // off the flat screen too
  options->ToggleRAdioStations();
  EXPECT_FALSE(options->RadioStations->activeSelf());
  EXPECT_EQ(panel->transform().localPosition(), engine::vec3(0.f));
}

TEST_F(OptionsPanel, ClosingTheStationListInPlayReplacesTheStationSet) {
  open("PlayScene");
  // The banner and the old station set are added after start-up, so the toggles have to find them
  // at the moment of the call.
  auto& holder = e.create("AdObj");
  auto& banner = holder.add<FakeBanner>();
  banner.HasAd = true;
  auto& old = e.create("OldStations");
  old.setTag("Radios");

  options->ToggleRAdioStations();
  // Opening the list takes the banner down once and clears its flag; the station set is replaced
  // on closing.
  EXPECT_EQ(banner.destroyed, 1);
  EXPECT_FALSE(banner.HasAd);
  options->ToggleRAdioStations();
  // Runs a frame so that the removal of the old set has taken effect. Until then a search by tag
  // could still find it.
  e.runFrame(1.0 / 60);

  auto* fresh = e.findWithTag("Radios");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->name(), "InGameStations");
  EXPECT_EQ(fresh->transform().position(), engine::vec3(0.f));
  EXPECT_EQ(e.find("OldStations"), nullptr);
}

// ResolutionFixer on a camera.
class Resolution : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::Camera* cam = nullptr;
  void start() {
    auto& o = e.create("Main Camera");
    cam = &o.add<engine::Camera>();
    // A deliberately odd aspect, so the later check can only pass if the fixer has set it.
    cam->aspect = 1.2f;
    o.add<game::ResolutionFixer>();
  }
};

// Nothing may change after the first frame; the stored size is applied in the second. The camera's
// aspect then follows from it: 1024 / 576 = 1.7777778.
TEST_F(Resolution, StoredResolutionIsAppliedAfterTwoFrameEnds) {
  e.store().setInt("Resx", 1024);
  e.store().setInt("Resy", 576);
  start();
  e.runFrame(1.0 / 60);
  EXPECT_NE(e.device().width(), 1024);
  e.runFrame(1.0 / 60);
  EXPECT_EQ(e.device().width(), 1024);
  EXPECT_EQ(e.device().height(), 576);
  EXPECT_TRUE(e.device().fullScreen());
  EXPECT_FLOAT_EQ(cam->aspect, 1.7777778f);
}

TEST_F(Resolution, UnusableStoredResolutionFallsBackToTheFirstRunChoice) {
  // The memory figures are set before start(), because the fallback picks its size from the
  // device.
  e.device().facts.systemMemoryMB = 1500;
  e.device().facts.graphicsMemoryMB = 0;
  // One bad side is enough to reject the pair, even though 720 alone would be usable.
  e.store().setInt("Resx", 0);
  e.store().setInt("Resy", 720);
  engine::LogCapture log;
  start();
  for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);
  EXPECT_EQ(e.device().width(), 900);
  // The height keeps the 16:9 shape in whole pixels: 900 * 9 / 16 is 506.25, which gives 506.
  EXPECT_EQ(e.device().height(), 506);
  EXPECT_EQ(e.store().getInt("Resx"), 900);
  EXPECT_TRUE(log.contains("0x720"));
}

// Missing keys are not treated like a stored 0: no fallback is chosen, the screen keeps its size
// and nothing is written.
TEST_F(Resolution, NothingStoredLeavesTheScreenAlone) {
  start();
  for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);
  EXPECT_EQ(e.device().width(), 1280);
  EXPECT_FALSE(e.device().fullScreen());
  EXPECT_FALSE(e.store().hasKey("Resx"));
}

}  // namespace
