// Every text of the garage and the HUD, in every panel a player can open, at the window's
// usual size and at a small one: each line fits its box, and no box runs under a
// neighbour (another text or a button beside it on the same panel). The buttons that say
// it with a picture carry their icon.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadEngine.h"
#include "game/menu/MenuEngine.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/SleepwithAlpha.h"

namespace {

// Opens the real scenes at each window size, brings up one panel or state, lets frames pass, and
// measures what is then on show. Layout owns the engine for one such run, and its faults() walks
// the shown texts and returns a readable line per problem, so a test passes on an empty list. The
// garage and HUD tests drive it from tables of states. The city sign test adds its own comparison
// with the rest of the canvas, and the icon test checks sprites and placement without faults().
struct Screen {
  int w, h;
};
// The icon test uses only the first entry, so the order matters.
const Screen kScreens[] = {{1280, 720}, {800, 600}};

// A plain struct and not a gtest fixture, because the tests build a new one inside their loops,
// each with its own size.
struct Layout {
  engine::Engine e;

  explicit Layout(Screen s) {
    engine::Log::setConsole(false);
    game::registerSettingsDefaults(e);
    game::registerScenes(e);
    // The size is set before open() loads a scene, so the scene starts out at it.
    e.device().setResolution(s.w, s.h, false);
  }
  ~Layout() { engine::Log::reset(); }

  void open(const char* scene) {
    e.scenes().load(scene);
    frames(90);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame(1.0 / 60);
  }

  static bool shown(const engine::UiText& t) {
    // A text faded out completely (alpha 0) is skipped; one that is only partly faded still
    // counts.
    return t.object().activeInHierarchy() && t.enabled() && !t.text.empty() && t.drawColor().w > 0.f;
  }
  static bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    const float eps = 0.5f;  // touching edges are fine
    // Overlaps of up to half a pixel are let through on either axis.
    return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps && b.min.y < a.max.y - eps;
  }
  static std::string describe(const engine::SceneObject& o) {
    std::string path = o.name();
    // Walks up to the root and puts each parent in front, giving a path such as
    // "Canvas/PauseMenu/Options".
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
  }

  // What a player would see wrong: lines wider than their box, boxes over neighbours and
  // boxes reaching past the screen.
  std::vector<std::string> faults() {
    std::vector<std::string> found;
    std::vector<engine::UiText*> texts;
    e.forEachObject([&](engine::SceneObject& o) {
      if (auto* t = o.get<engine::UiText>(); t && shown(*t)) texts.push_back(t);
      return true;
    });
    for (engine::UiText* t : texts) {
      const float width = t->object().get<engine::UiRect>()->rectSize().x;
      std::istringstream lines(t->text);
      for (std::string line; std::getline(lines, line);)
        if (engine::uiTextWidth(line, t->fontSize) > width + 1.f)
          found.push_back(describe(t->object()) + " \"" + line + "\" is wider than its box");
      engine::SceneObject* parent = t->object().parent();
      const engine::ScreenRect box = t->screenRect();
      const engine::vec2 screen(static_cast<float>(e.device().width()), static_cast<float>(e.device().height()));
      if (box.min.x < -1.f || box.min.y < -1.f || box.max.x > screen.x + 1.f || box.max.y > screen.y + 1.f)
        found.push_back(describe(t->object()) + " \"" + t->text + "\" is cut off by the screen's edge");
      // A text without a parent has no siblings to compare with, so the loop is skipped.
      for (size_t i = 0; parent && i < parent->childCount(); ++i) {
        engine::SceneObject* n = parent->child(i);
        if (n == &t->object() || !n->activeInHierarchy()) continue;
        const auto* other = n->get<engine::UiText>();
        // A button's own label is its child and not its sibling, so it is never reported for lying
        // on its button.
        const bool neighbour = (other && shown(*other)) || n->get<engine::UiButton>();
        // Two shown texts that overlap are reported twice, once from each side.
        if (neighbour && overlap(box, engine::uiLayoutOf(*n).bounds()))
          found.push_back(describe(t->object()) + " runs under " + n->name());
      }
    }
    return found;
  }
};

struct State {
  const char* what;
  std::function<void(Layout&)> show;  // from the scene as it opens
};

