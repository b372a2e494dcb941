// The garage: the car models on a turntable under an orbiting camera, paint swatches, and
// the menu's interface with its panels.
#include "game/scenes/MenuScene.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "game/ads/BannerAd.h"
#include "game/ads/RewardAd.h"
#include "game/cabin/SunroofControl.h"
#include "game/core/ObjectNames.h"
#include "game/menu/CityPanel.h"
#include "game/menu/CityVurgu.h"
#include "game/menu/ColorChanger.h"
#include "game/menu/Colorcanceler.h"
#include "game/menu/MenuBar.h"
#include "game/menu/MenuCar.h"
#include "game/menu/MenuEngine.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/PickColor.h"
#include "game/menu/ResolutionFixer.h"
#include "game/menu/Targetter.h"
#include "game/menu/Turntable.h"
#include "game/menu/playservicemenu.h"
#include "game/scenes/CarSounds.h"
#include "game/scenes/Gadgets.h"
#include "game/scenes/OptionsPanel.h"
#include "game/scenes/Props.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/WorldData.h"

namespace game {

using engine::Material;
using engine::Ref;
using engine::SceneObject;
using engine::TextAlign;
using engine::vec2;
using engine::vec3;
using engine::vec4;
using ui::Place;
namespace meshes = engine::meshes;
namespace style = ui::style;

namespace {

const vec4 kTile(0.2f, 0.2f, 0.24f, 0.9f);  // a city button that cannot be chosen yet
const vec4 kGemButton(0.3f, 0.7f, 0.95f, 0.96f);
const vec4 kMarker(0.05f, 0.07f, 0.1f, 0.78f);  // the gadget markers over the car

// A material that glows by itself (lamps of the stage), whatever the sun does.
std::shared_ptr<Material> glowing(const std::string& name, vec4 color, float strength) {
  auto m = Material::make(name, color);
  m->setColor("_EmissionColor", vec4(vec3(color) * strength, 1.f));
  return m;
}

// The stage: a dark studio with a raised turntable under one key light (which casts the
// car's shadow where the quality allows), a glowing rim round the turntable and light
// panels on the wall behind it. Returns the turntable.
SceneObject& garageStage(engine::Scene& scene) {
  auto& rs = engine::RenderSettings::of(scene.engine());
  rs.fog = true;
  rs.fogColor = vec4(0.07f, 0.08f, 0.1f, 1.f);
  rs.fogStartDistance = 12.f;
  rs.fogEndDistance = 40.f;
  // The stage is a few metres across: the shadow map covers it alone.
  rs.shadowDistance = 16.f;
  rs.ambientSkyColor = vec4(0.55f, 0.58f, 0.66f, 1.f);
  rs.ambientEquatorColor = vec4(0.32f, 0.33f, 0.38f, 1.f);
  rs.ambientGroundColor = vec4(0.16f, 0.16f, 0.18f, 1.f);
  auto sky = Material::make("GarageSky", vec4(0.09f, 0.1f, 0.13f, 1.f));
  sky->setColor("_GroundColor", vec4(0.07f, 0.07f, 0.09f, 1.f));
  sky->setFloat("_CloudCover", 0.f);
  rs.skybox = sky;
  SceneObject& light = scene.create("Light");
  light.transform().setEuler(vec3(55.f, 30.f, 0.f));
  auto& l = light.add<engine::Light>();
  l.type = engine::LightType::Directional;
  l.intensity = 1.25f;
  l.castShadows = true;
  rs.sun = Ref<engine::Light>(l);

  SceneObject& floor = scene.create("Floor");  // the turntable
  floor.add<engine::MeshRenderer>(
      meshes::share(meshes::cylinder(2.5f, 0.12f, vec4(1.f), {.segments = 48, .smooth = true, .caps = true})),
      Material::make("Turntable", vec4(0.17f, 0.18f, 0.2f, 1.f)));
  floor.transform().setLocalPosition(vec3(0.f, -0.06f, 0.f));
  SceneObject& plinth = floor.createChild("Plinth");
  plinth.add<engine::MeshRenderer>(
      meshes::share(meshes::cylinder(2.62f, 0.1f, vec4(1.f), {.segments = 48, .smooth = true, .caps = true})),
      Material::make("Plinth", vec4(0.12f, 0.12f, 0.14f, 1.f)));
  plinth.transform().setLocalPosition(vec3(0.f, -0.06f, 0.f));
  SceneObject& rim = floor.createChild("Rim");
  rim.add<engine::MeshRenderer>(meshes::share(meshes::torus(2.56f, 0.025f, vec4(1.f), 64, 6)),
                                glowing("StageRim", vec4(0.35f, 0.75f, 1.f, 1.f), 1.6f));
  rim.transform().setLocalPosition(vec3(0.f, -0.03f, 0.f));
  // Grip strips round the deck's edge: they show the turntable turning.
  auto stripMat = Material::make("DeckStrip", vec4(0.23f, 0.24f, 0.27f, 1.f));
  auto strip = meshes::share(meshes::box(vec3(0.34f, 0.012f, 0.07f)));
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 22.5f;
    const float rad = glm::radians(a);
    SceneObject& s = floor.createChild("DeckStrip");
    s.transform().setLocalPosition(vec3(std::sin(rad) * 2.15f, 0.062f, std::cos(rad) * 2.15f));
    s.transform().setLocalEuler(vec3(0.f, a + 90.f, 0.f));
    s.add<engine::MeshRenderer>(strip, stripMat);
  }

