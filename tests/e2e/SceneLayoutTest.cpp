// The assembled scenes as a player sees them: buttons side by side on one panel must not
// cover each other, and icons that follow the car must land on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/cabin/StationData.h"
#include "game/driving/RadioHudControls.h"
#include "game/menu/MenuEngine.h"
#include "game/scenes/GameScenes.h"

namespace {

// Each test gets its own engine: the constructor registers the settings defaults and the scenes,
// and open() loads one scene and runs it for a while so that positions are read only after frames
// have passed. The tests then work the game's own components or press buttons directly, run more
// frames, and look at the result. Geometry is judged through uiLayoutOf(...).bounds(), and
// overlappingSiblings() turns it into a list of names that has to be empty.
struct SceneLayout : ::testing::Test {
  engine::Engine e;

  SceneLayout() {
    engine::Log::setConsole(false);
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
  }
  // The body runs before the member e is destroyed, so the log is already reset while the engine
  // shuts down.
  ~SceneLayout() override { engine::Log::reset(); }

  void open(const char* scene) {
    e.scenes().load(scene);
    // 90 frames of 1/60 s make 1.5 simulated seconds.
    for (int i = 0; i < 90; ++i) e.runFrame(1.0 / 60);
  }

  static bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    const float eps = 0.5f;  // touching edges are fine
    // Both axes have to intersect by more than eps. If a ends at x = 100, a box starting at 99.6
    // is clear of it (99.6 < 99.5 fails), while one starting at 99 overlaps if the other three
    // comparisons hold too.
    return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps && b.min.y < a.max.y - eps;
  }

  // Every pair of shown buttons with the same parent, as "name / name" where they overlap.
  std::vector<std::string> overlappingSiblings() {
    std::vector<std::string> found;
    std::vector<engine::SceneObject*> buttons;
    e.forEachObject([&](engine::SceneObject& o) {
      // Buttons inside a closed panel are left out, so a panel has to be open when this is called
      // for its buttons to count.
      if (o.activeInHierarchy() && o.get<engine::UiButton>()) buttons.push_back(&o);
      return true;
    });
    // Starting j after i visits each pair once and never pairs a button with itself.
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        // A panel may open over buttons that belong to another parent, so only siblings are
        // compared. Two buttons without a parent count as siblings, since both pointers are null.
        if (buttons[i]->parent() != buttons[j]->parent()) continue;
        if (overlap(engine::uiLayoutOf(*buttons[i]).bounds(), engine::uiLayoutOf(*buttons[j]).bounds()))
          found.push_back(buttons[i]->name() + " / " + buttons[j]->name());
      }
    return found;
  }
};

TEST_F(SceneLayout, GarageButtonsAndEveryPanelsButtonsStandApart) {
  open("MainMenu");
  EXPECT_EQ(overlappingSiblings(), std::vector<std::string>{}) << "garage";
  auto* menu = e.findFirst<game::MenuEngine>();
  ASSERT_NE(menu, nullptr);
  for (const char* panel : {"ShopMenu", "CityPanel", "Options"}) {
    SCOPED_TRACE(panel);
    // The std::string makes this a comparison of contents; two const char pointers would be
    // compared by address.
    if (std::string(panel) == "ShopMenu") menu->ShopToggle();
    if (std::string(panel) == "CityPanel") menu->ToggleCityPanel();
    if (std::string(panel) == "Options") menu->ToggleOptions();
    for (int i = 0; i < 30; ++i) e.runFrame(1.0 / 60);
    EXPECT_EQ(overlappingSiblings(), std::vector<std::string>{});
    // The second call of the same toggle closes the panel again, so the next one is not judged
    // with this one still open.
    if (std::string(panel) == "ShopMenu") menu->ShopToggle();
    if (std::string(panel) == "CityPanel") menu->ToggleCityPanel();
    if (std::string(panel) == "Options") menu->ToggleOptions();
  }
}

TEST_F(SceneLayout, TheGadgetIconSitsOnTheScreenOverTheCar) {
  open("MainMenu");
  const engine::SceneObject* icon = e.find("HazardIcon");
  ASSERT_NE(icon, nullptr);  // the first car has hazard flashers
  const engine::vec2 c = engine::uiLayoutOf(*icon).bounds().center();
  const float w = static_cast<float>(e.device().width()), h = static_cast<float>(e.device().height());
  // Only the icon's centre is tested, against the inner 80 percent of each axis: on a screen 1000
  // wide it has to lie between 100 and 900.
  EXPECT_GT(c.x, 0.1f * w);
  EXPECT_LT(c.x, 0.9f * w);
  EXPECT_GT(c.y, 0.1f * h);
  EXPECT_LT(c.y, 0.9f * h);
}

