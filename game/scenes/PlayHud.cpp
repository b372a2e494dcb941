// The play scene's interface on "Canvas": pedals, steering, HUD read-outs, notices, the
// side menu, the pause menu, the crash screen and the resume countdown, with their
// controllers.
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/ui/ui.h"

#include <tuple>
#include "game/ads/RewardAd.h"
#include "game/autopilot/Autopilot.h"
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
#include "game/scenes/CityNotice.h"
#include "game/scenes/DesktopControls.h"
#include "game/scenes/PlayScene.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/WorldData.h"
#include "game/ui/HeightChanger.h"
#include "game/ui/WidthChanger.h"

namespace game::play {

using engine::Ref;
using engine::SceneObject;
using engine::TextAlign;
using engine::vec2;
using engine::vec4;
using ui::Place;
namespace style = ui::style;

namespace {

const vec4 kHudPanel(0.05f, 0.07f, 0.1f, 0.82f);
const vec4 kHudButton(0.05f, 0.07f, 0.1f, 0.72f);  // the side menu's buttons, over the road
const vec4 kSignal(0.95f, 0.6f, 0.05f, 0.95f);

// Both handlers go on the object's own UiEvents and drop the event's data, so they learn that a
// press began or ended but not where. The functions are stored and run long after the builder has
// returned: whatever they capture by reference must live as long as the object. Here that is a
// controller component on the canvas.
void onPress(SceneObject& o, std::function<void()> down, std::function<void()> up) {
  auto& ev = engine::UiEvents::of(o);
  ev.addPointerDown([down](const engine::PointerEvent&) { down(); });
  ev.addPointerUp([up](const engine::PointerEvent&) { up(); });
}

// A press-and-release control (arrows, seat arrows).
SceneObject& holdButton(SceneObject& parent, const std::string& name, const Place& at, const std::string& label,
                        std::function<void()> down, std::function<void()> up) {
  // The button gets no click function. It acts on the press and on the release separately, so an
  // action can last as long as the finger stays down.
  auto& b = ui::button(parent, name, at, label);
  onPress(b.object(), std::move(down), std::move(up));
  return b.object();
}

// The pivot is the pedal's centre, so pos is the centre too, measured from the middle of the
// screen's bottom edge. With y 125 and a height of 190 a pedal reaches from 30 to 220. No input is
// wired here; the caller adds the press handlers to the returned object.
SceneObject& pedal(SceneObject& parent, const std::string& name, vec2 pos, const std::string& label, vec4 color) {
  auto& img =
      ui::panel(parent, name, {.anchor = {0.5f, 0.f}, .pos = pos, .size = {130.f, 190.f}, .pivot = vec2(0.5f)}, color);
  img.cornerRadius = 16.f;
  img.shadow = style::kButtonShadow;
  ui::text(img.object(), "Text", {.size = {120.f, 40.f}}, label, {.size = 24.f, .bold = true});
  // Both components are attached switched off, so building a pedal starts neither of them.
  img.object().add<ButtonPress>().setEnabled(false);
  img.object().add<ButtonRelease>().setEnabled(false);
  return img.object();
}

// The icon of a button built with one: the HUD tints it (white off, green on), so the
// button itself keeps its look whichever way it was switched.
engine::UiImage& iconOf(engine::UiButton& button) { return *button.object().findChild("Icon")->get<engine::UiImage>(); }

// A notice box with one line of text, hidden until the road shows it.
engine::UiImage& notice(SceneObject& canvas, const std::string& name, const Place& at, vec4 color,
                        const std::string& label, float fontSize) {
  auto& box = ui::card(canvas, name, at, color);
  box.shadow = style::kButtonShadow;
  box.cornerRadius = style::kButtonRadius;
  // The padding is taken off the width on both sides, while the height stays the box's own.
  const vec2 room = at.size - vec2(2.f * style::kPadding, 0.f);
  // The size is fitted to the label's width between fontSize and 70 percent of it: a notice asked
  // for at 24 may go down to 16.8. A longer label should be checked against that lower bound.
  ui::text(box.object(), "Text", {.size = room}, label,
           {.size = engine::uiFitFontSize(label, room.x, fontSize, fontSize * 0.7f)});
  box.object().setActive(false);
  return box;
}

// Floating pass texts rise from the top centre of the screen.
void passTexts(PointCollector& points) {
  // A factory, not a finished object: each call builds a new root with its two lines and returns
  // it, attached to no parent. It captures nothing, so it can be called at any time after this
  // function has returned.
  points.PointObj = [] {
    auto root = SceneObject::make("PointObj");
    root->add<engine::UiRect>().sizeDelta = vec2(400.f, 60.f);
    auto line = [&](const char* name, vec4 color) -> engine::UiText& {
      auto& t = root->createChild(name).add<engine::UiText>();
      // Both lines fill the 400 by 60 root, so their centred texts fall on the same spot and the
      // shadow differs by its offset alone.
      t.object().add<engine::UiRect>().fillParent();
      t.color = color;
      t.fontSize = 40.f;
      t.bold = true;
      t.alignment = TextAlign::MiddleCenter;
      // The texts float over the HUD, so they must not catch presses meant for a control beneath
      // them.
      t.raycastTarget = false;
      return t;
    };
    // Made before the coloured line so that it is drawn under it, then moved 2 right and 2 down to
    // show as an edge.
    auto& shadow = line("Shadow", vec4(0.f, 0.f, 0.f, 1.f));
    shadow.object().transform().setLocalPosition(engine::vec3(2.f, -2.f, 0.f));
    auto& text = line("Text", vec4(1.f, 0.85f, 0.2f, 1.f));
    auto& p = root->add<PointObj>();
    // The shadow is a text of its own, so PointObj gets both references; words set on one line
    // don't reach the other.
    p.myText.reset(&text);
    p.childText.reset(&shadow);
    return root;
  };
}

// The distance and the points at the top, each value over its caption.
void topBar(SceneObject& canvas, HudParts& parts) {
  // The bar hangs 8 below the top edge and is 64 high, so it ends at 72; the cruise box is placed
  // at 80 to stay clear of it.
  auto& top = ui::card(canvas, "TopBar", {.anchor = {0.5f, 1.f}, .pos = {0.f, -8.f}, .size = {420.f, 64.f}}, kHudPanel);
  top.raycastTarget = false;
  SceneObject& t = top.object();
  auto value = [&](const char* name, float x, vec4 color) -> engine::UiText& {
    // x is a fraction of the bar's width. With 420 units, 0.25 and 0.75 give centres at 105 and
    // 315, so the 200 wide texts cover 5 to 205 and 215 to 415 and leave 10 between them. The
    // value ends 44 below the bar's top and its caption starts at 45, which leaves no room for a
    // taller font.
    return ui::text(t, name, {.anchor = {x, 1.f}, .pos = {0.f, -2.f}, .size = {200.f, 42.f}, .pivot = {0.5f, 1.f}}, "0",
                    {.size = 32.f, .color = color, .bold = true});
  };
  parts.KM.reset(&value("KM", 0.25f, vec4(1.f)));
  parts.PTS.reset(&value("PTS", 0.75f, style::kGold));
  for (auto [name, label, x] : {std::tuple{"KmLabel", "KM", 0.25f}, std::tuple{"PtsLabel", "POINTS", 0.75f}})
    ui::text(t, name, {.anchor = {x, 0.f}, .pos = {0.f, 3.f}, .size = {200.f, 16.f}, .pivot = {0.5f, 0.f}}, label,
             {.size = 14.f, .color = style::kLabel});
}

// Road warnings and notices, and the city reached.
void roadNotices(SceneObject& canvas, HudParts& parts, RadioHudControls& hud) {
  // The pause button ends 80 below the top edge and this box starts at 90. The hazard box starts
  // at 140, 6 below the end of this one, so both can be shown at once.
  auto& radar = notice(canvas, "RadarUI", {.anchor = {1.f, 1.f}, .pos = {-20.f, -90.f}, .size = {150.f, 44.f}},
                       style::kRed, "RADAR", 24.f);
  auto& hazard = notice(canvas, "HazardIcon", {.anchor = {1.f, 1.f}, .pos = {-20.f, -140.f}, .size = {150.f, 44.f}},
                        kSignal, "ACCIDENT", 22.f);
  auto& diamond = notice(canvas, "DiamondUI", {.anchor = {0.f, 1.f}, .pos = {20.f, -90.f}, .size = {170.f, 44.f}},
                         vec4(0.2f, 0.7f, 0.95f, 0.95f), "+1 DIAMOND", 22.f);
  diamond.object().add<waitndisable>();  // a few seconds, then it goes out by itself
  // The list holds pointers because a braced list can't hold references.
  for (engine::UiImage* indicator : {&radar, &hazard, &diamond}) indicator->object().add<ShownTrace>();
  // The references go to two owners: the radar and hazard boxes to the parts that buildPlayScene
  // passes on to RoadEngine, the diamond box to RadioHudControls.
  parts.RadarUI.reset(&radar.object());
  parts.HazardIcon.reset(&hazard.object());
  hud.DiamondUI.reset(&diamond.object());
  // Both lane notices use this size and the same anchor, so one would cover the other if both were
  // shown. The city board's offset is worked out from it as well.
  const vec2 laneNotice(520.f, 50.f);
  parts.Daratl1.reset(&notice(canvas, "Daratl1", {.anchor = {0.5f, 0.75f}, .size = laneNotice}, kHudPanel,
                              "THE ROAD WIDENS TO THREE LANES", 24.f)
                           .object());
  parts.Daratl2.reset(
      &notice(canvas, "Daratl2", {.anchor = {0.5f, 0.75f}, .size = laneNotice}, kHudPanel, "HIGHWAY: FOUR LANES", 24.f)
           .object());

  // City reached: a place-name board under the road notices (the lane notice comes up
  // with a city's), fading in and out.
  std::vector<std::string> names;
  for (const auto& c : WorldData::get().cities) names.push_back(c.name);
  // Half the lane notice's height plus a gap of 12 gives an offset of -37. Taking it from
  // laneNotice keeps the board below the notice when that size changes.
  const CityNotice sign = cityNotice(canvas, {0.5f, 0.75f}, -laneNotice.y * 0.5f - 12.f, names);
  parts.cityfoto.reset(sign.photo);
  parts.unlockedcityname.reset(sign.name);
  parts.UnlockedObj.reset(sign.root);
}

// Steering: a wheel, two arrows, or tilt; the method comes from the options.
void steering(SceneObject& canvas, MobileInputs& controls) {
  // The wheel and the arrows are both built, and they overlap in the lower left corner: 40 to 280
  // across for the wheel, 30 to 350 for the arrows. Neither is hidden here; MobileInputs receives
  // a reference to each.
  auto& wheelImg = ui::panel(canvas, "Wheel", {.anchor = {0.f, 0.f}, .pos = {40.f, 40.f}, .size = {240.f, 240.f}},
                             vec4(0.2f, 0.2f, 0.22f, 0.85f));
  wheelImg.sprite = "wheel";
  auto& wheel = wheelImg.object().add<SteeringWheel>();
  wheel.UI_Element.reset(&wheelImg);
  controls.mywheel.reset(&wheel);
  SceneObject& arrows = ui::rect(canvas, "Arrows", {.anchor = {0.f, 0.f}, .pos = {30.f, 30.f}, .size = {320.f, 150.f}});
  holdButton(
      arrows, "Left", {.anchor = {0.f, 0.5f}, .size = {150.f, 150.f}}, "<", [&controls] { controls.LeftPressed(); },
      [&controls] { controls.LeftReleased(); });
  holdButton(
      arrows, "Right", {.anchor = {1.f, 0.5f}, .size = {150.f, 150.f}}, ">", [&controls] { controls.RightPressed(); },
      [&controls] { controls.RightReleased(); });
  controls.Arrows.reset(&arrows);
}

// Pedals and the brake's two spots share one anchor, so moving the brake to a spot's
// position means the same on every screen.
void pedals(SceneObject& canvas, MobileInputs& controls) {
  SceneObject& gas = pedal(canvas, "GasPedal", {545.f, 125.f}, "GAS", vec4(0.2f, 0.55f, 0.2f, 0.9f));
  // The brake starts exactly on BrakeRightPos, so the two positions have to be changed together.
  // Its centre is 155 left of the gas pedal's, which leaves 25 between the 130 wide pedals.
  SceneObject& brake = pedal(canvas, "BrakePedal", {390.f, 125.f}, "BRAKE", vec4(0.6f, 0.15f, 0.1f, 0.9f));
  onPress(
      gas, [&controls] { controls.GasPressed(); }, [&controls] { controls.GasReleased(); });
  onPress(
      brake, [&controls] { controls.BrakePressed(); }, [&controls] { controls.BrakeReleased(); });
  controls.GasPedal.reset(&gas);
  controls.BrakePedal.reset(&brake);
  // The spots are plain rectangles that serve as positions. The left one, at -545, mirrors the gas
  // pedal at 545.
  controls.brakeLeftPos.reset(
      &ui::rect(canvas, "BrakeLeftPos", {.anchor = {0.5f, 0.f}, .pos = {-545.f, 125.f}, .size = vec2(10.f)}));
  controls.brakeRightPos.reset(
      &ui::rect(canvas, "BrakeRightPos", {.anchor = {0.5f, 0.f}, .pos = {390.f, 125.f}, .size = vec2(10.f)}));
}

// FLASH starts 240 above the bottom edge, higher than the pedals' top at 220, so it can't cover a
// pedal on a narrow screen. The pause button calls the same pauseToggle as RESUME in the pause
// menu, so that one function has to handle both directions.
void cornerButtons(SceneObject& canvas, MobileInputs& controls, RadioHudControls& hud) {
  ui::button(canvas, "FlashButton", {.anchor = {1.f, 0.f}, .pos = {-20.f, 240.f}, .size = {130.f, 60.f}}, "FLASH",
             {.icon = "lights"}, [&controls] { controls.SellektorAc(); });
  ui::button(canvas, "PauseButton", {.anchor = {1.f, 1.f}, .pos = {-20.f, -20.f}, .size = {72.f, 60.f}}, "",
             {.color = kHudPanel, .icon = "pause"}, [&hud] { hud.pauseToggle(); });
}

// Side menu: a button that turns, a background that grows, radio, cruise, seat and camera
// buttons, each with its icon.
void sideMenu(SceneObject& canvas, MobileInputs& controls, RadioHudControls& hud, HudParts& parts) {
  // The size is that of the open menu. The closed background of 104 by 67 plus ToggleItems, 237
  // wide, makes 341; 67 plus ToggleSleepers, 214 high, makes 281. Changing one of these sizes
  // means changing the others.
  SceneObject& side = ui::rect(
      canvas, "SideMenu", {.anchor = {0.f, 1.f}, .pos = {20.f, -20.f}, .size = {341.f, 281.f}, .pivot = {0.f, 1.f}});
  auto& bg =
      ui::card(side, "Background", {.anchor = {0.f, 1.f}, .size = {104.f, 67.f}, .pivot = {0.f, 1.f}}, kHudPanel);
  bg.cornerRadius = 14.f;
  bg.raycastTarget = false;
  // Each animator's target starts equal to the card's own size, so nothing moves until a new
  // target is set. The pair 104 and 67 therefore has to match the size given to the card above.
  auto& heightAnim = bg.object().add<HeightChanger>();
  heightAnim.TargetVal = 67.f;
  auto& widthAnim = bg.object().add<WidthChanger>();
  widthAnim.TargetVal = 104.f;
  // The button turns about its centre, so it stays in place while it turns.
  auto& toggle = ui::button(side, "ToggleButton",
                            {.anchor = {0.f, 1.f}, .pos = {52.f, -33.5f}, .size = {84.f, 55.f}, .pivot = vec2(0.5f)},
                            "", {.icon = "menu"}, [&hud] { hud.Toggle(); });
  auto& rotator = toggle.object().add<HudButtonRotator>();
  rotator.setEnabled(false);
  auto& timerImg =
      ui::panel(side, "HudTimerUI",
                {.anchor = {0.f, 1.f}, .pos = {10.f, -62.f}, .size = {84.f, 4.f}, .pivot = {0.f, 1.f}}, style::kGreen);
  timerImg.fillMethod = engine::FillMethod::Horizontal;
  // The bar starts empty; its width stays 84 and only the filled share changes.
  timerImg.setFillAmount(0.f);

  SceneObject& items = ui::rect(
      side, "ToggleItems", {.anchor = {0.f, 1.f}, .pos = {104.f, 0.f}, .size = {237.f, 67.f}, .pivot = {0.f, 1.f}});
  auto& radioBtn =
      ui::button(items, "RadioButton", {.anchor = {0.f, 0.5f}, .pos = {6.f, 0.f}, .size = {110.f, 55.f}}, "RADIO",
                 {.color = kHudButton, .fontSize = 18.f, .icon = "radio"}, [&hud] { hud.RadioToggle(); });
  SceneObject& sliding =
      ui::rect(items, "SlidingButtons",
               {.anchor = {0.f, 0.5f}, .pos = {120.f, 0.f}, .size = {112.f, 55.f}, .pivot = {0.f, 0.5f}});
  // The argument is the step through the stations: -1 goes back and 1 goes forward.
  ui::button(sliding, "Prev", {.anchor = {0.f, 0.5f}, .size = {54.f, 55.f}}, "", {.color = kHudButton, .icon = "prev"},
             [&hud] { hud.NextStation(-1); });
  ui::button(sliding, "Next", {.anchor = {1.f, 0.5f}, .size = {54.f, 55.f}}, "", {.color = kHudButton, .icon = "next"},
             [&hud] { hud.NextStation(1); });
  // Hidden on its own as well as through its parent, so opening the menu doesn't bring up the
  // station arrows; they have to be activated separately.
  sliding.setActive(false);

  SceneObject& sleepers = ui::rect(
      side, "ToggleSleepers", {.anchor = {0.f, 1.f}, .pos = {0.f, -67.f}, .size = {341.f, 214.f}, .pivot = {0.f, 1.f}});
  // Positions are top left corners. Columns at 10 and 170 with 150 wide buttons leave 10 between
  // them, and rows at -40 and -105 with a height of 55 leave 10 too. The button is returned so
  // that its icon can be looked up below; the camera button's result isn't needed.
  auto sleeper = [&](const char* name, const char* label, const char* icon, vec2 pos,
                     std::function<void()> press) -> engine::UiButton& {
    return ui::button(sleepers, name, {.anchor = {0.f, 1.f}, .pos = pos, .size = {150.f, 55.f}, .pivot = {0.f, 1.f}},
                      label, {.color = kHudButton, .fontSize = 20.f, .icon = icon}, std::move(press));
  };
  auto& cruiseBtn = sleeper("CruiseButton", "CRUISE", "cruise", {10.f, -40.f}, [&hud] { hud.CruiseControl(); });
  auto& seatBtn = sleeper("SeatButton", "SEAT", "seat", {170.f, -40.f}, [&hud] { hud.SeatModeToggle(); });
  sleeper("FreeCamera", "CAMERA", "camera", {10.f, -105.f}, [&controls] { controls.Free(); });
  items.setActive(false);
  sleepers.setActive(false);

  hud.ToggleButton.reset(&rotator);
  hud.ToggleItems.reset(&items);
  hud.ToggleSleepers.reset(&sleepers);
  hud.SlidingButtons.reset(&sliding);
  hud.BackGroundHeight.reset(&heightAnim);
  hud.BackGroundWidth.reset(&widthAnim);
  hud.HudTimerUI.reset(&timerImg);
  // iconOf follows the "Icon" child without a check, so these three buttons must keep their .icon
  // setting. The radio's icon is also handed out through parts, so two holders can tint the same
  // image.
  hud.RadioIcon.reset(&iconOf(radioBtn));
  hud.CruiseMenuIcon.reset(&iconOf(cruiseBtn));
  hud.seatImage.reset(&iconOf(seatBtn));
  parts.radioIcon.reset(&iconOf(radioBtn));
}

// No reference to this box is stored or returned. Its name, the shared constant CarCruiseObject,
// is what other code can find it by, so the constant has to stay in use here.
void cruiseIndicator(SceneObject& canvas) {
  auto& box = ui::card(canvas, names::CarCruiseObject,
                       {.anchor = {0.5f, 1.f}, .pos = {0.f, -80.f}, .size = {150.f, 36.f}}, style::kGreen);
  // Half the height of 36, which makes the ends round.
  box.cornerRadius = 18.f;
  box.shadow = style::kButtonShadow;
  box.raycastTarget = false;
  ui::icon(box.object(), "Icon", {.anchor = {0.f, 0.5f}, .pos = {10.f, 0.f}, .size = vec2(26.f)}, "cruise");
  ui::text(box.object(), "Text", {.anchor = {1.f, 0.5f}, .pos = {-10.f, 0.f}, .size = {96.f, 36.f}}, "CRUISE",
           {.size = 20.f, .bold = true});
  box.object().add<ShownTrace>();
  box.object().setActive(false);
}

// The seat adjustment arrows.
void seatPanel(SceneObject& canvas, RadioHudControls& hud) {
  auto& seat = ui::card(canvas, "SeatHud", {.pos = {0.f, -120.f}, .size = {420.f, 150.f}}, kHudPanel);
  // The direction is a code for MoveSeat: the size picks the axis, 1 for back and forward, 2 for
  // down and up, and the sign picks the way along it.
  struct SeatArrow {
    const char* name;
    const char* label;
    float x;
    int direction;
  };
  for (const SeatArrow& a : {SeatArrow{"SeatBack", "BACK", 0.12f, -1}, SeatArrow{"SeatFwd", "FWD", 0.37f, 1},
                             SeatArrow{"SeatDown", "DOWN", 0.63f, -2}, SeatArrow{"SeatUp", "UP", 0.88f, 2}}) {
    // Copied out because a refers to the loop's temporary list, which is gone by the time an arrow
    // is pressed.
    const int dir = a.direction;
    holdButton(
        seat.object(), a.name, {.anchor = {a.x, 0.5f}, .size = {90.f, 90.f}}, a.label,
        [&hud, dir] { hud.MoveSeat(dir); }, [&hud] { hud.ReleaseSeat(); });
  }
  seat.object().setActive(false);
  hud.SeatHud.reset(&seat.object());
}

// Rows of a caption on the left and its value on the right; the values, in row order.
std::vector<Ref<engine::UiText>> statRows(SceneObject& panel, const std::vector<std::pair<const char*, float>>& rows,
                                          vec4 captionColor) {
  // Callers pick the values by position, so the result must keep the order of rows. Each y is a
  // row's centre, measured from the panel's bottom: rows 40 apart with texts 36 high leave 4
  // between them. Values start empty.
  std::vector<Ref<engine::UiText>> values;
  for (const auto& [label, y] : rows) {
    ui::text(panel, std::string(label) + "Label",
             {.anchor = {0.f, 0.f}, .pos = {30.f, y}, .size = {200.f, 36.f}, .pivot = {0.f, 0.5f}}, label,
             {.size = 22.f, .color = captionColor, .align = TextAlign::MiddleLeft});
    values.emplace_back(ui::text(panel, std::string(label) + "Value",
                                 {.anchor = {1.f, 0.f}, .pos = {-30.f, y}, .size = {300.f, 36.f}, .pivot = {1.f, 0.5f}},
                                 "", {.size = 24.f, .align = TextAlign::MiddleRight}));
  }
  return values;
}

// The crash screen with the paid continue. Tall enough for the video offer under the
// buttons, and clear of the dashboard's display at the bottom of the screen.
void crashScreen(SceneObject& canvas, RadioHudControls& hud) {
  auto& crash =
      ui::card(canvas, "CrashScreen", {.pos = {0.f, 10.f}, .size = {600.f, 500.f}}, vec4(0.25f, 0.03f, 0.03f, 0.92f));
  SceneObject& c = crash.object();
  ui::text(c, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -16.f}, .size = {560.f, 50.f}}, "CRASHED!",
           {.size = 44.f, .bold = true});
  // Why CONTINUE is grey (no diamond, or the time ran out).
  hud.continueHint.reset(&ui::text(c, "ContinueHint",
                                   {.anchor = {0.5f, 0.f}, .pos = {0.f, 396.f}, .size = {560.f, 30.f}}, "",
                                   {.size = 22.f, .color = style::kGold}));
  // These go in by position: 0 diamonds, 1 next city, 2 driven km, 3 earned. The pause menu has a
  // BUDGET row in second place, so the same index means something else there.
  for (auto& v : statRows(c, {{"DIAMONDS", 355.f}, {"NEXT CITY", 315.f}, {"DRIVEN KM", 275.f}, {"EARNED", 235.f}},
                          vec4(0.9f, 0.8f, 0.8f, 1.f)))
    hud.crashTexts.push_back(v);
  // The time left to continue, over the button.
  auto& countImg =
      ui::panel(c, "CountImg", {.anchor = {0.5f, 0.f}, .pos = {-110.f, 180.f}, .size = {240.f, 8.f}}, style::kGreen);
  // The bar shares the button's x and width and sits at 180, 10 above the button's top at 170.
  // Move the two together.
  countImg.fillMethod = engine::FillMethod::Horizontal;
  countImg.cornerRadius = 4.f;
  hud.CountImg.reset(&countImg);
  auto& cont = ui::button(c, "Continue", {.anchor = {0.5f, 0.f}, .pos = {-110.f, 90.f}, .size = {240.f, 80.f}}, "",
                          {.color = style::kGreen}, [&hud] { hud.ContinueWithDia(); });
  cont.object().add<engine::UiMainAction>();
  c.add<engine::UiFocusScope>();
  // The button's first child holds its text, whose first child holds an image.
  auto* contText = cont.object().child(0)->get<engine::UiText>();
  // The button was made with an empty label, and its text is set here. The 1 is fixed text that
  // reads as a price together with the gem to its right.
  contText->text = "CONTINUE  1";
  contText->fontSize = 22.f;
  // The gem has to stay the label's first child, since it is reached by position; anything added
  // to the label must come after it.
  auto& gem = ui::panel(*cont.object().child(0), "Gem",
                        {.anchor = {1.f, 0.5f}, .pos = {-12.f, 0.f}, .size = {26.f, 26.f}}, vec4(1.f));
  gem.sprite = "diamond";  // coloured itself; the button tints it grey when it can't be used
  gem.raycastTarget = false;
  hud.CountinueBut.reset(&cont);
  ui::button(c, "Menu", {.anchor = {0.5f, 0.f}, .pos = {150.f, 90.f}, .size = {200.f, 80.f}}, "MENU",
             {.color = style::kRed}, [&hud] { hud.returntomenu(); });
  // No diamond: one for a video, through the same reward as the garage's shop.
  auto& reward = canvas.add<RewardAd>();
  // The offer fills 15 to 75 above the panel's bottom, under the buttons that start at 90. The
  // reward component is on the canvas and not on this screen, so hiding the screen doesn't switch
  // it off.
  SceneObject& offer = ui::rect(c, "RewardButtons", {.anchor = {0.5f, 0.f}, .pos = {0.f, 15.f}, .size = {420.f, 60.f}});
  ui::button(offer, "VideoDiamond", {.size = {420.f, 60.f}}, "WATCH A VIDEO: +1 DIAMOND",
             {.color = vec4(0.3f, 0.7f, 0.95f, 0.96f), .fontSize = 24.f}, [&reward] { reward.Video(0); });
  // Hidden separately from the crash screen, so showing that screen doesn't show the offer.
  // RewardAd and RadioHudControls both get a reference to it and can both switch it.
  offer.setActive(false);
  reward.ToggleButtons.reset(&offer);
  hud.rewardOffer.reset(&offer);
  c.setActive(false);
  hud.CrashScreen.reset(&c);
}