  SceneObject& ground = scene.create("Ground");
  ground.add<engine::MeshRenderer>(
      meshes::share(meshes::cylinder(30.f, 0.1f, vec4(1.f), {.segments = 48, .smooth = true, .caps = true})),
      Material::make("GarageFloor", vec4(0.11f, 0.115f, 0.13f, 1.f)));
  ground.transform().setLocalPosition(vec3(0.f, -0.2f, 0.f));
  // The studio wall, seen from inside, with a band of light strips round it at waist height.
  SceneObject& wall = scene.create("StudioWall");
  auto wallMat = Material::make("StudioWall", vec4(0.13f, 0.14f, 0.17f, 1.f));
  wallMat->setFloat("_DoubleSided", 1.f);
  wall.add<engine::MeshRenderer>(
      meshes::share(meshes::cylinder(11.f, 9.f, vec4(1.f), {.segments = 32, .smooth = true, .caps = false})), wallMat);
  wall.transform().setLocalPosition(vec3(0.f, 4.3f, 0.f));
  auto panelMat = glowing("StudioLight", vec4(0.75f, 0.8f, 0.9f, 1.f), 0.7f);
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 45.f + 22.5f;
    SceneObject& p = wall.createChild("LightPanel");
    const float rad = glm::radians(a);
    p.transform().setLocalPosition(vec3(std::sin(rad) * 10.8f, -3.5f, std::cos(rad) * 10.8f));
    p.transform().setLocalEuler(vec3(0.f, a, 0.f));
    p.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(6.5f, 0.14f, 0.08f))), panelMat);
  }
  return floor;
}

OrbitCamera& garageCamera(engine::Scene& scene) {
  SceneObject& target = scene.create("CarCenter");
  target.transform().setPosition(vec3(0.f, 0.45f, 0.f));
  SceneObject& camObj = scene.create("Main Camera");
  camObj.setTag("MainCamera");
  auto& cam = camObj.add<engine::Camera>();
  cam.fieldOfView = 50.f;
  cam.farClip = 200.f;
  auto& orbit = camObj.add<OrbitCamera>();
  orbit.TargetLookAt.reset(&target);
  camObj.add<ResolutionFixer>();
  return orbit;
}

// The roster on the turntable, with the anchor points its gadget markers follow.
std::vector<Ref<SceneObject>> garageCars(engine::Scene& scene, const WorldData& w,
                                         const std::shared_ptr<Material>& paint) {
  // The camera orbits at 4.4 m at most, so the garage shows the cars as turntable models
  // a little smaller than life; the whole car stays in view from every side.
  SceneObject& cars = scene.create("Cars");
  cars.transform().setLocalScale(vec3(0.62f));
  // The garage's named views (the front view of the pop-up lights, the roof views) look
  // along the world's axes as the garage camera sees them: the front is toward +X there,
  // while the models are built facing +Z.
  cars.transform().setLocalEuler(vec3(0.f, 90.f, 0.f));
  std::vector<Ref<SceneObject>> carRefs;
  for (size_t i = 0; i < w.cars.size(); ++i) {
    const CarData& c = w.cars[i];
    SceneObject& m =
        cars.addChild(props::carModel("Car " + std::to_string(i), c.size, paint, props::shapeForName(c.name)));
    auto& data = m.add<MenuCar>();
    data.Name = c.name;
    data.Price = c.price;
    data.diamondprice = c.diamondprice;
    data.TS = c.ts;
    data.Acc = c.acc;
    addGadgets(m, c);
    addGadgetAnchors(m, c);
    m.setActive(false);
    carRefs.emplace_back(m);
  }
  return carRefs;
}