TEST_F(SceneLayout, PlaySceneButtonsStandApartAndStayOnScreenWithTheSideMenuOpen) {
  open("PlayScene");
  EXPECT_EQ(overlappingSiblings(), std::vector<std::string>{});
  auto* hud = e.find("Canvas")->get<game::RadioHudControls>();
  ASSERT_NE(hud, nullptr);
  hud->Toggle();  // the side menu opens, its button turns
  // Two simulated seconds pass before the opened menu is measured.
  for (int i = 0; i < 120; ++i) e.runFrame(1.0 / 60);
  EXPECT_EQ(overlappingSiblings(), std::vector<std::string>{});
  const float w = static_cast<float>(e.device().width()), h = static_cast<float>(e.device().height());
  e.forEachObject([&](engine::SceneObject& o) {
    if (o.activeInHierarchy() && o.get<engine::UiButton>()) {
      const engine::vec2 c = engine::uiLayoutOf(o).bounds().center();
      // The centre decides, so a button partly past the edge still passes. EXPECT also lets the
      // walk go on and name each button that is off.
      EXPECT_TRUE(c.x > 0.f && c.x < w && c.y > 0.f && c.y < h) << o.name() << " is off the screen";
    }
    return true;
  });
}

}  // namespace

namespace {

TEST_F(SceneLayout, TheGarageOpensTheStationListAndItsTicksChooseStations) {
  open("MainMenu");
  auto* menu = e.findFirst<game::MenuEngine>();
  ASSERT_NE(menu, nullptr);
  menu->ToggleOptions();
  e.runFrame(1.0 / 60);
  engine::SceneObject* open = e.find("OptionsPanel")->findChild("Stations");
  ASSERT_NE(open, nullptr);
  open->get<engine::UiButton>()->press();
  for (int i = 0; i < 60; ++i) e.runFrame(1.0 / 60);

  engine::SceneObject* list = e.find("RadioStations");
  ASSERT_NE(list, nullptr);
  engine::SceneObject* rows = list->findChild("View/Rows");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->childCount(), game::stationsFromSettings(e.settings()).size());
  // The equality above would also hold for two empty lists; this bound rules that out.
  EXPECT_GT(rows->childCount(), 20u);
  EXPECT_EQ(overlappingSiblings(), std::vector<std::string>{});

  // The first row's tick turns station 0 off and on again.
  auto* tick = rows->child(0)->findChild("Toggle")->get<engine::UiToggle>();
  ASSERT_NE(tick, nullptr);
  // The key's presence is read first, so the check works whichever way station 0 starts out: one
  // flip has to change it.
  const bool before = e.store().hasKey("Radio0");
  tick->setIsOn(!tick->isOn());
  EXPECT_NE(e.store().hasKey("Radio0"), before);

  list->findChild("Done")->get<engine::UiButton>()->press();
  e.runFrame(1.0 / 60);
  // activeSelf() reads the list's own flag, so a hidden parent could not make this pass.
  EXPECT_FALSE(list->activeSelf());
  EXPECT_EQ(e.find("OptionsPanel")->transform().localPosition(), engine::vec3(0.f));
}

}  // namespace

namespace {

TEST_F(SceneLayout, TheShopsRewardButtonsGrantWhatTheySay) {
  open("MainMenu");
  auto* menu = e.findFirst<game::MenuEngine>();
  ASSERT_NE(menu, nullptr);
  menu->ShopToggle();
  e.runFrame(1.0 / 60);
  struct Case {
    const char* button;
    const char* grows;
    const char* stays;
  } cases[] = {{"VideoDiamond", "Dias", "Budget"}, {"VideoBudget", "Budget", "Dias"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    engine::SceneObject* b = e.find(c.button, true);
    ASSERT_NE(b, nullptr);
    b->parent()->setActive(true);  // a reward hides the group until the next video is ready
    // Both balances are read just before the press, so the second case is measured from what the
    // first one left behind.
    const int grows = e.store().getInt(c.grows), stays = e.store().getInt(c.stays);
    b->get<engine::UiButton>()->press();
    EXPECT_EQ(e.store().getInt(c.grows), grows + 1);
    EXPECT_EQ(e.store().getInt(c.stays), stays);
  }
}

}  // namespace
