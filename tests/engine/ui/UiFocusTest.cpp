// Keyboard focus: spatial moves between the buttons that take presses, Return pressing,
// Escape stepping back, and dialogs keeping the focus inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui_test {
namespace {

TEST(UiFocus, AMoveGoesToTheNearestInItsDirectionAndNeverBeside) {
  // From the origin; screen y grows upward.
  const std::vector<vec2> to = {{200.f, 0.f}, {400.f, 10.f},   {150.f, 250.f},
                                {0.f, 120.f}, {-60.f, -130.f}, {-300.f, 20.f}};
  struct Case {
    FocusMove move;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {FocusMove::Right, 0},  // straight ahead beats further ahead and up-right
      {FocusMove::Up, 3},     // directly above beats the nearer-but-sideways (150,250)
      {FocusMove::Down, 4},   // down-left within the cone
      {FocusMove::Left, 5},   // (-60,-130) lies too far below to be a left move
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiFocusSystem::nearestIn(c.move, vec2(0.f), to), c.expected) << static_cast<int>(c.move);
  // Nothing in that direction: the focus stays.
  EXPECT_EQ(UiFocusSystem::nearestIn(FocusMove::Down, vec2(0.f), {{300.f, -10.f}, {0.f, 50.f}}), std::nullopt);
}

// A menu of two rows of three buttons, the middle of the bottom row its main action.
struct Menu : UiScreen {
  std::vector<SceneObject*> buttons;
  std::vector<std::string> pressed;

  Menu() {
    canvasObject->add<UiFocusScope>();
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) {
        const std::string name = std::string(row ? "Top" : "Bottom") + std::to_string(col);
        SceneObject& b = box(name, vec2(-250.f + 250.f * col, -100.f + 200.f * row), vec2(160.f, 60.f));
        b.add<UiButton>().addListener([this, name] { pressed.push_back(name); });
        buttons.push_back(&b);
      }
    buttons[1]->add<UiMainAction>();
  }
  void key(const char* name) {
    e.input().pressKey(name);
    frame();
    e.input().releaseKey(name);
    frame();
  }
  std::string focusedName() {
    UiSelectable* f = UiFocusSystem::of(e).focused();
    return f ? f->object().name() : "";
  }
};

TEST(UiFocus, ArrowsWalkTheButtonsThatTakePressesAndReturnPressesTheFocusedOne) {
  Menu m;
  m.frame();
  EXPECT_EQ(m.focusedName(), "Bottom1");  // opens on its main action
  struct Step {
    const char* key;
    const char* focused;
  };
  const Step walk[] = {{"right", "Bottom2"}, {"right", "Bottom2"} /* the edge: stays */,
                       {"up", "Top2"},       {"left", "Top1"},
                       {"down", "Bottom1"},  {"left", "Bottom0"}};
  for (const Step& s : walk) {
    m.key(s.key);
    EXPECT_EQ(m.focusedName(), s.focused) << s.key;
  }
  m.key("return");
  m.key("space");  // a pad's A
  EXPECT_EQ(m.pressed, (std::vector<std::string>{"Bottom0", "Bottom0"}));

  // Greyed out, hidden or covered buttons are stepped over.
  m.buttons[1]->get<UiButton>()->setInteractable(false);
  m.buttons[2]->setActive(false);
  m.key("right");
  EXPECT_EQ(m.focusedName(), "Top1");  // over the greyed and the hidden one, up the diagonal
  m.key("down");
  EXPECT_EQ(m.focusedName(), "Bottom0");
  m.buttons[2]->setActive(true);
  m.box("Cover", vec2(250.f, -100.f), vec2(200.f, 100.f));  // an image over Bottom2
  m.key("right");
  EXPECT_EQ(m.focusedName(), "Top1");
  // The focused button greys out: the nearest one that takes presses has the focus.
  m.key("left");
  m.buttons[3]->get<UiButton>()->setInteractable(false);
  m.frame();
  EXPECT_EQ(m.focusedName(), "Bottom0");
  m.pressed.clear();
  m.key("return");
  EXPECT_EQ(m.pressed, (std::vector<std::string>{"Bottom0"}));
}

