// The garage: the car models on a turntable under an orbiting camera, paint swatches, and
// the menu's interface with its panels.
#include "game/scenes/MenuScene.h"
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
namespace meshes = engine::meshes;

namespace {

const vec4 kPanel(0.05f, 0.07f, 0.1f, 0.88f);
const vec4 kButton(0.16f, 0.36f, 0.62f, 0.95f);
const vec4 kRed(0.75f, 0.15f, 0.12f, 0.95f);
const vec4 kGreen(0.15f, 0.6f, 0.25f, 0.95f);
const vec4 kGold(0.95f, 0.75f, 0.2f, 1.f);

engine::UiRect& rectOf(SceneObject& o) { return *o.get<engine::UiRect>(); }

void garage(engine::Scene& scene) {
  auto& rs = engine::RenderSettings::of(scene.engine());
  rs.fog = true;
  rs.fogColor = vec4(0.08f, 0.09f, 0.11f, 1.f);
  rs.fogStartDistance = 15.f;
  rs.fogEndDistance = 60.f;
  rs.ambientSkyColor = vec4(0.5f, 0.52f, 0.58f, 1.f);
  rs.ambientEquatorColor = vec4(0.35f, 0.36f, 0.4f, 1.f);
  rs.ambientGroundColor = vec4(0.2f, 0.2f, 0.22f, 1.f);
  auto sky = Material::make("GarageSky", vec4(0.1f, 0.11f, 0.14f, 1.f));
  sky->setColor("_GroundColor", vec4(0.08f, 0.08f, 0.1f, 1.f));
  rs.skybox = sky;
  SceneObject& light = scene.create("Light");
  light.transform().setEuler(vec3(55.f, 30.f, 0.f));
  auto& l = light.add<engine::Light>();
  l.type = engine::LightType::Directional;
  l.intensity = 1.2f;
  rs.sun = Ref<engine::Light>(l);
  SceneObject& floor = scene.create("Floor");
  floor.add<engine::MeshRenderer>(meshes::share(meshes::cylinder(7.f, 0.1f, vec4(1.f), {40, true, true})),
                                  Material::make("Turntable", vec4(0.25f, 0.26f, 0.3f, 1.f)));
  floor.transform().setLocalPosition(vec3(0.f, -0.05f, 0.f));
  SceneObject& ground = scene.create("Ground");
  ground.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(80.f, 0.1f, 80.f))),
                                   Material::make("GarageFloor", vec4(0.12f, 0.12f, 0.14f, 1.f)));
  ground.transform().setLocalPosition(vec3(0.f, -0.12f, 0.f));
}

}  // namespace

