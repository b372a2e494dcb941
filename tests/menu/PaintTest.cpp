/*
 * Follows a paint colour from a tap on a swatch to the car's material and the store, and from the
 * store to the material used in play. The fixture shares one material pointer with the swatch, so
 * a repaint shows up in carPaint. A tap is one frame of pressing and one of releasing at a screen
 * point. Painting is held back while the orbit camera's Work flag is off, while the menu's cover
 * is up, or when a shield stands in front of the swatch.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/menu/ColorChanger.h"
#include "game/menu/Colorcanceler.h"
#include "game/menu/MenuEngine.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/colorloader.h"

namespace {

constexpr double kDt = 1.0 / 60;
const engine::vec4 kAuthored{0.8f, 0.1f, 0.1f, 1.f};
const engine::vec4 kGreen{0.f, 1.f, 0.f, 1.f};

// A camera looking down +Z at a swatch in the middle of the screen.
class Paint : public ::testing::Test {
 protected:
  engine::Engine e;
  game::MenuEngine* menu = nullptr;
  game::OrbitCamera* orbit = nullptr;
  std::shared_ptr<engine::Material> carPaint = engine::Material::make("CarMenu", kAuthored);

  Paint() {
    auto& camObj = e.create("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0.f, 0.f, -10.f});
    camObj.add<engine::Camera>();

    auto& menuObj = e.create("MenuEngine");
    menu = &menuObj.add<game::MenuEngine>();
    orbit = &e.create("Orbit").add<game::OrbitCamera>();
    // The swatch is handed only the menu; the camera whose Work flag stops painting is linked to
    // it here.
    menu->corb = orbit;

    auto& swatch = e.create("Swatch");
    swatch.add<engine::Collider>();
    swatch.add<engine::MeshRenderer>(nullptr, engine::Material::make("Green", kGreen));
    auto& changer = swatch.add<game::ColorChanger>();
    changer.Araba = carPaint;
    changer.myengine = menu;
    e.runFrame(kDt);
  }

  void press(engine::vec2 at) {
    e.input().beginFrame();
    // The pointer moves before the button goes down, so the press counts at the new point and not
    // at the previous one.
    e.input().mouseMove(at);
    e.input().mouseButton(true);
    e.runFrame(kDt);
  }
  void release(engine::vec2 at) {
    e.input().beginFrame();
    e.input().mouseMove(at);
    e.input().mouseButton(false);
    e.runFrame(kDt);
  }
  void tap(engine::vec2 at) {
    press(at);
    release(at);
  }
  static constexpr engine::vec2 kCentre{640.f, 360.f};
  static constexpr engine::vec2 kCorner{10.f, 10.f};
};

TEST_F(Paint, SwatchTapPaintsTheCarAndStoresTheColour) {
  tap(kCentre);
  EXPECT_EQ(carPaint->mainColor, kGreen);
  EXPECT_EQ(e.store().getColor("carcol"), kGreen);
}

TEST_F(Paint, PressMustBeginOnTheSwatchButMayEndAnywhere) {
  press(kCorner);
  release(kCentre);
  EXPECT_EQ(carPaint->mainColor, kAuthored);

  press(kCentre);
  release(kCorner);
  EXPECT_EQ(carPaint->mainColor, kGreen);
}

TEST_F(Paint, OpenPanelFreezesPainting) {
  orbit->Work = false;
  tap(kCentre);
  EXPECT_EQ(carPaint->mainColor, kAuthored);
  // A blocked tap has to leave the store alone too, or the play scene would show a colour the menu
  // never did.
  EXPECT_EQ(e.store().getColor("carcol"), engine::vec4(0.f, 0.f, 0.f, 1.f));  // the first run's black
}

TEST_F(Paint, InterfaceTapCoversTheSwatchForHalfASecond) {
  menu->PaintCovering();
  tap(kCentre);
  EXPECT_EQ(carPaint->mainColor, kAuthored);
  // The blocked tap took two frames, so 38 frames, about 0.63 s, have passed since the cover went
  // up.
  for (int i = 0; i < 36; ++i) e.runFrame(kDt);  // 0.6 s
  tap(kCentre);
  EXPECT_EQ(carPaint->mainColor, kGreen);
}

TEST_F(Paint, ShieldInFrontRaisesTheCover) {
  auto& shieldObj = e.create("Shield");
  // The camera is at z -10 and the swatch at 0, so the shield is met first, 8 units out instead of
  // 10.
  shieldObj.transform().setPosition({0.f, 0.f, -2.f});
  shieldObj.add<engine::Collider>().size = {4.f, 4.f, 0.2f};
  shieldObj.add<game::Colorcanceler>().myengine = menu;
  e.runFrame(kDt);

  tap(kCentre);
  EXPECT_TRUE(menu->paintcover);
  EXPECT_EQ(carPaint->mainColor, kAuthored);
}

TEST(PlayScenePaint, LoaderPaintsThePlayCarWithTheStoredColour) {
  struct Case {
    bool stored;
    engine::vec4 expected;
  };
  // A missing colour reads as transparent black; the menu's first run stores opaque black.
  for (Case c : {Case{true, {0.1f, 0.2f, 0.3f, 1.f}}, Case{false, {0.f, 0.f, 0.f, 0.f}}}) {
    engine::Engine e;
    // Without the key the loader still paints: the authored colour gives way to transparent black.
    if (c.stored) e.store().setColor("carcol", c.expected);
    auto paint = engine::Material::make("CarGame", kAuthored);
    e.create("Car").add<game::colorloader>().InCarColor = paint;
    e.runFrame(kDt);
    EXPECT_EQ(paint->mainColor, c.expected);
  }
}

}  // namespace