TEST(TextLayout, NoGarageTextRunsOutOfItsBoxOrUnderANeighbour) {
  // The states are set up before any Layout exists, so the menu is looked up afresh in whichever
  // Layout is passed in.
  auto menu = [](Layout& l) -> game::MenuEngine& { return *l.e.findFirst<game::MenuEngine>(); };
  const State states[] = {
      {"first run, privacy notice", [](Layout&) {}},
      {"every car of the roster",
       [&](Layout& l) {
         menu(l).ClosePrivacy();
         l.frames(5);
       }},
      {"shop", [&](Layout& l) { menu(l).ShopToggle(); }},
      {"city selection", [&](Layout& l) { menu(l).ToggleCityPanel(); }},
      {"options", [&](Layout& l) { menu(l).ToggleOptions(); }},
      {"buy pop-up and not enough money",
       [&](Layout& l) {
         menu(l).ChangeCar(1);
         menu(l).UnlockPlay();
       }},
  };
  for (Screen s : kScreens)
    for (const State& st : states) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + ": " + st.what);
      // A new engine for each pair of size and state, 12 in all, so no state builds on a panel
      // that another left open.
      Layout l(s);
      l.open("MainMenu");
      // Has to come before st.show(), because the menu lambda dereferences the result without a
      // check.
      ASSERT_NE(l.e.findFirst<game::MenuEngine>(), nullptr);
      st.show(l);
      l.frames(30);
      EXPECT_EQ(l.faults(), std::vector<std::string>{});
      // The label selects these extra steps, so the text here and in the table has to change
      // together.
      if (std::string(st.what) == "every car of the roster") {
        // The name, the prices and the unlock band change with each car.
        const size_t cars = menu(l).Cars.size();
        // Starts at 1 because the check above has already covered the car shown first: a roster of
        // five takes four steps.
        for (size_t i = 1; i < cars; ++i) {
          menu(l).ChangeCar(1);
          l.frames(3);
          EXPECT_EQ(l.faults(), std::vector<std::string>{}) << "car " << i;
        }
      }
      if (std::string(st.what) == "buy pop-up and not enough money") {
        // Relies on the starting money being too little for this car, which the next check
        // confirms.
        menu(l).BuyCar(1);
        l.frames(3);
        EXPECT_TRUE(l.e.find("InsufficientFunds")->activeInHierarchy());
        EXPECT_EQ(l.faults(), std::vector<std::string>{});
      }
    }
}

TEST(TextLayout, NoHudTextRunsOutOfItsBoxOrUnderANeighbour) {
  auto hud = [](Layout& l) -> game::RadioHudControls& { return *l.e.find("Canvas")->get<game::RadioHudControls>(); };
  const State states[] = {
      {"driving", [](Layout&) {}},
      {"side menu open", [&](Layout& l) { hud(l).Toggle(); }},
      {"seat adjustment", [&](Layout& l) { hud(l).SeatModeToggle(); }},
      {"pause menu", [&](Layout& l) { hud(l).pauseToggle(); }},
      {"crash screen", [&](Layout& l) { hud(l).Crashed(); }},
  };
  for (Screen s : kScreens)
    for (const State& st : states) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + ": " + st.what);
      Layout l(s);
      l.open("PlayScene");
      st.show(l);
      // One simulated second for the state to come up before it is measured.
      l.frames(60);
      EXPECT_EQ(l.faults(), std::vector<std::string>{});
    }
}