// Paint tins on a low shelf behind the turntable: tap one to paint the car.
SceneObject& paintSwatches(engine::Scene& scene, const std::shared_ptr<Material>& paint) {
  const vec4 swatches[] = {{0.9f, 0.9f, 0.92f, 1.f}, {0.05f, 0.05f, 0.06f, 1.f}, {0.75f, 0.08f, 0.08f, 1.f},
                           {0.1f, 0.3f, 0.75f, 1.f}, {0.95f, 0.75f, 0.1f, 1.f},  {0.15f, 0.55f, 0.2f, 1.f}};
  SceneObject& row = scene.create("Swatches");
  auto lidMat = Material::make("TinLid", vec4(0.7f, 0.72f, 0.75f, 1.f));
  for (size_t i = 0; i < std::size(swatches); ++i) {
    SceneObject& s = row.createChild("Swatch " + std::to_string(i));
    const float t = static_cast<float>(i) - 2.5f;  // a row behind the car, across the first view
    s.transform().setPosition(vec3(-2.6f + 0.45f * t, 1.2f, 2.6f + 0.45f * t));
    s.add<engine::MeshRenderer>(
        meshes::share(meshes::cylinder(0.18f, 0.3f, vec4(1.f), {.segments = 16, .smooth = true, .caps = true})),
        Material::make("Swatch", swatches[i]));
    SceneObject& lid = s.createChild("Lid");
    lid.transform().setLocalPosition(vec3(0.f, 0.16f, 0.f));
    lid.add<engine::MeshRenderer>(
        meshes::share(meshes::cylinder(0.185f, 0.025f, vec4(1.f), {.segments = 16, .smooth = true, .caps = true})),
        lidMat);
    s.add<engine::Collider>().size = vec3(0.5f);
    s.add<ColorChanger>().Araba = paint;
  }
  return row;
}

// Money and diamonds at the top right.
void walletPanel(SceneObject& canvas, MenuEngine& menu) {
  auto& wallet = ui::card(canvas, "Wallet", {.anchor = {1.f, 1.f}, .pos = {-20.f, -20.f}, .size = {330.f, 60.f}});
  wallet.raycastTarget = false;
  SceneObject& w = wallet.object();
  // Left to right: "$", the budget, the gem and the diamonds, each in its own room.
  auto at = [](float x, float width) {
    return Place{.anchor = {0.f, 0.5f}, .pos = {x, 0.f}, .size = {width, 50.f}, .pivot = {0.f, 0.5f}};
  };
  const ui::TextLook gold{.size = 28.f, .color = style::kGold, .align = TextAlign::MiddleLeft};
  ui::text(w, "BudgetLabel", at(14.f, 26.f), "$", gold);
  menu.PlayerBudgetUI.reset(&ui::text(w, "Budget", at(44.f, 150.f), "0", gold));
  auto& gem =
      ui::panel(w, "DiaIcon", {.anchor = {0.f, 0.5f}, .pos = {228.f, 0.f}, .size = {20.f, 20.f}, .pivot = vec2(0.5f)},
                style::kGem);
  gem.object().transform().setLocalEuler(vec3(0.f, 0.f, 45.f));
  gem.raycastTarget = false;
  menu.PlayerDiaUI.reset(
      &ui::text(w, "Dias", at(248.f, 72.f), "0", {.size = 28.f, .color = style::kGem, .align = TextAlign::MiddleLeft}));
}

// The car's name, its two rating bars and its prices, on a card at the top left.
void carInfoPanel(SceneObject& canvas, MenuEngine& menu) {
  // The name has the top band up to the wallet to itself (the menu shrinks long names).
  menu.CarNameUI.reset(&ui::text(
      canvas, "CarName", {.anchor = {0.5f, 1.f}, .pos = {0.f, -25.f}, .size = {540.f, 56.f}, .pivot = {0.5f, 1.f}}, "",
      {.size = 44.f, .bold = true}));
  auto& info = ui::card(canvas, "CarInfo", {.anchor = {0.f, 1.f}, .pos = {16.f, -86.f}, .size = {440.f, 290.f}});
  info.raycastTarget = false;
  const ui::TextLook caption{.size = 20.f, .color = style::kLabel, .align = TextAlign::MiddleLeft};
  auto bar = [&](const std::string& name, const std::string& label, float y) -> MenuBar& {
    ui::text(canvas, name + "Label",
             {.anchor = {0.f, 1.f}, .pos = {30.f, y}, .size = {160.f, 30.f}, .pivot = {0.f, 1.f}}, label, caption);
    auto& back =
        ui::panel(canvas, name + "Back",
                  {.anchor = {0.f, 1.f}, .pos = {200.f, y - 8.f}, .size = {220.f, 14.f}, .pivot = {0.f, 1.f}}, kTile);
    back.cornerRadius = 7.f;
    auto& fillImg = ui::panel(back.object(), "Fill",
                              {.anchor = {0.f, 0.5f}, .size = {220.f, 14.f}, .pivot = {0.f, 0.5f}}, style::kGold);
    fillImg.fillMethod = engine::FillMethod::Horizontal;
    fillImg.cornerRadius = 7.f;
    auto& b = fillImg.object().add<MenuBar>();
    b.m.reset(&fillImg);
    return b;
  };
  menu.TS.reset(&bar("TopSpeed", "TOP SPEED", -100.f));
  menu.Ac.reset(&bar("Acceleration", "ACCELERATION", -140.f));
  ui::text(canvas, "PriceLabel",
           {.anchor = {0.f, 1.f}, .pos = {30.f, -180.f}, .size = {160.f, 30.f}, .pivot = {0.f, 1.f}}, "PRICE", caption);
  menu.CarPriceUI.reset(&ui::text(
      canvas, "CarPrice", {.anchor = {0.f, 1.f}, .pos = {200.f, -180.f}, .size = {110.f, 30.f}, .pivot = {0.f, 1.f}},
      "", {.size = 22.f, .color = style::kGold, .align = TextAlign::MiddleLeft}));
  menu.carDiaPriceUI.reset(&ui::text(
      canvas, "CarDiaPrice", {.anchor = {0.f, 1.f}, .pos = {320.f, -180.f}, .size = {110.f, 30.f}, .pivot = {0.f, 1.f}},
      "", {.size = 22.f, .color = style::kGem, .align = TextAlign::MiddleLeft}));
}