void buildMainMenu(engine::Scene& scene) {
  const WorldData& w = WorldData::get();
  engine::Engine& e = scene.engine();
  garage(scene);
  play::addUiClicks(scene);

  // The orbiting camera comes first, so its own start does not undo the menu's first view.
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

  // The authored paint, shown until the player taps a swatch; the menu controller puts the
  // stored paint on both materials once there is one.
  const vec4 authored(0.72f, 0.07f, 0.06f, 1.f);
  auto paint = Material::make("CarMenu", authored);
  auto playPaint = Material::make("CarGame", authored);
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
    if (c.has("hazards"))
      m.createChild("HazarIconPoint").transform().setLocalPosition(vec3(0.f, c.size.y * 0.6f, -c.size.z * 0.5f));
    if (c.has("popups"))
      m.createChild("LightsIcon").transform().setLocalPosition(vec3(0.f, c.size.y * 0.6f, c.size.z * 0.5f));
    if (c.has("sunroof") || c.has("hardtop") || c.has("sidedoors"))  // the roof button opens those doors
      m.createChild("SunRoofPoint").transform().setLocalPosition(vec3(0.f, c.size.y * 1.1f, 0.f));
    m.setActive(false);
    carRefs.emplace_back(m);
  }

  // Paint swatches on a shelf behind the turntable: tap one to paint the car.
  const vec4 swatches[] = {{0.9f, 0.9f, 0.92f, 1.f}, {0.05f, 0.05f, 0.06f, 1.f}, {0.75f, 0.08f, 0.08f, 1.f},
                           {0.1f, 0.3f, 0.75f, 1.f}, {0.95f, 0.75f, 0.1f, 1.f},  {0.15f, 0.55f, 0.2f, 1.f}};
  SceneObject& swatchRow = scene.create("Swatches");
  for (size_t i = 0; i < std::size(swatches); ++i) {
    SceneObject& s = swatchRow.createChild("Swatch " + std::to_string(i));
    const float t = static_cast<float>(i) - 2.5f;  // a row behind the car, across the first view
    s.transform().setPosition(vec3(-2.6f + 0.45f * t, 1.2f, 2.6f + 0.45f * t));
    s.add<engine::MeshRenderer>(meshes::share(meshes::box(vec3(0.4f))), Material::make("Swatch", swatches[i]));
    s.add<engine::Collider>().size = vec3(0.5f);
    auto& changer = s.add<ColorChanger>();
    changer.Araba = paint;
  }

  SceneObject& menuObj = scene.create("MenuEngine");
  auto& menu = menuObj.add<MenuEngine>();
  menuObj.add<playservicemenu>();
  auto& reward = menuObj.add<RewardAd>();
  menuObj.add<SunroofControl>().OrbitCam.reset(&orbit);
  menu.Cars = carRefs;
  menu.CarMenu = paint;
  menu.CarGame = playPaint;
  menu.corb.reset(&orbit);
  menu.instacarid = w.instacarid;
  menu.playtexture = "race";
  menu.unlocktexture = "unlock";
  for (size_t i = 0; i < swatchRow.childCount(); ++i) swatchRow.child(i)->get<ColorChanger>()->myengine.reset(&menu);

  // The interface.
  SceneObject& canvas = ui::canvas(scene, names::Canvas);
  canvas.add<Colorcanceler>().myengine.reset(&menu);
  canvas.add<engine::UiFocusScope>();  // the keys and a pad's d-pad walk the garage's buttons
  auto& top = ui::panel(canvas, "Wallet", vec2(1.f, 1.f), vec2(-20.f, -20.f), vec2(330.f, 60.f), kPanel);
  top.raycastTarget = false;
  ui::text(top.object(), "BudgetLabel", vec2(0.08f, 0.5f), vec2(0.f), vec2(40.f, 50.f), "$", 28.f, kGold);
  menu.PlayerBudgetUI.reset(
      &ui::text(top.object(), "Budget", vec2(0.35f, 0.5f), vec2(0.f), vec2(170.f, 50.f), "0", 28.f, kGold));
  auto& gemIcon =
      ui::panel(top.object(), "DiaIcon", vec2(0.66f, 0.5f), vec2(0.f), vec2(22.f, 22.f), vec4(0.4f, 0.85f, 1.f, 1.f));
  gemIcon.object().transform().setLocalEuler(vec3(0.f, 0.f, 45.f));
  gemIcon.raycastTarget = false;
  menu.PlayerDiaUI.reset(&ui::text(top.object(), "Dias", vec2(0.85f, 0.5f), vec2(0.f), vec2(100.f, 50.f), "0", 28.f,
                                   vec4(0.4f, 0.85f, 1.f, 1.f)));

  // The name has the top band up to the wallet to itself (the menu shrinks long names).
  menu.CarNameUI.reset(&ui::text(canvas, "CarName", vec2(0.5f, 1.f), vec2(0.f, -25.f), vec2(540.f, 56.f), "", 44.f));
  rectOf(menu.CarNameUI->object()).pivot = vec2(0.5f, 1.f);
  auto bar = [&](const std::string& name, const std::string& label, float y) -> MenuBar& {
    ui::text(canvas, name + "Label", vec2(0.f, 1.f), vec2(30.f, y), vec2(160.f, 30.f), label, 20.f,
             vec4(0.8f, 0.85f, 0.95f, 1.f), TextAlign::MiddleLeft);
    rectOf(*canvas.findChild(name + "Label")).pivot = vec2(0.f, 1.f);
    auto& back = ui::panel(canvas, name + "Back", vec2(0.f, 1.f), vec2(190.f, y - 8.f), vec2(220.f, 14.f),
                           vec4(0.2f, 0.2f, 0.24f, 0.9f));
    rectOf(back.object()).pivot = vec2(0.f, 1.f);
    auto& fillImg = ui::panel(back.object(), "Fill", vec2(0.f, 0.5f), vec2(0.f), vec2(220.f, 14.f), kGold);
    rectOf(fillImg.object()).pivot = vec2(0.f, 0.5f);
    fillImg.fillMethod = engine::FillMethod::Horizontal;
    auto& b = fillImg.object().add<MenuBar>();
    b.m.reset(&fillImg);
    return b;
  };
  menu.TS.reset(&bar("TopSpeed", "TOP SPEED", -100.f));
  menu.Ac.reset(&bar("Acceleration", "ACCELERATION", -140.f));
  ui::text(canvas, "PriceLabel", vec2(0.f, 1.f), vec2(30.f, -180.f), vec2(160.f, 30.f), "PRICE", 20.f,
           vec4(0.8f, 0.85f, 0.95f, 1.f), TextAlign::MiddleLeft);
  rectOf(*canvas.findChild("PriceLabel")).pivot = vec2(0.f, 1.f);
  menu.CarPriceUI.reset(&ui::text(canvas, "CarPrice", vec2(0.f, 1.f), vec2(190.f, -180.f), vec2(120.f, 30.f), "", 22.f,
                                  kGold, TextAlign::MiddleLeft));
  rectOf(menu.CarPriceUI->object()).pivot = vec2(0.f, 1.f);
  menu.carDiaPriceUI.reset(&ui::text(canvas, "CarDiaPrice", vec2(0.f, 1.f), vec2(310.f, -180.f), vec2(120.f, 30.f), "",
                                     22.f, vec4(0.4f, 0.85f, 1.f, 1.f), TextAlign::MiddleLeft));
  rectOf(menu.carDiaPriceUI->object()).pivot = vec2(0.f, 1.f);

  // Statistics: each scene text is the label the numbers are joined to.
  const std::pair<const char*, const char*> statRows[] = {
      {"dangerpass", "DANGEROUS PASSES"}, {"pointearned", "POINTS"}, {"radiolisten", "RADIO"}, {"driven", "DRIVEN"}};
  std::vector<Ref<engine::UiText>> stats;
  float sy = -240.f;
  for (auto& [name, label] : statRows) {
    auto& t = ui::text(canvas, name, vec2(0.f, 1.f), vec2(30.f, sy), vec2(420.f, 28.f), label, 18.f,
                       vec4(0.75f, 0.8f, 0.9f, 1.f), TextAlign::MiddleLeft);
    rectOf(t.object()).pivot = vec2(0.f, 1.f);
    stats.emplace_back(t);
    sy -= 30.f;
  }
  menu.dangerpass = stats[0];
  menu.pointearned = stats[1];
  menu.radiolisten = stats[2];
  menu.driven = stats[3];

  // Browsing.
  auto arrow = [&](const char* name, float x, const char* label, int pick) -> engine::UiButton& {
    auto& b = ui::button(
        canvas, name, vec2(0.5f, 0.5f), vec2(x, -60.f), vec2(80.f, 100.f), label, kButton,
        [&menu, pick] { menu.ChangeCar(pick); }, 48.f);
    auto& h = b.object().add<PickColor>();
    h.ActiveColor = kButton;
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

  // The main button takes its taps through the "SpecialCheck" image.
  auto& main = ui::button(
      canvas, names::SpecialCheck, vec2(0.5f, 0.f), vec2(0.f, 40.f), vec2(300.f, 90.f), "RACE", kGreen,
      [&menu] { menu.UnlockPlay(); }, 40.f);
  main.object().add<engine::UiMainAction>();
  menu.PlayUnlock.reset(main.object().get<engine::UiImage>());
  menu.raceunlocktext.reset(main.object().child(0)->get<engine::UiText>());
  // Between GADGETS and MORE GAMES, clear of both.
  auto& band = ui::panel(canvas, "UnlockBand", vec2(0.5f, 0.f), vec2(0.f, 150.f), vec2(860.f, 50.f),
                         vec4(0.6f, 0.1f, 0.1f, 0.9f));
  band.raycastTarget = false;
  menu.UnlockMsg.reset(&ui::text(band.object(), "UnlockMsg", vec2(0.5f), vec2(0.f), vec2(840.f, 46.f), "", 20.f));
  menu.UnlockBand.reset(&band.object());

  auto& cont = ui::button(
      canvas, "ContinueButton", vec2(0.f, 0.f), vec2(30.f, 40.f), vec2(260.f, 90.f), "CONTINUE", kButton,
      [&menu] { menu.continueGame(); }, 26.f);
  rectOf(*cont.object().child(0)).setAnchoredPosition(vec2(0.f, 14.f));
  menu.DrivenKm.reset(
      &ui::text(cont.object(), "DrivenKm", vec2(0.5f, 0.f), vec2(0.f, 8.f), vec2(240.f, 30.f), "", 18.f));
  rectOf(menu.DrivenKm->object()).pivot = vec2(0.5f, 0.f);
  menu.ContinueButton.reset(&cont);

  ui::button(
      canvas, "OptionsButton", vec2(1.f, 0.f), vec2(-30.f, 40.f), vec2(170.f, 60.f), "OPTIONS", kButton,
      [&menu] { menu.ToggleOptions(); }, 22.f);
  ui::button(
      canvas, "ShopButton", vec2(1.f, 0.f), vec2(-30.f, 110.f), vec2(170.f, 60.f), "SHOP", kButton,
      [&menu] { menu.ShopToggle(); }, 22.f);
  ui::button(
      canvas, "MoreGames", vec2(1.f, 0.f), vec2(-30.f, 180.f), vec2(170.f, 60.f), "MORE GAMES", kButton,
      [&menu] { menu.Market(); }, 20.f);
  // Under the follow offer, out of the car name's way.
  ui::button(
      canvas, "Facebook", vec2(1.f, 1.f), vec2(-20.f, -220.f), vec2(60.f, 60.f), "f", kButton,
      [&menu] { menu.facebook(); }, 30.f);
  ui::button(
      canvas, "Youtube", vec2(1.f, 1.f), vec2(-90.f, -220.f), vec2(60.f, 60.f), "YT", kRed, [&menu] { menu.Youtube(); },
      22.f);
  ui::button(
      canvas, "Hazarders", vec2(0.f, 0.f), vec2(30.f, 150.f), vec2(170.f, 50.f), "GADGETS", kButton,
      [&menu] { menu.ToggleHaarders(); }, 20.f);

  // Gadget icons that follow their anchors on the displayed car. Targetter places an icon
  // relative to the canvas centre, so the icons are anchored there.
  SceneObject& gadgetIcons = ui::fill(canvas, "GadgetIcons");
  auto icon = [&](const char* name, const char* label) -> Targetter& {
    auto& b = ui::button(gadgetIcons, name, vec2(0.5f), vec2(0.f), vec2(64.f, 64.f), label,
                         vec4(0.95f, 0.6f, 0.05f, 0.9f), nullptr, 16.f);
    auto& t = b.object().add<Targetter>();
    t.UI_Element.reset(b.object().get<engine::UiRect>());
    b.object().setActive(false);
    return t;
  };
  menu.hazar.reset(&icon("HazardIcon", "HAZ"));
  menu.ligh.reset(&icon("LightsIconButton", "LIGHT"));
  menu.sunr.reset(&icon("SunRoofIcon", "ROOF"));
  if (auto* roofControl = menuObj.get<SunroofControl>())
    menu.sunr->object().get<engine::UiButton>()->addListener([roofControl] { roofControl->Toggle(); });
  menu.hazarders.reset(&gadgetIcons);

  // Panels.
  menu.Options.reset(&buildOptionsPanel(canvas, [&menu] { menu.ToggleOptions(); }));

  auto& shop = ui::panel(canvas, "ShopMenu", vec2(0.5f), vec2(0.f), vec2(600.f, 360.f), kPanel);
  ui::text(shop.object(), "Title", vec2(0.5f, 1.f), vec2(0.f, -40.f), vec2(560.f, 50.f), "SHOP", 36.f);
  ui::text(shop.object(), "Info", vec2(0.5f, 1.f), vec2(0.f, -100.f), vec2(560.f, 40.f), "WATCH A VIDEO FOR A REWARD",
           22.f);
  SceneObject& rewardButtons = ui::rect(shop.object(), "RewardButtons", vec2(0.5f), vec2(0.f, 10.f), vec2(520.f, 80.f));
  // Centred on the quarter points, side by side. Reward kinds: 0 a diamond, 1 a unit of budget.
  auto& videoBudget = ui::button(
      rewardButtons, "VideoBudget", vec2(0.25f, 0.5f), vec2(0.f), vec2(240.f, 70.f), "+1 BUDGET", kGold,
      [&reward, &menu] {
        reward.Video(1);
        menu.RewardRequested();
      },
      22.f);
  rectOf(videoBudget.object()).pivot = vec2(0.5f);
  auto& videoDiamond = ui::button(
      rewardButtons, "VideoDiamond", vec2(0.75f, 0.5f), vec2(0.f), vec2(240.f, 70.f), "+1 DIAMOND",
      vec4(0.3f, 0.7f, 0.95f, 0.95f),
      [&reward, &menu] {
        reward.Video(0);
        menu.RewardRequested();
      },
      22.f);
  rectOf(videoDiamond.object()).pivot = vec2(0.5f);
  reward.ToggleButtons.reset(&rewardButtons);
  menu.shopnote.reset(&ui::text(shop.object(), "Note", vec2(0.5f, 0.f), vec2(0.f, 105.f), vec2(540.f, 50.f), "", 17.f,
                                vec4(0.95f, 0.8f, 0.4f, 1.f)));
  ui::button(shop.object(), "Close", vec2(0.5f, 0.f), vec2(0.f, 40.f), vec2(200.f, 60.f), "CLOSE", kRed,
             [&menu] { menu.ShopToggle(); });
  shop.object().setActive(false);
  menu.ShopMenu.reset(&shop.object());

  auto& buy = ui::panel(canvas, "BuyPop", vec2(0.5f), vec2(0.f), vec2(560.f, 320.f), kPanel);
  menu.buyname.reset(
      &ui::text(buy.object(), "Title", vec2(0.5f, 1.f), vec2(0.f, -40.f), vec2(520.f, 50.f), "UNLOCK THIS CAR", 32.f));
  auto& byBudget = ui::button(
      buy.object(), "BuyBudget", vec2(0.5f), vec2(-130.f, 0.f), vec2(220.f, 80.f), "", kGold,
      [&menu] { menu.BuyCar(1); }, 30.f);
  menu.ptspricebuy.reset(byBudget.object().child(0)->get<engine::UiText>());
  auto& byDia = ui::button(
      buy.object(), "BuyDiamonds", vec2(0.5f), vec2(130.f, 0.f), vec2(220.f, 80.f), "", vec4(0.3f, 0.7f, 0.95f, 0.95f),
      [&menu] { menu.BuyCar(0); }, 30.f);
  menu.diapricebuy.reset(byDia.object().child(0)->get<engine::UiText>());
  ui::button(buy.object(), "Close", vec2(0.5f, 0.f), vec2(0.f, 40.f), vec2(200.f, 60.f), "CLOSE", kRed,
             [&menu] { menu.CloseBuyPop(); });
  buy.object().setActive(false);
  menu.buypop.reset(&buy.object());

  auto& funds = ui::panel(canvas, "InsufficientFunds", vec2(0.5f), vec2(0.f), vec2(480.f, 220.f),
                          vec4(0.35f, 0.05f, 0.05f, 0.95f));
  ui::text(funds.object(), "Text", vec2(0.5f), vec2(0.f, 30.f), vec2(440.f, 60.f), "NOT ENOUGH MONEY", 30.f);
  ui::button(funds.object(), "Close", vec2(0.5f, 0.f), vec2(0.f, 30.f), vec2(200.f, 60.f), "OK", kButton,
             [&menu] { menu.CloseInfFund(); });
  funds.object().setActive(false);
  menu.insfunds.reset(&funds.object());

  auto& privacy = ui::panel(canvas, "PrivacyNotice", vec2(0.5f), vec2(0.f), vec2(640.f, 300.f), kPanel);
  ui::text(privacy.object(), "Text", vec2(0.5f, 1.f), vec2(0.f, -80.f), vec2(600.f, 100.f),
           "WE USE ADS TO KEEP THE GAME FREE.\nSEE OUR PRIVACY POLICY.", 22.f);
  ui::button(
      privacy.object(), "Policy", vec2(0.5f, 0.f), vec2(-130.f, 40.f), vec2(220.f, 60.f), "PRIVACY POLICY", kButton,
      [&menu] { menu.PrivacyPolicy(); }, 20.f);
  ui::button(privacy.object(), "Close", vec2(0.5f, 0.f), vec2(130.f, 40.f), vec2(220.f, 60.f), "OK", kGreen,
             [&menu] { menu.ClosePrivacy(); })
      .object()
      .add<engine::UiMainAction>();
  menu.PrivacyOb.reset(&privacy.object());

  auto& insta = ui::panel(canvas, "InstaFollower", vec2(1.f, 1.f), vec2(-20.f, -95.f), vec2(300.f, 110.f), kPanel);
  rectOf(insta.object()).pivot = vec2(1.f, 1.f);
  ui::text(insta.object(), "Text", vec2(0.5f, 1.f), vec2(0.f, -22.f), vec2(280.f, 30.f), "FOLLOW US, GET A CAR!", 18.f);
  ui::button(
      insta.object(), "Follow", vec2(0.5f, 0.f), vec2(-60.f, 12.f), vec2(140.f, 46.f), "FOLLOW", kGreen,
      [&menu] { menu.instagram(); }, 18.f);
  ui::button(
      insta.object(), "Close", vec2(0.5f, 0.f), vec2(85.f, 12.f), vec2(90.f, 46.f), "X", kRed,
      [&menu] { menu.CloseInsta(); }, 18.f);
  menu.InstaFollower.reset(&insta.object());

  // City selection: one button per destination, selectable up to one past the furthest
  // reached.
  auto& cityPanelImg = ui::panel(canvas, "CityPanel", vec2(0.5f), vec2(0.f), vec2(980.f, 560.f), kPanel);
  SceneObject& cp = cityPanelImg.object();
  auto& cityPanel = cp.add<CityPanel>();
  ui::text(cp, "Title", vec2(0.5f, 1.f), vec2(0.f, -35.f), vec2(900.f, 50.f), "CHOOSE YOUR START", 34.f);
  auto& preview = ui::panel(cp, "CityImg", vec2(1.f, 1.f), vec2(-30.f, -90.f), vec2(300.f, 200.f), vec4(1.f));
  rectOf(preview.object()).pivot = vec2(1.f, 1.f);
  preview.sprite = "city_0";  // a picture from the first frame, never an empty white box
  cityPanel.CityImg.reset(&preview);
  for (size_t i = 0; i < w.cities.size(); ++i) {
    const int col = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    std::string label = i == 0 ? "START" : w.cities[i - 1].name;
    auto& b =
        ui::panel(cp, "City " + std::to_string(i), vec2(0.f, 1.f), vec2(132.5f + 195.f * col, -125.f - 70.f * row),
                  vec2(185.f, 60.f), vec4(0.2f, 0.2f, 0.24f, 0.9f));
    rectOf(b.object()).pivot = vec2(0.5f);
    ui::text(b.object(), "Text", vec2(0.5f), vec2(0.f, 6.f), vec2(180.f, 40.f), label, 17.f);
    // What opens a locked start: driving past the city before it (the panel shows or hides it).
    if (i > 0)
      ui::text(b.object(), "Lock", vec2(0.5f, 0.f), vec2(0.f, 3.f), vec2(180.f, 18.f), "LOCKED: PASS " + label, 11.f,
               vec4(0.95f, 0.75f, 0.3f, 1.f))
          .object()
          .get<engine::UiRect>()
          ->pivot = vec2(0.5f, 0.f);
    auto& pick = b.object().add<PickColor>();
    pick.ActiveColor = kButton;
    pick.InactiveColor = vec4(0.2f, 0.2f, 0.24f, 0.9f);
    pick.setEnabled(false);
    cityPanel.CityUIs.emplace_back(b.object());
    cityPanel.Cities.push_back("city_" + std::to_string(i));
  }
  // The selection marker lies over a city button (both pivot on their centres, so moving it
  // to a button's position covers that button, and its pulse grows evenly); it starts on
  // the first, where a fresh drive begins.
  auto& marker = ui::panel(cp, "VurguArac", vec2(0.f, 1.f), vec2(132.5f, -125.f), vec2(185.f, 60.f),
                           vec4(1.f, 0.85f, 0.2f, 0.35f));
  rectOf(marker.object()).pivot = vec2(0.5f);
  marker.raycastTarget = false;
  marker.object().add<CityVurgu>().m.reset(&marker);
  cityPanel.VurguArac.reset(&marker.object());
  // A steady frame round the chosen city: the pulse starts invisible, the frame does not.
  SceneObject& frame = ui::rect(cp, "Selection", vec2(0.f, 1.f), vec2(132.5f, -125.f), vec2(185.f, 60.f), vec2(0.5f));
  const std::pair<vec2, vec2> edges[] = {{vec2(0.5f, 1.f), vec2(189.f, 3.f)},
                                         {vec2(0.5f, 0.f), vec2(189.f, 3.f)},
                                         {vec2(0.f, 0.5f), vec2(3.f, 64.f)},
                                         {vec2(1.f, 0.5f), vec2(3.f, 64.f)}};
  for (const auto& [at, size] : edges) ui::panel(frame, "Edge", at, vec2(0.f), size, kGold).raycastTarget = false;
  cityPanel.Selection.reset(&frame);
  ui::button(
      cp, "Start", vec2(1.f, 0.f), vec2(-30.f, 30.f), vec2(300.f, 80.f), "START", kGreen, [&menu] { menu.StartGame(); },
      34.f)
      .object()
      .add<engine::UiMainAction>();
  ui::button(cp, "Close", vec2(1.f, 0.f), vec2(-30.f, 125.f), vec2(300.f, 60.f), "BACK", kRed,
             [&menu] { menu.ToggleCityPanel(); });
  cp.setActive(false);
  menu.CityPanel.reset(&cp);

  // Dialogs hold the screen while shown: drawn over every garage widget, above a dimmed
  // backdrop that takes the taps meant for what is behind.
  for (SceneObject* dialog : {&privacy.object(), &cp, &shop.object(), &buy.object(), &funds.object(),
                              menu.Options.get(), canvas.findChild("RadioStations")})
    if (dialog) {
      engine::UiModal::make(*dialog);
      // Escape (a pad's B) closes the dialog on top as its CLOSE / BACK / OK does.
      for (const char* name : {"Close", "Done"})
        if (SceneObject* close = dialog->findChild(name); close && close->get<engine::UiButton>())
          close->add<engine::UiBackAction>();
    }

  // Short messages (a link that cannot be opened) show over everything, dialogs too.
  SceneObject& noticeCanvas = ui::canvas(scene, "NoticeCanvas", 10);
  auto& notice = ui::panel(noticeCanvas, "Notice", vec2(0.5f, 1.f), vec2(0.f, -100.f), vec2(640.f, 48.f),
                           vec4(0.1f, 0.1f, 0.12f, 0.92f));
  notice.raycastTarget = false;
  menu.NoticeMsg.reset(&ui::text(notice.object(), "Text", vec2(0.5f), vec2(0.f), vec2(620.f, 44.f), "", 20.f, kGold));
  notice.object().setActive(false);
  menu.NoticeBand.reset(&notice.object());

  // The banner holder: shown by the menu on its first visit; it keeps itself across loads.
  SceneObject& ad = scene.create(names::AdObj);
  ad.add<BannerAd>();
  ad.setActive(false);
  menu.Ad.reset(&ad);
  (void)e;
}

}  // namespace game
