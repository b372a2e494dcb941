// SDL events into engine::Input: key names, pointer coordinates, fingers, the game
// controller and the emulated tilt.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "platform/sdl/sdl_input.h"

namespace platform_test {
namespace {

using platform::SdlInput;

TEST(KeyNames, AsInputDocumentsThem) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_a, "a"},
               {SDLK_z, "z"},
               {SDLK_0, "0"},
               {SDLK_9, "9"},
               {SDLK_LEFT, "left"},
               {SDLK_RIGHT, "right"},
               {SDLK_UP, "up"},
               {SDLK_DOWN, "down"},
               {SDLK_SPACE, "space"},
               {SDLK_ESCAPE, "escape"},
               {SDLK_AC_BACK, "escape"},
               {SDLK_RETURN, "return"},
               {SDLK_TAB, "tab"},
               {SDLK_BACKSPACE, "backspace"},
               {SDLK_F1, "f1"},
               {SDLK_F12, "f12"},
               {SDLK_LSHIFT, "left shift"},
               {SDLK_COMMA, ","},
               {SDLK_CAPSLOCK, ""}};
  for (const Case& c : cases) EXPECT_EQ(platform::keyName(c.key), c.name) << c.key;
}

struct InputRig {
  engine::Engine e;
  SdlInput in{e};
  InputRig() {
    e.device().setResolution(1280, 720, false);
    in.setWindowSize(640, 360);  // e.g. a HiDPI window: events in half the pixels
  }
  void send(SDL_Event ev) { EXPECT_TRUE(in.handle(ev)); }
  void key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = k;
    ev.key.repeat = repeat ? 1 : 0;
    send(ev);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    send(ev);
  }
  void padButton(uint8_t b, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    ev.cbutton.button = b;
    send(ev);
  }
  void padAxis(uint8_t axis, int16_t v) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.axis = axis;
    ev.caxis.value = v;
    send(ev);
  }
  void nextFrame(float dt = 1.f / 60) {
    in.endEvents(dt);
    e.input().beginFrame();
  }
};

TEST(SdlInputTest, KeysPressAndReleaseAndRepeatsAreNoNewPress) {
  InputRig r;
  r.key(SDLK_f, true);
  EXPECT_TRUE(r.e.input().keyDown("f"));
  r.nextFrame();
  r.key(SDLK_f, true, true);  // auto-repeat
  EXPECT_TRUE(r.e.input().key("f"));
  EXPECT_FALSE(r.e.input().keyDown("f"));
  r.key(SDLK_f, false);
  EXPECT_TRUE(r.e.input().keyUp("f"));
  EXPECT_FALSE(r.e.input().key("f"));
}

TEST(SdlInputTest, TheMouseIsThePointerInDeviceCoordinatesFromTheBottom) {
  InputRig r;
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = 160;
  ev.button.y = 90;  // a quarter in from the left and the top
  r.send(ev);
  EXPECT_TRUE(r.e.input().pointerDown());
  EXPECT_EQ(r.e.input().pointerPosition(), engine::vec2(320.f, 540.f));
  // SDL's mouse copies of touches are left out; touches come on their own.
  SDL_Event copy{};
  copy.type = SDL_MOUSEMOTION;
  copy.motion.which = SDL_TOUCH_MOUSEID;
  copy.motion.x = 600;
  copy.motion.y = 10;
  r.send(copy);
  EXPECT_EQ(r.e.input().pointerPosition(), engine::vec2(320.f, 540.f));
}

TEST(SdlInputTest, FingersAreTouchesWithSmallIdsReusedAfterLifting) {
  InputRig r;
  r.finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
  r.finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
  const auto& t = r.e.input().touches();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[0].position, engine::vec2(320.f, 180.f));
  EXPECT_EQ(t[1].id, 1);
  r.nextFrame();
  r.finger(SDL_FINGERMOTION, 42, 0.75f, 0.5f);
  EXPECT_EQ(r.e.input().touches()[1].phase, engine::TouchPhase::Moved);
  EXPECT_EQ(r.e.input().touches()[1].delta, engine::vec2(320.f, 0.f));
  r.finger(SDL_FINGERUP, 9001, 0.25f, 0.75f);
  r.nextFrame();
  r.finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f);  // takes the freed id 0
  ASSERT_EQ(r.e.input().touches().size(), 2u);
  EXPECT_EQ(r.e.input().touches()[1].id, 0);
  // A finger never seen going down is ignored.
  r.finger(SDL_FINGERUP, 555, 0.1f, 0.1f);
  EXPECT_EQ(r.e.input().touches().size(), 2u);
}