// The player's statistics under the car's: each scene text is the label the numbers are
// joined to.
void statisticsPanel(SceneObject& canvas, MenuEngine& menu) {
  const std::pair<const char*, const char*> rows[] = {
      {"dangerpass", "DANGEROUS PASSES"}, {"pointearned", "POINTS"}, {"radiolisten", "RADIO"}, {"driven", "DRIVEN"}};
  std::vector<Ref<engine::UiText>> stats;
  float y = -226.f;
  for (auto& [name, label] : rows) {
    stats.emplace_back(ui::text(canvas, name,
                                {.anchor = {0.f, 1.f}, .pos = {30.f, y}, .size = {410.f, 28.f}, .pivot = {0.f, 1.f}},
                                label, {.size = 18.f, .color = style::kLabel, .align = TextAlign::MiddleLeft}));
    y -= 30.f;
  }
  menu.dangerpass = stats[0];
  menu.pointearned = stats[1];
  menu.radiolisten = stats[2];
  menu.driven = stats[3];
}

void browseArrows(SceneObject& canvas, MenuEngine& menu) {
  auto arrow = [&](const char* name, float x, const char* label, int pick) -> engine::UiButton& {
    auto& b = ui::button(canvas, name, {.pos = {x, -60.f}, .size = {80.f, 100.f}}, label, {.fontSize = 48.f},
                         [&menu, pick] { menu.ChangeCar(pick); });
    auto& h = b.object().add<PickColor>();
    h.ActiveColor = style::kButton;
    h.InactiveColor = vec4(0.2f, 0.2f, 0.22f, 0.5f);
    h.active = true;
    return b;
  };
  auto& left = arrow("LeftArrow", -520.f, "<", -1);
  auto& right = arrow("RightArrow", 520.f, ">", 1);
  menu.LButton.reset(&left);
  menu.RButton.reset(&right);
  menu.leftarrow.reset(left.object().get<PickColor>());
  menu.rightArrow.reset(right.object().get<PickColor>());
}

// RACE / UNLOCK with the band that says how a special car unlocks, and CONTINUE.
void mainButtons(SceneObject& canvas, MenuEngine& menu) {
  // The main button takes its taps through the "SpecialCheck" image.
  auto& main =
      ui::button(canvas, names::SpecialCheck, {.anchor = {0.5f, 0.f}, .pos = {0.f, 40.f}, .size = {300.f, 90.f}},
                 "RACE", {.color = style::kGreen, .fontSize = 40.f}, [&menu] { menu.UnlockPlay(); });
  main.object().add<engine::UiMainAction>();
  menu.PlayUnlock.reset(main.object().get<engine::UiImage>());
  menu.raceunlocktext.reset(main.object().child(0)->get<engine::UiText>());
  // Between GADGETS and MORE GAMES, clear of both.
  auto& band = ui::card(canvas, "UnlockBand", {.anchor = {0.5f, 0.f}, .pos = {0.f, 150.f}, .size = {860.f, 50.f}},
                        vec4(0.6f, 0.1f, 0.1f, 0.92f));
  band.raycastTarget = false;
  menu.UnlockMsg.reset(&ui::text(band.object(), "UnlockMsg", {.size = {840.f, 46.f}}, "", {.size = 20.f}));
  menu.UnlockBand.reset(&band.object());

  auto& cont = ui::button(canvas, "ContinueButton", {.anchor = {0.f, 0.f}, .pos = {30.f, 40.f}, .size = {260.f, 90.f}},
                          "CONTINUE", {.fontSize = 26.f}, [&menu] { menu.continueGame(); });
  cont.object().child(0)->get<engine::UiRect>()->setAnchoredPosition(vec2(0.f, 14.f));
  menu.DrivenKm.reset(&ui::text(cont.object(), "DrivenKm",
                                {.anchor = {0.5f, 0.f}, .pos = {0.f, 8.f}, .size = {240.f, 30.f}, .pivot = {0.5f, 0.f}},
                                "", {.size = 18.f}));
  menu.ContinueButton.reset(&cont);
}

