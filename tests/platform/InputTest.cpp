// SDL events into engine::Input: key names, pointer coordinates, fingers, the game
// controller and the emulated tilt.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "platform/sdl/sdl_input.h"
#include "virtual_pad.h"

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

// SDL's virtual pad, opened, counting the rumbles sent to it.
struct VirtualPad {
  static inline int rumbles = 0;
  static inline Uint16 low = 0, high = 0;
  int index = -1;
  SDL_Joystick* joy = nullptr;
  VirtualPad() {
    // SDL holds back a pad's events while a window of the program is open and has no
    // focus, as the tests' hidden GL window is when other tests made it first.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    rumbles = 0;
    attach();
  }
  ~VirtualPad() {
    detach();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void attach() {
    index = attachVirtualPad([](void*, Uint16 lo, Uint16 hi) {
      ++rumbles;
      low = lo;
      high = hi;
      return 0;
    });
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL maps its virtual pad as a game controller";
    joy = SDL_JoystickOpen(index);
  }
  void detach() {
    if (joy) SDL_JoystickClose(joy);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    joy = nullptr;
    index = -1;
  }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joy, a, v); }
  // SDL's events since the last pump into the input, as the window's loop hands them.
  static void pump(InputRig& r) {
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) r.in.handle(ev);
  }
};

TEST(SdlInputTest, AControllersButtonsAreItsOwnKeysAndItsAxesInProportion) {
  InputRig r;
  VirtualPad pad;
  VirtualPad::pump(r);
  ASSERT_EQ(r.in.padCount(), 1);
  EXPECT_EQ(r.e.input().pads(), 1);
  struct Button {
    SDL_GameControllerButton button;
    const char* key;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, "pad a"},
                 {SDL_CONTROLLER_BUTTON_B, "pad b"},
                 {SDL_CONTROLLER_BUTTON_X, "pad x"},
                 {SDL_CONTROLLER_BUTTON_Y, "pad y"},
                 {SDL_CONTROLLER_BUTTON_START, "pad start"},
                 {SDL_CONTROLLER_BUTTON_BACK, "pad back"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad leftshoulder"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad rightshoulder"},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad dpleft"}};
  for (const Button& b : buttons) {
    pad.button(b.button, true);
    VirtualPad::pump(r);
    EXPECT_TRUE(r.e.input().keyDown(b.key)) << b.key;
    r.nextFrame();
    pad.button(b.button, false);
    VirtualPad::pump(r);
    EXPECT_TRUE(r.e.input().keyUp(b.key)) << b.key;
    EXPECT_FALSE(r.e.input().key("escape")) << "a pad button is not a keyboard key";
    r.nextFrame();
  }
  const float half = (0.5f - SdlInput::kStickDeadZone) / (1.f - SdlInput::kStickDeadZone);
  struct Axis {
    SDL_GameControllerAxis axis;
    int16_t value;
    const char* name;
    float reads;
  } axes[] = {{SDL_CONTROLLER_AXIS_LEFTX, 3000, "leftx", 0.f},  // inside the dead zone
              {SDL_CONTROLLER_AXIS_LEFTX, -32768, "leftx", -1.f},
              {SDL_CONTROLLER_AXIS_LEFTX, 16384, "leftx", half},
              {SDL_CONTROLLER_AXIS_RIGHTX, -16384, "rightx", -half},
              {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "righttrigger", 1.f},
              // The virtual pad's triggers run over the whole axis, SDL halves them.
              {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "lefttrigger", half},
              {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768, "lefttrigger", 0.f}};
  for (const Axis& a : axes) {
    pad.axis(a.axis, a.value);
    VirtualPad::pump(r);
    EXPECT_NEAR(r.e.input().padAxis(a.name), a.reads, 1e-3f) << a.name << " " << a.value;
  }
}

TEST(SdlInputTest, AControllerPluggedInOrPulledMidDriveIsTakenOrLetGo) {
  InputRig r;
  VirtualPad pad;
  VirtualPad::pump(r);
  ASSERT_EQ(r.in.padCount(), 1);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  VirtualPad::pump(r);
  r.key(SDLK_w, true);
  ASSERT_TRUE(r.e.input().key("pad a"));
  r.nextFrame();
  pad.detach();  // pulled out with the button and the trigger held
  VirtualPad::pump(r);
  EXPECT_EQ(r.in.padCount(), 0);
  EXPECT_EQ(r.e.input().pads(), 0);
  EXPECT_TRUE(r.e.input().keyUp("pad a"));
  EXPECT_FALSE(r.e.input().key("pad a"));
  EXPECT_EQ(r.e.input().padAxis("righttrigger"), 0.f);
  EXPECT_TRUE(r.e.input().key("w")) << "the keyboard plays on";
  r.nextFrame();
  pad.attach();  // and back in
  VirtualPad::pump(r);
  EXPECT_EQ(r.in.padCount(), 1);
  pad.button(SDL_CONTROLLER_BUTTON_X, true);
  VirtualPad::pump(r);
  EXPECT_TRUE(r.e.input().keyDown("pad x"));
}

TEST(SdlInputTest, ARumbleAskedForIsPlayedOnThePadAfterTheFrame) {
  InputRig r;
  r.e.input().rumble({1.f, 0.5f, 0.4});
  r.nextFrame();  // no pad yet: the request is dropped, not kept for later
  VirtualPad pad;
  VirtualPad::pump(r);
  r.nextFrame();
  EXPECT_EQ(VirtualPad::rumbles, 0);
  r.e.input().rumble({1.f, 0.5f, 0.4});
  r.nextFrame();
  EXPECT_EQ(VirtualPad::rumbles, 1);
  EXPECT_EQ(VirtualPad::low, 65535);
  EXPECT_NEAR(VirtualPad::high, 32767, 1);
  r.nextFrame();
  EXPECT_EQ(VirtualPad::rumbles, 1) << "played once";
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
