// The play scene's interface on "Canvas": pedals, steering, HUD read-outs, notices, the
// side menu, the pause menu, the crash screen and the resume countdown, with their
// controllers.
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/ui/ui.h"
#include "game/ads/RewardAd.h"
#include "game/core/ObjectNames.h"
#include "game/driving/ButtonPress.h"
#include "game/driving/ButtonRelease.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/MobileInputs.h"
#include "game/driving/PointCollector.h"
#include "game/driving/PointObj.h"
#include "game/driving/RadioHudControls.h"
#include "game/driving/RoadMateriaer.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/shakeControl.h"
#include "game/effects/ShownTrace.h"
#include "game/effects/waitndisable.h"
#include "game/scenes/Autopilot.h"
#include "game/scenes/DesktopControls.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/UiBuild.h"
#include "game/ui/HeightChanger.h"
#include "game/ui/SleepwithAlpha.h"
#include "game/ui/WidthChanger.h"

namespace game::play {

using engine::Ref;
using engine::SceneObject;
using engine::TextAlign;
using engine::vec2;
using engine::vec4;

namespace {

const vec4 kPanel(0.05f, 0.07f, 0.1f, 0.82f);
const vec4 kButton(0.16f, 0.36f, 0.62f, 0.95f);
const vec4 kRed(0.75f, 0.15f, 0.12f, 0.95f);
const vec4 kGreen(0.15f, 0.6f, 0.25f, 0.95f);

// A press-and-release control (pedals, arrows, seat arrows).
SceneObject& holdButton(SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                        const std::string& label, vec4 color, std::function<void()> down, std::function<void()> up) {
  auto& b = ui::button(parent, name, anchor, pos, size, label, color);
  auto& ev = engine::UiEvents::of(b.object());
  ev.addPointerDown([down](const engine::PointerEvent&) { down(); });
  ev.addPointerUp([up](const engine::PointerEvent&) { up(); });
  return b.object();
}

SceneObject& pedal(SceneObject& parent, const std::string& name, vec2 anchor, vec2 pos, const std::string& label,
                   vec4 color) {
  auto& img = ui::panel(parent, name, anchor, pos, vec2(130.f, 190.f), color);
  img.object().get<engine::UiRect>()->pivot = vec2(0.5f);
  ui::text(img.object(), "Text", vec2(0.5f), vec2(0.f), vec2(130.f, 40.f), label, 24.f);
  img.object().add<ButtonPress>().setEnabled(false);
  img.object().add<ButtonRelease>().setEnabled(false);
  return img.object();
}

// A lamp on a button that the HUD tints (white off, green on), so the button itself
// keeps its look whichever way it was switched.
engine::UiImage& buttonLamp(engine::UiButton& button) {
  auto& lamp = ui::panel(button.object(), "Lamp", vec2(0.f, 0.5f), vec2(14.f, 0.f), vec2(14.f, 14.f), vec4(1.f));
  lamp.object().get<engine::UiRect>()->pivot = vec2(0.f, 0.5f);
  lamp.raycastTarget = false;
  return lamp;
}

}  // namespace

HudParts buildHud(engine::Scene& scene, const RoadPool& pool) {
  SceneObject& canvas = ui::canvas(scene, names::Canvas);
  auto& hud = canvas.add<RadioHudControls>();
  auto& controls = canvas.add<MobileInputs>();
  auto& shake = canvas.add<shakeControl>();
  shake.mag = 0.f;
  shake.rou = 1.f;
  auto& points = canvas.add<PointCollector>();
  auto& surface = canvas.add<RoadMateriaer>();
  surface.myRoads = pool.surfaces;
  surface.lowmat = pool.lowmat;
  surface.highmat = pool.highmat;
  hud.efectColor = vec4(0.62f, 0.6f, 0.56f, 1.f);
  hud.NonEfectColor = vec4(0.55f, 0.62f, 0.72f, 1.f);
  canvas.add<DesktopControls>();
  if (scene.engine().settings().flag("play.autopilot")) canvas.add<Autopilot>();

  // Floating pass texts rise from the top centre of the screen.
  points.PointObj = [] {
    auto root = SceneObject::make("PointObj");
    auto& r = root->add<engine::UiRect>();
    r.sizeDelta = vec2(400.f, 60.f);
    auto& shadow = root->createChild("Shadow").add<engine::UiText>();
    shadow.object().add<engine::UiRect>().fillParent();
    shadow.object().transform().setLocalPosition(engine::vec3(2.f, -2.f, 0.f));
    shadow.color = vec4(0.f, 0.f, 0.f, 1.f);
    shadow.fontSize = 40.f;
    shadow.bold = true;
    shadow.alignment = TextAlign::MiddleCenter;
    shadow.raycastTarget = false;
    auto& text = root->createChild("Text").add<engine::UiText>();
    text.object().add<engine::UiRect>().fillParent();
    text.color = vec4(1.f, 0.85f, 0.2f, 1.f);
    text.fontSize = 40.f;
    text.bold = true;
    text.alignment = TextAlign::MiddleCenter;
    text.raycastTarget = false;
    auto& p = root->add<PointObj>();
    p.myText.reset(&text);
    p.childText.reset(&shadow);
    return root;
  };

  // Read-outs at the top.
  auto& top = ui::panel(canvas, "TopBar", vec2(0.5f, 1.f), vec2(0.f, -8.f), vec2(420.f, 64.f), kPanel);
  top.raycastTarget = false;
  auto& km = ui::text(top.object(), "KM", vec2(0.25f, 0.5f), vec2(0.f), vec2(200.f, 56.f), "0", 34.f);
  auto& pts = ui::text(top.object(), "PTS", vec2(0.75f, 0.5f), vec2(0.f), vec2(200.f, 56.f), "0", 34.f,
                       vec4(1.f, 0.85f, 0.2f, 1.f));
  ui::text(top.object(), "KmLabel", vec2(0.25f, 0.f), vec2(0.f, 2.f), vec2(200.f, 18.f), "KM", 14.f);
  ui::text(top.object(), "PtsLabel", vec2(0.75f, 0.f), vec2(0.f, 2.f), vec2(200.f, 18.f), "POINTS", 14.f);
  canvas.findChild("TopBar/KmLabel")->get<engine::UiRect>()->pivot = vec2(0.5f, 0.f);

  // Road warnings and notices.
  auto& radarUi = ui::panel(canvas, "RadarUI", vec2(1.f, 1.f), vec2(-20.f, -90.f), vec2(150.f, 44.f), kRed);
  ui::text(radarUi.object(), "Text", vec2(0.5f), vec2(0.f), vec2(150.f, 44.f), "RADAR", 24.f);
  radarUi.object().setActive(false);
  auto& hazard = ui::panel(canvas, "HazardIcon", vec2(1.f, 1.f), vec2(-20.f, -140.f), vec2(150.f, 44.f),
                           vec4(0.95f, 0.6f, 0.05f, 0.95f));
  ui::text(hazard.object(), "Text", vec2(0.5f), vec2(0.f), vec2(150.f, 44.f), "ACCIDENT", 22.f);
  hazard.object().setActive(false);
  auto& diamondUi = ui::panel(canvas, "DiamondUI", vec2(0.f, 1.f), vec2(20.f, -90.f), vec2(170.f, 44.f),
                              vec4(0.2f, 0.7f, 0.95f, 0.95f));
  ui::text(diamondUi.object(), "Text", vec2(0.5f), vec2(0.f), vec2(170.f, 44.f), "+1 DIAMOND", 22.f);
  diamondUi.object().add<waitndisable>();  // a few seconds, then it goes out by itself
  diamondUi.object().setActive(false);
  for (engine::UiImage* indicator : {&radarUi, &hazard, &diamondUi}) indicator->object().add<ShownTrace>();
  for (const char* name : {"Daratl1", "Daratl2"}) {
    auto& n = ui::panel(canvas, name, vec2(0.5f, 0.75f), vec2(0.f), vec2(520.f, 50.f), kPanel);
    ui::text(n.object(), "Text", vec2(0.5f), vec2(0.f), vec2(520.f, 50.f),
             std::string(name) == "Daratl1" ? "THE ROAD WIDENS TO THREE LANES" : "HIGHWAY: FOUR LANES", 24.f);
    n.object().setActive(false);
  }
  // City reached: a picture with the name, fading in and out.
  SceneObject& unlocked = ui::rect(canvas, "UnlockedObj", vec2(0.5f, 0.62f), vec2(0.f), vec2(460.f, 230.f));
  auto& backdrop = unlocked.add<engine::UiRawImage>();
  backdrop.color = vec4(0.f, 0.f, 0.f, 0.f);
  backdrop.raycastTarget = false;
  auto& fader = unlocked.add<SleepwithAlpha>();
  fader.myelement.reset(&backdrop);
  auto& photo =
      ui::rect(unlocked, "cityfoto", vec2(0.5f, 0.6f), vec2(0.f), vec2(300.f, 130.f)).add<engine::UiRawImage>();
  photo.raycastTarget = false;
  auto& cityText =
      ui::text(unlocked, "unlockedcityname", vec2(0.5f, 0.f), vec2(0.f, 10.f), vec2(440.f, 50.f), "", 34.f);
  unlocked.setActive(false);

  // Steering: a wheel, two arrows, or tilt; the method comes from the options.
  auto& wheelImg =
      ui::panel(canvas, "Wheel", vec2(0.f, 0.f), vec2(40.f, 40.f), vec2(240.f, 240.f), vec4(0.2f, 0.2f, 0.22f, 0.85f));
  wheelImg.sprite = "wheel";
  auto& wheel = wheelImg.object().add<SteeringWheel>();
  wheel.UI_Element.reset(&wheelImg);
  controls.mywheel.reset(&wheel);
  SceneObject& arrows = ui::rect(canvas, "Arrows", vec2(0.f, 0.f), vec2(30.f, 30.f), vec2(320.f, 150.f));
  holdButton(
      arrows, "Left", vec2(0.f, 0.5f), vec2(0.f), vec2(150.f, 150.f), "<", kButton,
      [&controls] { controls.LeftPressed(); }, [&controls] { controls.LeftReleased(); });
  holdButton(
      arrows, "Right", vec2(1.f, 0.5f), vec2(0.f), vec2(150.f, 150.f), ">", kButton,
      [&controls] { controls.RightPressed(); }, [&controls] { controls.RightReleased(); });
  controls.Arrows.reset(&arrows);

  // Pedals and the brake's two spots share one anchor, so moving the brake to a spot's
  // position means the same on every screen.
  const vec2 bottom(0.5f, 0.f);
  SceneObject& gas = pedal(canvas, "GasPedal", bottom, vec2(545.f, 125.f), "GAS", vec4(0.2f, 0.55f, 0.2f, 0.9f));
  SceneObject& brake = pedal(canvas, "BrakePedal", bottom, vec2(390.f, 125.f), "BRAKE", vec4(0.6f, 0.15f, 0.1f, 0.9f));
  auto wire = [](SceneObject& o, std::function<void()> down, std::function<void()> up) {
    auto& ev = engine::UiEvents::of(o);
    ev.addPointerDown([down](const engine::PointerEvent&) { down(); });
    ev.addPointerUp([up](const engine::PointerEvent&) { up(); });
  };
  wire(
      gas, [&controls] { controls.GasPressed(); }, [&controls] { controls.GasReleased(); });
  wire(
      brake, [&controls] { controls.BrakePressed(); }, [&controls] { controls.BrakeReleased(); });
  controls.GasPedal.reset(&gas);
  controls.BrakePedal.reset(&brake);
  controls.brakeLeftPos.reset(&ui::rect(canvas, "BrakeLeftPos", bottom, vec2(-545.f, 125.f), vec2(10.f)));
  controls.brakeRightPos.reset(&ui::rect(canvas, "BrakeRightPos", bottom, vec2(390.f, 125.f), vec2(10.f)));

  ui::button(canvas, "FlashButton", vec2(1.f, 0.f), vec2(-20.f, 240.f), vec2(130.f, 60.f), "FLASH", kButton,
             [&controls] { controls.SellektorAc(); });
  ui::button(
      canvas, "PauseButton", vec2(1.f, 1.f), vec2(-20.f, -20.f), vec2(90.f, 60.f), "II", kPanel,
      [&hud] { hud.pauseToggle(); }, 30.f);

  // Side menu: a button that turns, a background that grows, radio and cruise buttons.
  SceneObject& side =
      ui::rect(canvas, "SideMenu", vec2(0.f, 1.f), vec2(20.f, -20.f), vec2(341.f, 281.f), vec2(0.f, 1.f));
  auto& bg = ui::panel(side, "Background", vec2(0.f, 1.f), vec2(0.f), vec2(104.f, 67.f), kPanel);
  bg.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  bg.raycastTarget = false;
  auto& heightAnim = bg.object().add<HeightChanger>();
  heightAnim.TargetVal = 67.f;
  auto& widthAnim = bg.object().add<WidthChanger>();
  widthAnim.TargetVal = 104.f;
  // The button turns about its centre, so it stays in place while it turns.
  auto& toggle = ui::button(
      side, "ToggleButton", vec2(0.f, 1.f), vec2(52.f, -33.5f), vec2(84.f, 55.f), "=", kButton,
      [&hud] { hud.Toggle(); }, 30.f);
  toggle.object().get<engine::UiRect>()->pivot = vec2(0.5f);
  auto& rotator = toggle.object().add<HudButtonRotator>();
  rotator.setEnabled(false);
  auto& timerImg = ui::panel(side, "HudTimerUI", vec2(0.f, 1.f), vec2(10.f, -62.f), vec2(84.f, 4.f), kGreen);
  timerImg.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  timerImg.fillMethod = engine::FillMethod::Horizontal;
  timerImg.setFillAmount(0.f);
  SceneObject& items =
      ui::rect(side, "ToggleItems", vec2(0.f, 1.f), vec2(104.f, 0.f), vec2(237.f, 67.f), vec2(0.f, 1.f));
  auto& radioBtn = ui::button(items, "RadioButton", vec2(0.f, 0.5f), vec2(6.f, 0.f), vec2(110.f, 55.f), "RADIO", kPanel,
                              [&hud] { hud.RadioToggle(); });
  SceneObject& sliding =
      ui::rect(items, "SlidingButtons", vec2(0.f, 0.5f), vec2(120.f, 0.f), vec2(112.f, 55.f), vec2(0.f, 0.5f));
  ui::button(sliding, "Prev", vec2(0.f, 0.5f), vec2(0.f), vec2(54.f, 55.f), "<<", kPanel,
             [&hud] { hud.NextStation(-1); });
  ui::button(sliding, "Next", vec2(1.f, 0.5f), vec2(0.f), vec2(54.f, 55.f), ">>", kPanel,
             [&hud] { hud.NextStation(1); });
  sliding.setActive(false);
  SceneObject& sleepers =
      ui::rect(side, "ToggleSleepers", vec2(0.f, 1.f), vec2(0.f, -67.f), vec2(341.f, 214.f), vec2(0.f, 1.f));
  auto& cruiseBtn = ui::button(sleepers, "CruiseButton", vec2(0.f, 1.f), vec2(10.f, -40.f), vec2(150.f, 55.f), "CRUISE",
                               kPanel, [&hud] { hud.CruiseControl(); });
  cruiseBtn.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  auto& cruiseLamp = buttonLamp(cruiseBtn);
  auto& seatBtn = ui::button(sleepers, "SeatButton", vec2(0.f, 1.f), vec2(170.f, -40.f), vec2(150.f, 55.f), "SEAT",
                             kPanel, [&hud] { hud.SeatModeToggle(); });
  seatBtn.object().get<engine::UiRect>()->pivot = vec2(0.f, 1.f);
  auto& seatLamp = buttonLamp(seatBtn);
  ui::button(sleepers, "FreeCamera", vec2(0.f, 1.f), vec2(10.f, -105.f), vec2(150.f, 55.f), "CAMERA", kPanel,
             [&controls] { controls.Free(); })
      .object()
      .get<engine::UiRect>()
      ->pivot = vec2(0.f, 1.f);
  items.setActive(false);
  sleepers.setActive(false);

  auto& cruiseIndicator =
      ui::panel(canvas, names::CarCruiseObject, vec2(0.5f, 1.f), vec2(0.f, -80.f), vec2(120.f, 36.f), kGreen);
  ui::text(cruiseIndicator.object(), "Text", vec2(0.5f), vec2(0.f), vec2(120.f, 36.f), "CRUISE", 20.f);
  cruiseIndicator.raycastTarget = false;
  cruiseIndicator.object().add<ShownTrace>();
  cruiseIndicator.object().setActive(false);

  // Seat adjustment arrows.
  auto& seatHud = ui::panel(canvas, "SeatHud", vec2(0.5f, 0.5f), vec2(0.f, -120.f), vec2(420.f, 150.f), kPanel);
  struct SeatArrow {
    const char* name;
    const char* label;
    vec2 anchor;
    int direction;
  };
  for (const SeatArrow& a :
       {SeatArrow{"SeatBack", "BACK", vec2(0.12f, 0.5f), -1}, SeatArrow{"SeatFwd", "FWD", vec2(0.37f, 0.5f), 1},
        SeatArrow{"SeatDown", "DOWN", vec2(0.63f, 0.5f), -2}, SeatArrow{"SeatUp", "UP", vec2(0.88f, 0.5f), 2}}) {
    int dir = a.direction;
    holdButton(
        seatHud.object(), a.name, a.anchor, vec2(0.f), vec2(90.f, 90.f), a.label, kButton,
        [&hud, dir] { hud.MoveSeat(dir); }, [&hud] { hud.ReleaseSeat(); });
  }
  seatHud.object().setActive(false);

  // Crash screen with the paid continue.
  // Tall enough for the video offer under the buttons, and clear of the dashboard's
  // display at the bottom of the screen.
  auto& crash = ui::panel(canvas, "CrashScreen", vec2(0.5f), vec2(0.f, 10.f), vec2(600.f, 500.f),
                          vec4(0.25f, 0.03f, 0.03f, 0.9f));
  ui::text(crash.object(), "Title", vec2(0.5f, 1.f), vec2(0.f, -20.f), vec2(560.f, 50.f), "CRASHED!", 44.f);
  // Why CONTINUE is grey (no diamond, or the time ran out).
  auto& hint = ui::text(crash.object(), "ContinueHint", vec2(0.5f, 0.f), vec2(0.f, 410.f), vec2(560.f, 30.f), "", 22.f,
                        vec4(1.f, 0.85f, 0.2f, 1.f));
  hud.continueHint.reset(&hint);
  const char* crashLabels[] = {"DIAMONDS", "NEXT CITY", "DRIVEN KM", "EARNED"};
  for (int i = 0; i < 4; ++i) {
    float y = 360.f - 40.f * static_cast<float>(i);
    ui::text(crash.object(), std::string(crashLabels[i]) + "Label", vec2(0.f, 0.f), vec2(30.f, y), vec2(220.f, 36.f),
             crashLabels[i], 22.f, vec4(0.9f, 0.8f, 0.8f, 1.f), TextAlign::MiddleLeft)
        .object()
        .get<engine::UiRect>()
        ->pivot = vec2(0.f, 0.5f);
    auto& v = ui::text(crash.object(), std::string(crashLabels[i]) + "Value", vec2(1.f, 0.f), vec2(-30.f, y),
                       vec2(320.f, 36.f), "", 24.f, vec4(1.f), TextAlign::MiddleRight);
    v.object().get<engine::UiRect>()->pivot = vec2(1.f, 0.5f);
    hud.crashTexts.emplace_back(v);
  }
  auto& countImg = ui::panel(crash.object(), "CountImg", vec2(0.5f, 0.f), vec2(-110.f, 180.f), vec2(240.f, 8.f),
                             kGreen);  // the time left to continue, over the button
  countImg.fillMethod = engine::FillMethod::Horizontal;
  hud.CountImg.reset(&countImg);
  auto& cont = ui::button(crash.object(), "Continue", vec2(0.5f, 0.f), vec2(-110.f, 90.f), vec2(240.f, 80.f), "",
                          kGreen, [&hud] { hud.ContinueWithDia(); });
  cont.object().add<engine::UiMainAction>();
  crash.object().add<engine::UiFocusScope>();
  // The button's first child holds its text, whose first child holds an image.
  auto* contText = cont.object().child(0)->get<engine::UiText>();
  contText->text = "CONTINUE  1";
  auto& gem = ui::panel(*cont.object().child(0), "Gem", vec2(1.f, 0.5f), vec2(-20.f, 0.f), vec2(26.f, 26.f), vec4(1.f));
  gem.sprite = "diamond";  // coloured itself; the button tints it grey when it can't be used
  gem.raycastTarget = false;
  hud.CountinueBut.reset(&cont);
  ui::button(crash.object(), "Menu", vec2(0.5f, 0.f), vec2(150.f, 90.f), vec2(200.f, 80.f), "MENU", kRed,
             [&hud] { hud.returntomenu(); });
  // No diamond: one for a video, through the same reward as the garage's shop.
  auto& reward = canvas.add<RewardAd>();
  SceneObject& offer = ui::rect(crash.object(), "RewardButtons", vec2(0.5f, 0.f), vec2(0.f, 15.f), vec2(420.f, 60.f));
  ui::button(
      offer, "VideoDiamond", vec2(0.5f), vec2(0.f), vec2(420.f, 60.f), "WATCH A VIDEO: +1 DIAMOND",
      vec4(0.3f, 0.7f, 0.95f, 0.95f), [&reward] { reward.Video(0); }, 24.f);
  offer.setActive(false);
  reward.ToggleButtons.reset(&offer);
  hud.rewardOffer.reset(&offer);
  crash.object().setActive(false);

  // The pause menu, over the crash screen (a player may pause there too), with the
  // drive's statistics.
  auto& pause = ui::panel(canvas, "PauseMenu", vec2(0.5f), vec2(0.f), vec2(560.f, 430.f), kPanel);
  ui::text(pause.object(), "Title", vec2(0.5f, 1.f), vec2(0.f, -20.f), vec2(500.f, 50.f), "PAUSED", 40.f);
  struct Stat {
    const char* label;
    float y;
  };
  std::vector<Ref<engine::UiText>> stats;
  const Stat rows[] = {{"DIAMONDS", 300}, {"BUDGET", 260}, {"NEXT CITY", 220}, {"DRIVEN KM", 180}, {"EARNED", 140}};
  for (const Stat& s : rows) {
    ui::text(pause.object(), std::string(s.label) + "Label", vec2(0.f, 0.f), vec2(30.f, s.y), vec2(200.f, 36.f),
             s.label, 22.f, vec4(0.75f, 0.8f, 0.9f, 1.f), TextAlign::MiddleLeft)
        .object()
        .get<engine::UiRect>()
        ->pivot = vec2(0.f, 0.5f);
    auto& v = ui::text(pause.object(), std::string(s.label) + "Value", vec2(1.f, 0.f), vec2(-30.f, s.y),
                       vec2(300.f, 36.f), "", 24.f, vec4(1.f), TextAlign::MiddleRight);
    v.object().get<engine::UiRect>()->pivot = vec2(1.f, 0.5f);
    stats.emplace_back(v);
  }
  hud.playerDias = stats[0];
  hud.PlayerPoint = stats[1];
  hud.nextcitykm = stats[2];
  hud.drivenkm = stats[3];
  hud.earnedPoints = stats[4];
  ui::button(pause.object(), "Resume", vec2(0.5f, 0.f), vec2(-180.f, 50.f), vec2(160.f, 60.f), "RESUME", kGreen,
             [&hud] { hud.pauseToggle(); })
      .object()
      .add<engine::UiMainAction>();
  // While paused (or crashed) the arrows walk the menu's buttons; driving, they steer.
  pause.object().add<engine::UiFocusScope>();
  ui::button(pause.object(), "Restart", vec2(0.5f, 0.f), vec2(0.f, 50.f), vec2(160.f, 60.f), "RESTART", kButton,
             [&hud] { hud.Restart(); });
  ui::button(pause.object(), "Menu", vec2(0.5f, 0.f), vec2(180.f, 50.f), vec2(160.f, 60.f), "MENU", kRed,
             [&hud] { hud.returntomenu(); });
  pause.object().setActive(false);

  // Resume countdown.
  auto& countdown = ui::panel(canvas, "CountImage", vec2(0.5f), vec2(0.f), vec2(180.f, 180.f), kPanel);
  countdown.raycastTarget = false;
  auto& ct = ui::text(countdown.object(), "ctText", vec2(0.5f), vec2(0.f), vec2(180.f, 180.f), "3", 110.f);
  countdown.object().setActive(false);

  hud.ToggleButton.reset(&rotator);
  hud.ToggleItems.reset(&items);
  hud.ToggleSleepers.reset(&sleepers);
  hud.SlidingButtons.reset(&sliding);
  hud.BackGroundHeight.reset(&heightAnim);
  hud.BackGroundWidth.reset(&widthAnim);
  hud.HudTimerUI.reset(&timerImg);
  hud.RadioIcon.reset(radioBtn.object().get<engine::UiImage>());
  hud.CruiseMenuIcon.reset(&cruiseLamp);
  hud.PauseMenu.reset(&pause.object());
  hud.CrashScreen.reset(&crash.object());
  hud.CountImage.reset(&countdown.object());
  hud.ctText.reset(&ct);
  hud.DiamondUI.reset(&diamondUi.object());
  hud.SeatHud.reset(&seatHud.object());
  hud.seatImage.reset(&seatLamp);

  // What the road controller shows on the HUD.
  HudParts parts;
  parts.canvas = &canvas;
  parts.KM.reset(&km);
  parts.PTS.reset(&pts);
  parts.RadarUI.reset(&radarUi.object());
  parts.HazardIcon.reset(&hazard.object());
  parts.UnlockedObj.reset(&unlocked);
  parts.unlockedcityname.reset(&cityText);
  parts.cityfoto.reset(&photo);
  parts.Daratl1.reset(canvas.findChild("Daratl1"));
  parts.Daratl2.reset(canvas.findChild("Daratl2"));
  return parts;
}

}  // namespace game::play