// The column of panel buttons at the bottom right, the social links and GADGETS.
void sideButtons(SceneObject& canvas, MenuEngine& menu) {
  struct Row {
    const char* name;
    const char* label;
    float y;
    std::function<void()> press;
  };
  const Row rows[] = {{"OptionsButton", "OPTIONS", 40.f, [&menu] { menu.ToggleOptions(); }},
                      {"ShopButton", "SHOP", 110.f, [&menu] { menu.ShopToggle(); }},
                      {"MoreGames", "MORE GAMES", 180.f, [&menu] { menu.Market(); }}};
  for (const Row& r : rows)
    ui::button(canvas, r.name, {.anchor = {1.f, 0.f}, .pos = {-30.f, r.y}, .size = {170.f, 60.f}}, r.label, {},
               r.press);
  // Under the follow offer, out of the car name's way.
  ui::button(canvas, "Facebook", {.anchor = {1.f, 1.f}, .pos = {-20.f, -220.f}, .size = {60.f, 60.f}}, "f",
             {.fontSize = 30.f}, [&menu] { menu.facebook(); });
  ui::button(canvas, "Youtube", {.anchor = {1.f, 1.f}, .pos = {-90.f, -220.f}, .size = {60.f, 60.f}}, "YT",
             {.color = style::kRed}, [&menu] { menu.Youtube(); });
  ui::button(canvas, "Hazarders", {.anchor = {0.f, 0.f}, .pos = {30.f, 150.f}, .size = {170.f, 50.f}}, "GADGETS",
             {.fontSize = 20.f}, [&menu] { menu.ToggleHaarders(); });
}

// Round markers with the gadget's icon that follow their anchors on the displayed car.
// Targetter places a marker relative to the canvas centre, so they are anchored there.
void gadgetMarkers(SceneObject& canvas, MenuEngine& menu, SunroofControl* roofControl) {
  SceneObject& markers = ui::fill(canvas, "GadgetIcons");
  auto marker = [&](const char* name, const char* icon) -> Targetter& {
    auto& b = ui::button(markers, name, {.size = {48.f, 48.f}}, "", {.color = kMarker, .icon = icon});
    auto* image = b.object().get<engine::UiImage>();
    image->cornerRadius = 24.f;  // a disc
    image->shadow = 6.f;
    // A thin ring in the stage's rim colour says "tap me" without a label.
    auto& ring = ui::panel(b.object(), "Ring", {.size = {48.f, 48.f}}, vec4(0.35f, 0.75f, 1.f, 0.9f));
    ring.sprite = "ring";
    ring.raycastTarget = false;
    auto& t = b.object().add<Targetter>();
    t.UI_Element.reset(b.object().get<engine::UiRect>());
    b.object().setActive(false);
    return t;
  };
  menu.hazar.reset(&marker("HazardIcon", "hazard"));
  menu.ligh.reset(&marker("LightsIconButton", "lights"));
  menu.sunr.reset(&marker("SunRoofIcon", "roof"));
  if (roofControl) menu.sunr->object().get<engine::UiButton>()->addListener([roofControl] { roofControl->Toggle(); });
  menu.hazarders.reset(&markers);
}

SceneObject& shopPanel(SceneObject& canvas, MenuEngine& menu, RewardAd& reward) {
  auto& shop = ui::card(canvas, "ShopMenu", {.size = {600.f, 360.f}});
  SceneObject& s = shop.object();
  ui::text(s, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -40.f}, .size = {560.f, 50.f}}, "SHOP",
           {.size = 36.f, .bold = true});
  ui::text(s, "Info", {.anchor = {0.5f, 1.f}, .pos = {0.f, -100.f}, .size = {560.f, 40.f}},
           "WATCH A VIDEO FOR A REWARD", {.size = 22.f});
  SceneObject& rewardButtons = ui::rect(s, "RewardButtons", {.pos = {0.f, 10.f}, .size = {520.f, 80.f}});
  // Centred on the quarter points, side by side. Reward kinds: 0 a diamond, 1 a unit of budget.
  ui::button(rewardButtons, "VideoBudget", {.anchor = {0.25f, 0.5f}, .size = {240.f, 70.f}, .pivot = vec2(0.5f)},
             "+1 BUDGET", {.color = style::kGold}, [&reward, &menu] {
               reward.Video(1);
               menu.RewardRequested();
             });
  ui::button(rewardButtons, "VideoDiamond", {.anchor = {0.75f, 0.5f}, .size = {240.f, 70.f}, .pivot = vec2(0.5f)},
             "+1 DIAMOND", {.color = kGemButton}, [&reward, &menu] {
               reward.Video(0);
               menu.RewardRequested();
             });
  reward.ToggleButtons.reset(&rewardButtons);
  menu.shopnote.reset(&ui::text(s, "Note", {.anchor = {0.5f, 0.f}, .pos = {0.f, 105.f}, .size = {540.f, 50.f}}, "",
                                {.size = 17.f, .color = vec4(0.95f, 0.8f, 0.4f, 1.f)}));
  ui::button(s, "Close", {.anchor = {0.5f, 0.f}, .pos = {0.f, 40.f}, .size = {200.f, 60.f}}, "CLOSE",
             {.color = style::kRed}, [&menu] { menu.ShopToggle(); });
  s.setActive(false);
  menu.ShopMenu.reset(&s);
  return s;
}