// The pause menu, over the crash screen (a player may pause there too), with the drive's
// statistics.
void pauseMenu(SceneObject& canvas, RadioHudControls& hud) {
  // The name is a link to other code: buildPauseOptions looks for a canvas child called
  // "PauseMenu" and adds no options panel or button when there is none.
  auto& pause = ui::card(canvas, "PauseMenu", {.size = {560.f, 430.f}});
  SceneObject& p = pause.object();
  ui::text(p, "Title", {.anchor = {0.5f, 1.f}, .pos = {0.f, -20.f}, .size = {260.f, 50.f}}, "PAUSED",
           {.size = 40.f, .bold = true});
  const auto stats = statRows(
      p, {{"DIAMONDS", 300.f}, {"BUDGET", 260.f}, {"NEXT CITY", 220.f}, {"DRIVEN KM", 180.f}, {"EARNED", 140.f}},
      style::kLabel);
  // The indexes follow the rows listed above, so a row inserted or moved there shifts every value
  // after it.
  hud.playerDias = stats[0];
  hud.PlayerPoint = stats[1];
  hud.nextcitykm = stats[2];
  hud.drivenkm = stats[3];
  hud.earnedPoints = stats[4];
  ui::button(p, "Resume", {.anchor = {0.5f, 0.f}, .pos = {-180.f, 50.f}, .size = {160.f, 60.f}}, "RESUME",
             {.color = style::kGreen}, [&hud] { hud.pauseToggle(); })
      .object()
      .add<engine::UiMainAction>();
  // While paused (or crashed) the arrows walk the menu's buttons; driving, they steer.
  p.add<engine::UiFocusScope>();
  ui::button(p, "Restart", {.anchor = {0.5f, 0.f}, .pos = {0.f, 50.f}, .size = {160.f, 60.f}}, "RESTART", {},
             [&hud] { hud.Restart(); });
  ui::button(p, "Menu", {.anchor = {0.5f, 0.f}, .pos = {180.f, 50.f}, .size = {160.f, 60.f}}, "MENU",
             {.color = style::kRed}, [&hud] { hud.returntomenu(); });
  p.setActive(false);
  hud.PauseMenu.reset(&p);
}

