/*
 * Builds the menu's object graph in the fixture's constructor without running a frame, so a test
 * can still change the store or the objects before time moves. Tests then call the menu directly
 * or step it with frame(), and read the outcome through the small text helpers. The engine owns
 * the objects and components; the fixture and the menu only point at them, so those pointers are
 * good only while the objects exist.
 */
#pragma once
// A small garage built in code: nine cars (6, 7 and 8 are the special ones, 5 the follow
// car), the menu's texts, panels, arrows, icons and camera, wired into a MenuEngine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/menu/HazardControls.h"
#include "game/menu/MenuBar.h"
#include "game/menu/MenuCar.h"
#include "game/menu/MenuEngine.h"
#include "game/menu/MenuSettings.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/PickColor.h"
#include "game/menu/Targetter.h"
#include "game/menu/playservicemenu.h"

namespace menu_test {

// Stands in for a car's hazard controller.
class FakeHazards : public game::HazardControls {
 public:
  // Counts calls, so a test can tell two toggles from none even though Work ends up the same.
  int flashToggles = 0;
  bool lightsUp = false;
  void ToggleFlashes() override {
    ++flashToggles;
    Work = !Work;
  }
  void ToggleLights() override { lightsUp = !lightsUp; }
  bool HeadlightsUp() const override { return lightsUp; }
};

// Each test gets its own engine, store and garage, since gtest constructs the fixture anew for
// every test.
class Garage : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  engine::Engine e;
  // Bound to the engine's store, so it must stay declared after e: members are initialised in
  // declaration order.
  engine::Store& s = e.store();
  game::MenuEngine* menu = nullptr;
  game::playservicemenu* hooks = nullptr;
  game::OrbitCamera* cam = nullptr;
  std::vector<engine::SceneObject*> cars;
  FakeHazards* car1Hazards = nullptr;
  engine::UiImage* specialCheck = nullptr;