SceneObject& buyPopup(SceneObject& canvas, MenuEngine& menu) {
  auto& buy = ui::card(canvas, "BuyPop", {.size = {560.f, 320.f}});
  SceneObject& b = buy.object();
  menu.buyname.reset(&ui::text(b, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -40.f}, .size = {520.f, 50.f}},
                               "UNLOCK THIS CAR", {.size = 32.f, .bold = true}));
  auto& byBudget = ui::button(b, "BuyBudget", {.pos = {-130.f, 0.f}, .size = {220.f, 80.f}}, "",
                              {.color = style::kGold, .fontSize = 30.f}, [&menu] { menu.BuyCar(1); });
  menu.ptspricebuy.reset(byBudget.object().child(0)->get<engine::UiText>());
  auto& byDia = ui::button(b, "BuyDiamonds", {.pos = {130.f, 0.f}, .size = {220.f, 80.f}}, "",
                           {.color = kGemButton, .fontSize = 30.f}, [&menu] { menu.BuyCar(0); });
  menu.diapricebuy.reset(byDia.object().child(0)->get<engine::UiText>());
  ui::button(b, "Close", {.anchor = {0.5f, 0.f}, .pos = {0.f, 40.f}, .size = {200.f, 60.f}}, "CLOSE",
             {.color = style::kRed}, [&menu] { menu.CloseBuyPop(); });
  b.setActive(false);
  menu.buypop.reset(&b);
  return b;
}

SceneObject& fundsPopup(SceneObject& canvas, MenuEngine& menu) {
  auto& funds = ui::card(canvas, "InsufficientFunds", {.size = {480.f, 220.f}}, vec4(0.35f, 0.05f, 0.05f, 0.96f));
  SceneObject& f = funds.object();
  ui::text(f, "Text", {.pos = {0.f, 30.f}, .size = {440.f, 60.f}}, "NOT ENOUGH MONEY", {.size = 30.f, .bold = true});
  ui::button(f, "Close", {.anchor = {0.5f, 0.f}, .pos = {0.f, 30.f}, .size = {200.f, 60.f}}, "OK", {},
             [&menu] { menu.CloseInfFund(); });
  f.setActive(false);
  menu.insfunds.reset(&f);
  return f;
}

SceneObject& privacyNotice(SceneObject& canvas, MenuEngine& menu) {
  auto& privacy = ui::card(canvas, "PrivacyNotice", {.size = {640.f, 300.f}});
  SceneObject& p = privacy.object();
  ui::text(p, "Text", {.anchor = {0.5f, 1.f}, .pos = {0.f, -80.f}, .size = {600.f, 100.f}},
           "WE USE ADS TO KEEP THE GAME FREE.\nSEE OUR PRIVACY POLICY.", {.size = 22.f});
  ui::button(p, "Policy", {.anchor = {0.5f, 0.f}, .pos = {-130.f, 40.f}, .size = {220.f, 60.f}}, "PRIVACY POLICY",
             {.fontSize = 20.f}, [&menu] { menu.PrivacyPolicy(); });
  ui::button(p, "Close", {.anchor = {0.5f, 0.f}, .pos = {130.f, 40.f}, .size = {220.f, 60.f}}, "OK",
             {.color = style::kGreen}, [&menu] { menu.ClosePrivacy(); })
      .object()
      .add<engine::UiMainAction>();
  menu.PrivacyOb.reset(&p);
  return p;
}

void followOffer(SceneObject& canvas, MenuEngine& menu) {
  auto& insta = ui::card(canvas, "InstaFollower",
                         {.anchor = {1.f, 1.f}, .pos = {-20.f, -95.f}, .size = {300.f, 110.f}, .pivot = {1.f, 1.f}});
  SceneObject& i = insta.object();
  ui::text(i, "Text", {.anchor = {0.5f, 1.f}, .pos = {0.f, -22.f}, .size = {280.f, 30.f}}, "FOLLOW US, GET A CAR!",
           {.size = 18.f});
  ui::button(i, "Follow", {.anchor = {0.5f, 0.f}, .pos = {-60.f, 12.f}, .size = {140.f, 46.f}}, "FOLLOW",
             {.color = style::kGreen, .fontSize = 18.f}, [&menu] { menu.instagram(); });
  ui::button(i, "Close", {.anchor = {0.5f, 0.f}, .pos = {85.f, 12.f}, .size = {90.f, 46.f}}, "X",
             {.color = style::kRed, .fontSize = 18.f}, [&menu] { menu.CloseInsta(); });
  menu.InstaFollower.reset(&i);
}