// Built after the crash screen and the pause menu, so the disc is drawn over them. It takes no
// presses and starts hidden, with "3" as its first text; RadioHudControls gets both the disc and
// its text to run the count.
void resumeCountdown(SceneObject& canvas, RadioHudControls& hud) {
  auto& countdown = ui::card(canvas, "CountImage", {.size = {180.f, 180.f}}, kHudPanel);
  countdown.cornerRadius = 90.f;  // a disc
  countdown.raycastTarget = false;
  hud.ctText.reset(
      &ui::text(countdown.object(), "ctText", {.size = {180.f, 180.f}}, "3", {.size = 110.f, .bold = true}));
  countdown.object().setActive(false);
  hud.CountImage.reset(&countdown.object());
}

}  // namespace

// The controllers are added first because the panels' buttons capture references to them, and the
// panels then fill in the controllers' own references. The order of the panel calls is also the
// drawing order. The road and the car aren't known here: buildPlayScene finds PointCollector,
// MobileInputs and shakeControl on the canvas afterwards and connects them, so they have to stay
// on that object.
HudParts buildHud(engine::Scene& scene, const RoadPool& pool) {
  SceneObject& canvas = ui::canvas(scene, names::Canvas);
  auto& hud = canvas.add<RadioHudControls>();
  auto& controls = canvas.add<MobileInputs>();
  auto& shake = canvas.add<shakeControl>();
  shake.mag = 0.f;
  shake.rou = 1.f;
  auto& points = canvas.add<PointCollector>();
  auto& surface = canvas.add<RoadMateriaer>();
  // The pool is const here, so this copies from it and leaves it whole for buildPlayScene, which
  // still reads its pieces and palette later.
  surface.myRoads = pool.surfaces;
  surface.lowmat = pool.lowmat;
  surface.highmat = pool.highmat;
  hud.efectColor = vec4(0.62f, 0.6f, 0.56f, 1.f);
  hud.NonEfectColor = vec4(0.55f, 0.62f, 0.72f, 1.f);
  canvas.add<DesktopControls>();
  // With the setting off the component isn't there at all, so code that looks for it on the canvas
  // must accept finding none.
  if (scene.engine().settings().flag("play.autopilot")) canvas.add<Autopilot>();

  // What the road controller shows on the HUD, filled in panel by panel.
  HudParts parts;
  parts.canvas = &canvas;
  passTexts(points);
  topBar(canvas, parts);
  roadNotices(canvas, parts, hud);
  steering(canvas, controls);
  pedals(canvas, controls);
  cornerButtons(canvas, controls, hud);
  sideMenu(canvas, controls, hud, parts);
  cruiseIndicator(canvas);
  seatPanel(canvas, hud);
  // The pause menu and the crash screen dim the road and the HUD behind them.
  auto& shade = engine::UiShade::make(canvas, "Shade");
  crashScreen(canvas, hud);
  pauseMenu(canvas, hud);
  // This has to wait until crashScreen and pauseMenu have set the two references, or it would copy
  // empty ones. The shade itself has to be made before them, or it would be drawn over the menus.
  shade.behind = {hud.CrashScreen, hud.PauseMenu};
  resumeCountdown(canvas, hud);
  parts.shade = &shade.object();
  return parts;
}

}  // namespace game::play