TEST(UiFocus, AGreyedMainActionLeavesReturnToNothingUntilAnArrowStartsFromIt) {
  Menu m;  // a crash screen whose CONTINUE is greyed: Return must not fall to MENU
  m.buttons[1]->get<UiButton>()->setInteractable(false);
  m.frame();
  EXPECT_EQ(UiFocusSystem::of(m.e).focused(), nullptr);
  m.e.input().pressKey("return");
  m.e.runFrame(1.0 / 60);
  EXPECT_TRUE(m.e.input().keyDown("return"));  // left to the game
  m.e.input().releaseKey("return");
  m.frame();
  EXPECT_TRUE(m.pressed.empty());
  m.key("right");
  EXPECT_EQ(m.focusedName(), "Bottom2");  // from where the main action stands
  m.buttons[1]->get<UiButton>()->setInteractable(true);
  m.frame();
  EXPECT_EQ(m.focusedName(), "Bottom2");  // the player chose: it stays
}

TEST(UiFocus, AnOpenDialogKeepsTheFocusInsideAndEscapeStepsBackToWhereItWas) {
  Menu m;
  SceneObject& dialog = m.box("Dialog", vec2(0.f), vec2(500.f, 300.f));
  SceneObject& ok = m.box(dialog, "Ok", vec2(-100.f, -80.f), vec2(140.f, 50.f));
  ok.add<UiButton>().addListener([&m] { m.pressed.push_back("Ok"); });
  ok.add<UiMainAction>();
  SceneObject& close = m.box(dialog, "Close", vec2(100.f, -80.f), vec2(140.f, 50.f));
  close.add<UiButton>().addListener([&dialog] { dialog.setActive(false); });
  close.add<UiBackAction>();
  UiModal::make(dialog);
  dialog.setActive(false);
  m.frame();
  m.key("left");
  EXPECT_EQ(m.focusedName(), "Bottom0");

  dialog.setActive(true);
  m.frame();
  EXPECT_EQ(m.focusedName(), "Ok");
  // Every way out of the dialog is closed: the buttons behind its backdrop are not reached.
  for (const char* k : {"left", "up", "down", "right", "right", "up", "down"}) {
    m.key(k);
    const std::string f = m.focusedName();
    EXPECT_TRUE(f == "Ok" || f == "Close") << k << " went to " << f;
  }
  EXPECT_EQ(m.focusedName(), "Close");
  m.key("left");
  m.key("return");
  EXPECT_EQ(m.pressed, (std::vector<std::string>{"Ok"}));

  m.key("escape");  // presses the dialog's back button
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_EQ(m.focusedName(), "Bottom0");  // where it was before the dialog
  // The menu itself has no back button: Escape stays the game's (a pause toggle).
  m.e.input().pressKey("escape");
  m.e.runFrame(1.0 / 60);
  EXPECT_TRUE(m.e.input().keyDown("escape"));
  m.e.input().releaseKey("escape");
  m.frame();

  // Opened again, the dialog starts on its main action again.
  m.key("right");
  dialog.setActive(true);
  m.frame();
  EXPECT_EQ(m.focusedName(), "Ok");
}

TEST(UiFocus, WithNoMenuShownTheKeysAreLeftToTheGame) {
  UiScreen s;  // a HUD: a canvas that is not a focus scope
  SceneObject& b = s.box("Pedal", vec2(0.f), vec2(100.f, 100.f));
  int presses = 0;
  b.add<UiButton>().addListener([&presses] { ++presses; });
  s.frame();
  EXPECT_EQ(UiFocusSystem::of(s.e).focused(), nullptr);
  s.e.input().pressKey("left");
  s.e.input().pressKey("return");
  s.e.runFrame(1.0 / 60);
  EXPECT_TRUE(s.e.input().keyDown("left"));  // still there for the steering
  EXPECT_TRUE(s.e.input().keyDown("return"));
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace ui_test