// City selection: one button per destination, selectable up to one past the furthest
// reached.
SceneObject& cityPanel(SceneObject& canvas, MenuEngine& menu, const WorldData& w) {
  auto& panel = ui::card(canvas, "CityPanel", {.size = {980.f, 560.f}});
  SceneObject& cp = panel.object();
  auto& cities = cp.add<CityPanel>();
  ui::text(cp, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -35.f}, .size = {900.f, 50.f}}, "CHOOSE YOUR START",
           {.size = 34.f, .bold = true});
  auto& preview =
      ui::panel(cp, "CityImg",
                {.anchor = {1.f, 1.f}, .pos = {-30.f, -90.f}, .size = {300.f, 200.f}, .pivot = {1.f, 1.f}}, vec4(1.f));
  preview.sprite = "city_0";  // a picture from the first frame, never an empty white box
  cities.CityImg.reset(&preview);
  const vec2 tile(185.f, 60.f);
  for (size_t i = 0; i < w.cities.size(); ++i) {
    const int col = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    const std::string label = i == 0 ? "START" : w.cities[i - 1].name;
    auto& b = ui::panel(
        cp, "City " + std::to_string(i),
        {.anchor = {0.f, 1.f}, .pos = {132.5f + 195.f * col, -125.f - 70.f * row}, .size = tile, .pivot = vec2(0.5f)},
        kTile);
    b.cornerRadius = style::kButtonRadius;
    ui::text(b.object(), "Text", {.pos = {0.f, 8.f}, .size = {175.f, 34.f}}, label,
             {.size = engine::uiFitFontSize(label, 170.f, 17.f, 12.f)});
    // What opens a locked start: driving past the city before it (the panel shows or hides it).
    if (i > 0) {
      const std::string lock = "LOCKED: PASS " + label;
      ui::text(b.object(), "Lock",
               {.anchor = {0.5f, 0.f}, .pos = {0.f, 3.f}, .size = {175.f, 18.f}, .pivot = {0.5f, 0.f}}, lock,
               {.size = engine::uiFitFontSize(lock, 170.f, 11.f, 8.f), .color = vec4(0.95f, 0.75f, 0.3f, 1.f)});
    }
    auto& pick = b.object().add<PickColor>();
    pick.ActiveColor = style::kButton;
    pick.InactiveColor = kTile;
    pick.setEnabled(false);
    cities.CityUIs.emplace_back(b.object());
    cities.Cities.push_back("city_" + std::to_string(i));
  }
  // The selection marker lies over a city button (both pivot on their centres, so moving it
  // to a button's position covers that button, and its pulse grows evenly); it starts on
  // the first, where a fresh drive begins.
  const Place first{.anchor = {0.f, 1.f}, .pos = {132.5f, -125.f}, .size = tile, .pivot = vec2(0.5f)};
  auto& marker = ui::panel(cp, "VurguArac", first, vec4(1.f, 0.85f, 0.2f, 0.35f));
  marker.cornerRadius = style::kButtonRadius;
  marker.raycastTarget = false;
  marker.object().add<CityVurgu>().m.reset(&marker);
  cities.VurguArac.reset(&marker.object());
  // A steady frame round the chosen city: the pulse starts invisible, the frame does not.
  SceneObject& frame = ui::rect(cp, "Selection", first);
  const Place edges[] = {{.anchor = {0.5f, 1.f}, .size = {189.f, 3.f}},
                         {.anchor = {0.5f, 0.f}, .size = {189.f, 3.f}},
                         {.anchor = {0.f, 0.5f}, .size = {3.f, 64.f}},
                         {.anchor = {1.f, 0.5f}, .size = {3.f, 64.f}}};
  for (const Place& edge : edges) ui::panel(frame, "Edge", edge, style::kGold).raycastTarget = false;
  cities.Selection.reset(&frame);
  ui::button(cp, "Start", {.anchor = {1.f, 0.f}, .pos = {-30.f, 30.f}, .size = {300.f, 80.f}}, "START",
             {.color = style::kGreen, .fontSize = 34.f}, [&menu] { menu.StartGame(); })
      .object()
      .add<engine::UiMainAction>();
  ui::button(cp, "Close", {.anchor = {1.f, 0.f}, .pos = {-30.f, 125.f}, .size = {300.f, 60.f}}, "BACK",
             {.color = style::kRed}, [&menu] { menu.ToggleCityPanel(); });
  cp.setActive(false);
  menu.CityPanel.reset(&cp);
  return cp;
}