  Garage() {
    game::registerMenuSettings(e.settings());
    for (const char* name : {"Splash", "MainMenu", "Loading", "PlayScene"}) e.scenes().add(name, nullptr);

    // The camera starts first, so the garage's first view is not reset by it.
    auto& look = e.create("LookAt");
    auto& camObj = e.create("GarageCamera");
    camObj.transform().setPosition({0.f, 1.f, -5.f});
    cam = &camObj.add<game::OrbitCamera>();
    cam->TargetLookAt = &look;

    auto& menuObj = e.create("MenuEngine");
    hooks = &menuObj.add<game::playservicemenu>();
    menu = &menuObj.add<game::MenuEngine>();
    menu->corb = cam;

    for (int i = 0; i < 9; ++i) {
      auto& car = e.create("CarModel" + std::to_string(i));
      auto& data = car.add<game::MenuCar>();
      data.Name = "CAR " + std::to_string(i);
      // Price and diamonds grow with the index, so a wrong car shows up as a wrong number: car 3
      // costs 3000 or 30 diamonds. Car 5 has price 0 but still 50 diamonds.
      data.Price = i == 5 ? 0 : 1000 * i;
      data.diamondprice = 10 * i;
      data.TS = 0.1f * static_cast<float>(i);
      data.Acc = 0.05f * static_cast<float>(i);
      cars.push_back(&car);
      menu->Cars.push_back(&car);
    }
    // Only car 1 gets hazard and lights anchors and only car 3 a sunroof anchor, which leaves the
    // other cars as examples with no gadgets.
    cars[1]->createChild("HazarIconPoint");
    car1Hazards = &cars[1]->add<FakeHazards>();
    cars[1]->createChild("LightsIcon");
    cars[3]->createChild("SunRoofPoint");

    menu->CarNameUI = text("CarName");
    menu->CarPriceUI = text("CarPrice");
    menu->carDiaPriceUI = text("CarDiaPrice");
    menu->PlayerBudgetUI = text("Budget");
    menu->PlayerDiaUI = text("Dias");
    menu->raceunlocktext = text("RaceUnlock");
    menu->PlayUnlock = &e.create("PlayUnlock").add<engine::UiImage>();
    menu->playtexture = "play";
    menu->unlocktexture = "lock";
    menu->UnlockBand = &panel("UnlockBand", false);
    menu->UnlockMsg = text("UnlockMsg");
    // These four texts begin with a label, while the other texts begin empty.
    menu->dangerpass = text("DangerPass", "DANGEROUS PASS");
    menu->pointearned = text("PointEarned", "POINTS");
    menu->radiolisten = text("RadioListen", "RADIO");
    menu->driven = text("Driven", "DRIVEN");
    menu->buypop = &panel("BuyPop", false);
    menu->ptspricebuy = text("PtsPriceBuy");
    menu->diapricebuy = text("DiaPriceBuy");
    menu->insfunds = &panel("InsFunds", false);
    menu->ContinueButton = &e.create("Continue").add<engine::UiButton>();
    menu->DrivenKm = text("DrivenKm");
    menu->Options = &panel("OptionsPanel", false);
    menu->CityPanel = &panel("CityPanel", false);
    menu->ShopMenu = &panel("Shop", false);
    // Named like the persisting holder but hidden, as the scene has it.
    menu->Ad = &panel("AdObj", false);
    // These three start shown, unlike the panels above, so finding one hidden later means
    // something hid it.
    menu->PrivacyOb = &panel("Privacy", true);
    menu->InstaFollower = &panel("InstaFollower", true);
    menu->hazarders = &panel("Hazarders", true);
    menu->hazar = icon("HazardIcon");
    menu->ligh = icon("LightsIconUi");
    menu->sunr = icon("SunroofIcon");
    menu->TS = &e.create("TSBar").add<game::MenuBar>();
    menu->Ac = &e.create("AcBar").add<game::MenuBar>();
    menu->LButton = &e.create("Left").add<engine::UiButton>();
    menu->RButton = &e.create("Right").add<engine::UiButton>();
    menu->leftarrow = &e.create("LeftHighlight").add<game::PickColor>();
    menu->rightArrow = &e.create("RightHighlight").add<game::PickColor>();
    // Two separate materials with the same starting colour, so a test can tell whether a repaint
    // reached one or both.
    menu->CarMenu = engine::Material::make("CarMenu", {0.8f, 0.1f, 0.1f, 1.f});
    menu->CarGame = engine::Material::make("CarGame", {0.8f, 0.1f, 0.1f, 1.f});
    // Matches the car given price 0 above; the two must change together.
    menu->instacarid = 5;
    // The menu is handed no pointer to this image; the fixture keeps one for the tests.
    specialCheck = &e.create("SpecialCheck").add<engine::UiImage>();
  }

  engine::UiText* text(const std::string& name, const std::string& label = "") {
    auto& t = e.create(name).add<engine::UiText>();
    t.text = label;
    return &t;
  }
  engine::SceneObject& panel(const std::string& name, bool shown) {
    auto& o = e.create(name);
    o.setActive(shown);
    return o;
  }
  game::Targetter* icon(const std::string& name) {
    auto& o = e.create(name);
    o.add<engine::UiButton>();
    return &o.add<game::Targetter>();
  }

  // Steps in fixed sixtieths of a second, so frame(60) is one second of engine time.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) e.runFrame(kDt);
  }
  // Stored state of a player who has played before.
  void returningPlayer() {
    // Writes only the store and runs no frame. Car 0 is the only car it marks, and no budget or
    // diamonds are set, so a test adds those itself.
    s.setInt("Car0", 1);
    s.setInt("Colored", 1);
    s.setInt("Resx", 1280);
    s.setInt("Resy", 720);
  }
  std::string shownText(const engine::Ref<engine::UiText>& t) const { return t ? t->text : "<none>"; }
  std::string mainButton() const { return shownText(menu->raceunlocktext); }
  std::string band() const { return shownText(menu->UnlockMsg); }
  // Reads the band's own flag and ignores whether a parent is hidden.
  bool bandShown() const { return menu->UnlockBand->activeSelf(); }
  // ChangeCar takes a step, not an index, so the difference is passed: from car 2, showCar(5)
  // steps by +3 and showCar(0) by -2. It is a single call, not one per car in between.
  void showCar(int n) { menu->ChangeCar(n - menu->currentCar); }
};

}  // namespace menu_test