TEST(SdlInputTest, ControllerTriggersAndButtonsAreKeysSharedWithTheKeyboard) {
  InputRig r;
  r.padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
  EXPECT_TRUE(r.e.input().key("up"));
  r.key(SDLK_UP, true);                               // the keyboard holds it too
  r.padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000);  // between the thresholds: still held
  EXPECT_TRUE(r.e.input().key("up"));
  r.padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_TRUE(r.e.input().key("up"));  // the keyboard still holds it
  r.key(SDLK_UP, false);
  EXPECT_FALSE(r.e.input().key("up"));
  r.padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  EXPECT_TRUE(r.e.input().key("down"));
  struct Case {
    uint8_t button;
    const char* key;
  } cases[] = {{SDL_CONTROLLER_BUTTON_START, "escape"},
               {SDL_CONTROLLER_BUTTON_X, "f"},
               {SDL_CONTROLLER_BUTTON_Y, "r"},
               {SDL_CONTROLLER_BUTTON_BACK, "c"},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"}};
  for (const Case& c : cases) {
    r.padButton(c.button, true);
    EXPECT_TRUE(r.e.input().keyDown(c.key)) << c.key;
    r.padButton(c.button, false);
    EXPECT_FALSE(r.e.input().key(c.key)) << c.key;
  }
}

TEST(SdlInputTest, TheStickLeansTheTiltAndLeavesAnotherOneAlone) {
  InputRig r;
  // Nothing leans: a tilt set elsewhere (the input script) stays.
  r.e.input().setAcceleration({0.2f, 0.f, 0.f});
  r.key(SDLK_d, true);  // the game's own controls lean from keys, not the backend
  r.nextFrame();
  EXPECT_FLOAT_EQ(r.e.input().acceleration().x, 0.2f);
  // Past its dead zone, in proportion; full left is full tilt left.
  r.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
  r.nextFrame();
  EXPECT_FLOAT_EQ(r.e.input().acceleration().x, 0.2f);  // inside the dead zone
  r.padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  r.nextFrame();
  EXPECT_FLOAT_EQ(r.e.input().acceleration().x, -SdlInput::kFullTilt);
  r.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
  r.nextFrame();
  EXPECT_NEAR(r.e.input().acceleration().x, SdlInput::kFullTilt * (0.5f - 0.15f) / 0.85f, 1e-4f);
  r.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  r.nextFrame();
  EXPECT_FLOAT_EQ(r.e.input().acceleration().x, 0.f);  // back to the middle
}

TEST(SdlInputTest, TheMouseWheelPinchesWithTwoTouchesBesideTheMouse) {
  InputRig r;
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 320;
  move.motion.y = 180;  // the middle: (640, 360) on the device
  r.send(move);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;  // away from the player: zoom in, fingers spreading
  r.send(wheel);
  r.in.endEvents(1.f / 60);
  const auto& t = r.e.input().touches();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(t[0].position, engine::vec2(640.f - SdlInput::kPinchStart, 360.f));
  EXPECT_EQ(t[1].position, engine::vec2(640.f + SdlInput::kPinchStart, 360.f));
  r.e.input().beginFrame();
  r.in.endEvents(1.f / 60);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].phase, engine::TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[1].position.x - t[0].position.x, 2.f * SdlInput::kPinchStart + 2.f * SdlInput::kPinchStep);
  EXPECT_FLOAT_EQ(t[1].delta.x, SdlInput::kPinchStep);
  r.e.input().beginFrame();
  r.in.endEvents(1.f / 60);  // the wheel stopped
  EXPECT_EQ(t[0].phase, engine::TouchPhase::Ended);
  EXPECT_EQ(t[1].phase, engine::TouchPhase::Ended);
  r.e.input().beginFrame();
  EXPECT_TRUE(t.empty());

  // Over the UI a pinch would press what is there: none then.
  engine::SceneObject& canvas = r.e.create("Canvas");
  canvas.add<engine::UiCanvas>();
  canvas.createChild("cover").add<engine::UiImage>();  // fills the canvas
  r.send(wheel);
  r.in.endEvents(1.f / 60);
  EXPECT_TRUE(r.e.input().touches().empty());
}

TEST(SdlInputTest, LosingFocusLetsGoOfEverything) {
  InputRig r;
  r.key(SDLK_LEFT, true);
  r.finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  r.nextFrame();
  r.in.releaseAll();
  EXPECT_TRUE(r.e.input().keyUp("left"));
  EXPECT_FALSE(r.e.input().key("left"));
  r.nextFrame();
  EXPECT_TRUE(r.e.input().touches().empty());
  // The next press of the same key is a fresh press.
  r.key(SDLK_LEFT, true);
  EXPECT_TRUE(r.e.input().keyDown("left"));
}

}  // namespace
}  // namespace platform_test