// Short messages (a link that cannot be opened) show over everything, dialogs too.
void noticeBand(engine::Scene& scene, MenuEngine& menu) {
  SceneObject& noticeCanvas = ui::canvas(scene, "NoticeCanvas", 10);
  auto& notice = ui::card(noticeCanvas, "Notice", {.anchor = {0.5f, 1.f}, .pos = {0.f, -100.f}, .size = {640.f, 48.f}},
                          vec4(0.1f, 0.1f, 0.12f, 0.94f));
  notice.raycastTarget = false;
  menu.NoticeMsg.reset(
      &ui::text(notice.object(), "Text", {.size = {620.f, 44.f}}, "", {.size = 20.f, .color = style::kGold}));
  notice.object().setActive(false);
  menu.NoticeBand.reset(&notice.object());
}

// Dialogs hold the screen while shown: drawn over every garage widget, above a dimmed
// backdrop that takes the taps meant for what is behind.
void makeDialogs(std::initializer_list<SceneObject*> dialogs) {
  for (SceneObject* dialog : dialogs)
    if (dialog) {
      engine::UiModal::make(*dialog);
      if (auto* image = dialog->get<engine::UiImage>()) ui::styleAsCard(*image);
      // Escape (a pad's B) closes the dialog on top as its CLOSE / BACK / OK does.
      for (const char* name : {"Close", "Done"})
        if (SceneObject* close = dialog->findChild(name); close && close->get<engine::UiButton>())
          close->add<engine::UiBackAction>();
    }
}

}  // namespace

void buildMainMenu(engine::Scene& scene) {
  const WorldData& w = WorldData::get();
  SceneObject& turntable = garageStage(scene);
  play::addUiClicks(scene);
  // The orbiting camera comes first, so its own start does not undo the menu's first view.
  OrbitCamera& orbit = garageCamera(scene);

  // The authored paint, shown until the player taps a swatch; the menu controller puts the
  // stored paint on both materials once there is one.
  const vec4 authored(0.72f, 0.07f, 0.06f, 1.f);
  auto paint = Material::make("CarMenu", authored);
  auto playPaint = Material::make("CarGame", authored);
  std::vector<Ref<SceneObject>> carRefs = garageCars(scene, w, paint);
  auto& turn = turntable.add<Turntable>();
  turn.camera.reset(&orbit);
  turn.turning = {Ref<SceneObject>(turntable)};
  if (!carRefs.empty()) turn.turning.emplace_back(carRefs.front()->parent());  // the roster's holder
  SceneObject& swatchRow = paintSwatches(scene, paint);

  SceneObject& menuObj = scene.create("MenuEngine");
  auto& menu = menuObj.add<MenuEngine>();
  menuObj.add<playservicemenu>();
  auto& reward = menuObj.add<RewardAd>();
  auto& roofControl = menuObj.add<SunroofControl>();
  roofControl.OrbitCam.reset(&orbit);
  menu.Cars = carRefs;
  menu.CarMenu = paint;
  menu.CarGame = playPaint;
  menu.corb.reset(&orbit);
  menu.instacarid = w.instacarid;
  menu.playtexture = "race";
  menu.unlocktexture = "unlock";
  for (size_t i = 0; i < swatchRow.childCount(); ++i) swatchRow.child(i)->get<ColorChanger>()->myengine.reset(&menu);

  // The interface, panel by panel.
  SceneObject& canvas = ui::canvas(scene, names::Canvas);
  canvas.add<Colorcanceler>().myengine.reset(&menu);
  canvas.add<engine::UiFocusScope>();  // the keys and a pad's d-pad walk the garage's buttons
  walletPanel(canvas, menu);
  carInfoPanel(canvas, menu);
  statisticsPanel(canvas, menu);
  browseArrows(canvas, menu);
  mainButtons(canvas, menu);
  sideButtons(canvas, menu);
  gadgetMarkers(canvas, menu, &roofControl);
  menu.Options.reset(&buildOptionsPanel(canvas, [&menu] { menu.ToggleOptions(); }));
  SceneObject& shop = shopPanel(canvas, menu, reward);
  SceneObject& buy = buyPopup(canvas, menu);
  SceneObject& funds = fundsPopup(canvas, menu);
  SceneObject& privacy = privacyNotice(canvas, menu);
  followOffer(canvas, menu);
  SceneObject& cities = cityPanel(canvas, menu, w);
  makeDialogs({&privacy, &cities, &shop, &buy, &funds, menu.Options.get(), canvas.findChild("RadioStations")});
  noticeBand(scene, menu);

  // The banner holder: shown by the menu on its first visit; it keeps itself across loads.
  SceneObject& ad = scene.create(names::AdObj);
  ad.add<BannerAd>();
  ad.setActive(false);
  menu.Ad.reset(&ad);
}

}  // namespace game