TEST(TextLayout, TheCityNoticeSignHoldsEveryNameAndStandsClearOfTheHud) {
  // The lane notice comes up with a city's (the road widens at a destination), and the
  // indicators at the corners may be on too: the sign sits apart from all of them.
  for (Screen s : kScreens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Layout l(s);
    l.open("PlayScene");
    // 540 frames, nine simulated seconds on top of the 1.5 that open() runs.
    l.frames(9 * 60);  // the first run's key hint has gone: a city is never reached under it
    engine::SceneObject* canvas = l.e.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // All four are switched on together, so the sign is tested against the fullest screen.
    for (const char* shown : {"Daratl1", "RadarUI", "HazardIcon", "DiamondUI"})
      canvas->findChild(shown)->setActive(true);
    engine::SceneObject* notice = canvas->findChild("UnlockedObj");
    ASSERT_NE(notice, nullptr);
    auto* name = notice->findChild("Rim/Board/unlockedcityname")->get<engine::UiText>();
    ASSERT_NE(name, nullptr);
    const engine::ScreenRect screen{{0.f, 0.f}, {static_cast<float>(s.w), static_cast<float>(s.h)}};
    for (const auto& city : l.e.find("RoadEngine")->get<game::RoadEngine>()->Cities) {
      SCOPED_TRACE(city);
      // The name is written straight into the sign, so every city is tried without driving to it.
      name->text = city;
      // Set again for each city, before the notice is activated and given its second to appear.
      notice->get<game::SleepwithAlpha>()->Active = true;
      notice->setActive(true);
      l.frames(60);  // faded in
      EXPECT_EQ(l.faults(), std::vector<std::string>{});
      const engine::ScreenRect sign = engine::uiLayoutOf(*notice->findChild("Rim")).bounds();
      // The sign is an upright rectangle, so two opposite corners on the screen mean that all of
      // it is.
      EXPECT_TRUE(screen.contains(sign.min) && screen.contains(sign.max));
      for (size_t i = 0; i < canvas->childCount(); ++i) {
        engine::SceneObject* other = canvas->child(i);
        if (other == notice || !other->activeInHierarchy()) continue;
        // Only direct children of the canvas with an image or button of their own are compared; a
        // bare group is passed over along with what it holds.
        if (!other->get<engine::UiImage>() && !other->get<engine::UiButton>()) continue;
        const engine::ScreenRect b = engine::uiLayoutOf(*other).bounds();
        if (b.contains(screen.min) && b.contains(screen.max)) continue;  // a dimmer over everything, not a neighbour
        EXPECT_FALSE(Layout::overlap(sign, b)) << other->name();
      }
    }
  }
}

TEST(TextLayout, ButtonsThatSayItWithAPictureCarryTheirIcon) {
  struct Case {
    const char* scene;
    const char* button;
    const char* icon;
  } cases[] = {
      {"PlayScene", "Canvas/PauseButton", "pause"},
      {"PlayScene", "Canvas/SideMenu/ToggleButton", "menu"},
      {"PlayScene", "Canvas/SideMenu/ToggleItems/RadioButton", "radio"},
      {"PlayScene", "Canvas/SideMenu/ToggleItems/SlidingButtons/Prev", "prev"},
      {"PlayScene", "Canvas/SideMenu/ToggleItems/SlidingButtons/Next", "next"},
      {"PlayScene", "Canvas/SideMenu/ToggleSleepers/CruiseButton", "cruise"},
      {"PlayScene", "Canvas/SideMenu/ToggleSleepers/SeatButton", "seat"},
      {"PlayScene", "Canvas/SideMenu/ToggleSleepers/FreeCamera", "camera"},
      {"PlayScene", "Canvas/FlashButton", "lights"},
      {"MainMenu", "Canvas/GadgetIcons/HazardIcon", "hazard"},
      {"MainMenu", "Canvas/GadgetIcons/LightsIconButton", "lights"},
      {"MainMenu", "Canvas/GadgetIcons/SunRoofIcon", "roof"},
      {"MainMenu", "Canvas/OptionsPanel/Mute", "mute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Layout l(kScreens[0]);
    l.open(c.scene);
    const std::string path = c.button;
    // Splits at the first slash: "Canvas/SideMenu/ToggleButton" gives the root "Canvas" and the
    // child path "SideMenu/ToggleButton".
    engine::SceneObject* root = l.e.find(path.substr(0, path.find('/')), true);
    ASSERT_NE(root, nullptr);
    engine::SceneObject* button = root->findChild(path.substr(path.find('/') + 1));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->get<engine::UiButton>(), nullptr);
    engine::SceneObject* icon = button->findChild("Icon");
    ASSERT_NE(icon, nullptr);
    auto* image = icon->get<engine::UiImage>();
    ASSERT_NE(image, nullptr);
    // Compares the icon that the sprite resolves to, not the sprite's name.
    EXPECT_EQ(engine::uiIconForSprite(image->sprite), engine::uiIcon(c.icon));
    // Inside its button, so a tap on the picture is a tap on the button.
    const engine::ScreenRect b = engine::uiLayoutOf(*button).bounds(), i = engine::uiLayoutOf(*icon).bounds();
    EXPECT_TRUE(b.contains(i.min) && b.contains(i.max));
    EXPECT_FALSE(image->raycastTarget);
  }
}

}  // namespace
