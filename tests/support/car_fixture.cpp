/*
 * Assembles a driving scene object by object in code. The constructor makes the road controller
 * with its pool of pieces, then the player car with its sounds and cabin camera; addHud and
 * addTrafficCar extend that scene and hook into the same road controller. No frame runs until step
 * is called, so a test can finish its setup first. Many parts are held twice: as a pointer in
 * CarWorld or Hud for tests to look at, and in the game component that works with them.
 */
#include "support/car_fixture.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_shaker.h"
#include "game/driving/ButtonPress.h"
#include "game/driving/ButtonRelease.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/PointCollector.h"
#include "game/driving/SteeringWheel.h"
#include "game/traffic/AIC.h"
#include "game/ui/HeightChanger.h"
#include "game/ui/WidthChanger.h"

namespace test_support {

using engine::SceneObject;
using engine::vec3;

namespace {

// The name labels both the child object and its clip. The clip is described by a length alone, so
// a test knows when a one-shot sound should run out.
engine::AudioSource& silentSource(SceneObject& owner, const char* name, double seconds, bool loop) {
  // The clip comes after the flags: a source with a clip plays as soon as it is enabled.
  auto& src = owner.createChild(name).add<engine::AudioSource>();
  src.playOnAwake = false;
  src.loop = loop;
  src.clip = engine::AudioClip::ofLength(name, seconds);
  return src;
}

// T goes on an object that already carries a UiRect. The new widget's object() can be the parent
// of a further call, which is how the continue button gets its nested text and icon.
template <class T>
T& uiChild(SceneObject& parent, const char* name) {
  SceneObject& o = parent.createChild(name);
  o.add<engine::UiRect>();
  return o.add<T>();
}

}  // namespace

// The engine reads the seed from the parameter opts because e is declared before options in the
// class, so options is not yet set when e is built.
CarWorld::CarWorld(CarWorldOptions opts) : e(engine::EngineConfig{opts.seed, ""}), options(opts) {
  // The road: a pool of straight pieces along +Z, all waiting at the origin; the road
  // controller lays them out as it picks them.
  SceneObject& roadObj = e.create("RoadEngine");
  road = &roadObj.add<game::RoadEngine>();
  road->roadfloor = 0;
  // Roads is filled with poolSize entries below, so with the default of 3 the range runs from 0 to
  // 3, one past the last index.
  road->roadceil = options.poolSize;
  road->limit1 = 10000.f;
  road->limit2 = 20000.f;
  road->Distances = {50.f, 100.f};
  road->Cities = {"KARAKUM", "BOZKIR"};
  road->cityImg = {"karakum", "bozkir"};
  for (int i = 0; i < options.poolSize; ++i) {
    SceneObject& piece = e.create("Road" + std::to_string(i));
    auto& path = piece.add<game::GetPath>();
    path.laner = options.lanes;
    const int n = options.controlPoints;
    for (int k = 0; k < n; ++k) {
      SceneObject& cp = piece.createChild("P" + std::to_string(k));
      // Local positions, so the points travel with their piece. They divide 500 m evenly: 4 points
      // lie at 0, 166.7, 333.3 and 500. The divisor n - 1 means a piece needs at least two points.
      cp.transform().setLocalPosition(vec3(0.f, 0.f, 500.f * static_cast<float>(k) / static_cast<float>(n - 1)));
      path.Path.emplace_back(&cp);
    }
    // Roads and pieces are filled in the same order, so pieces[i] is the object whose path went in
    // as Roads[i].
    road->Roads.emplace_back(&path);
    pieces.push_back(&piece);
  }

  // The player car: driven from its path, with a body so contacts are reported.
  car = &e.create("PlayerCar");
  car->setTag("Player");
  car->add<engine::Body>();
  auto& col = car->add<engine::Collider>();
  col.size = vec3(1.8f, 1.4f, 4.4f);
  follower = &car->add<game::PathFollover>();
  follower->MaxSpeed = 200.f;
  follower->GearCount = 5;
  follower->EngineTorq = 30.f;
  follower->Yigilma = 3.f;
  follower->BrakeForce = 40.f;
  follower->MinEngineRpm = 1000.f;
  follower->MaxEngineRpm = 7000.f;
  follower->EngineRpm = 1000.f;
  follower->GearShiftTime = 0.25f;
  follower->Speed = options.startSpeed;
  follower->maxWindSound = 0.8f;
  follower->CabinSoundStartSpeed = 60.f;
  follower->YOffset = 0.5f;
  follower->VerticalRotatorLimit = 10.f;
  follower->HorRotatorLimit = 4.f;
  follower->VerticalRotator = &car->createChild("VerticalRotator");
  follower->HorRotator = &car->createChild("HorRotator");
  // The impact and gear sounds play once, for impactSeconds and 0.2 s. The three after them loop,
  // so their 2-second clips keep sounding for as long as they are left on.
  impact = &silentSource(*car, "Impact", options.impactSeconds, false);
  gear = &silentSource(*car, "Gear", 0.2, false);
  engineOutside = &silentSource(*car, "EngineTurbo", 2.0, true);
  engineCabin = &silentSource(*car, "EngineCabin", 2.0, true);
  wind = &silentSource(*car, "Wind", 2.0, true);
  follower->ImpactSound = impact;
  follower->GearSound = gear;
  follower->engineSoundTurbo = engineOutside;
  follower->engineSoundCabin = engineCabin;
  follower->WindSound = wind;
  farlar = &car->createChild("Farlar");

  // First-person camera in the cabin.
  SceneObject& cam = follower->HorRotator->createChild("Main Camera");
  cam.setTag("MainCamera");
  // Relative to HorRotator, so whatever turns that object turns the view too.
  cam.transform().setLocalPosition(vec3(-0.35f, 1.1f, 0.f));
  camera = &cam.add<engine::Camera>();
  engine::CameraShaker::of(cam);
}

// Fills the hud member and returns a reference to it. Call it once per world: a second call would
// build another canvas, point hud at the new parts and leave eight entries in crashTexts.
Hud& CarWorld::addHud() {
  Hud& h = hud;
  SceneObject& canvas = e.create("Canvas");
  canvas.add<engine::UiCanvas>();
  h.canvas = &canvas;
  h.controls = &canvas.add<game::RadioHudControls>();
  canvas.add<game::PointCollector>().re = road;
  h.shake = &canvas.add<game::shakeControl>();
  h.shake->mag = 0.f;
  h.shake->rou = 0.f;
  h.inputs = &canvas.add<game::MobileInputs>();
  game::RadioHudControls& c = *h.controls;

  // Side menu.
  SceneObject& button = canvas.createChild("ToggleButton");
  button.add<engine::UiRect>();
  c.ToggleButton = &button.add<game::HudButtonRotator>();
  SceneObject& back = canvas.createChild("Background");
  h.background = &back.add<engine::UiRect>();
  h.background->sizeDelta = engine::vec2(104.f, 67.f);
  c.BackGroundHeight = &back.add<game::HeightChanger>();
  c.BackGroundWidth = &back.add<game::WidthChanger>();
  // Both start disabled, which leaves the rect at 104 by 67 until one of them is switched on.
  c.BackGroundHeight->setEnabled(false);
  c.BackGroundWidth->setEnabled(false);
  h.toggleItems = &canvas.createChild("ToggleItems");
  h.toggleSleepers = &canvas.createChild("ToggleSleepers");
  h.slidingButtons = &canvas.createChild("SlidingButtons");
  h.toggleItems->setActive(false);
  h.toggleSleepers->setActive(false);
  h.slidingButtons->setActive(false);
  c.ToggleItems = h.toggleItems;
  c.ToggleSleepers = h.toggleSleepers;
  c.SlidingButtons = h.slidingButtons;
  h.hudTimer = &uiChild<engine::UiImage>(canvas, "HudTimer");
  c.HudTimerUI = h.hudTimer;
  c.RadioIcon = &uiChild<engine::UiImage>(canvas, "RadioIcon");

  // Cruise control.
  h.cruiseMenuIcon = &uiChild<engine::UiImage>(canvas, "CruiseMenuIcon");
  c.CruiseMenuIcon = h.cruiseMenuIcon;
  h.cruiseCarIcon = &uiChild<engine::UiImage>(canvas, "CarCruiseObject");
  h.cruiseCarIcon->object().setActive(false);

  // Pause menu and its statistics.
  h.pauseMenu = &canvas.createChild("PauseMenu");
  h.playerPoint = &uiChild<engine::UiText>(*h.pauseMenu, "PlayerPoint");
  h.playerDias = &uiChild<engine::UiText>(*h.pauseMenu, "playerDias");
  h.nextcitykm = &uiChild<engine::UiText>(*h.pauseMenu, "nextcitykm");
  h.drivenkm = &uiChild<engine::UiText>(*h.pauseMenu, "drivenkm");
  h.earnedPoints = &uiChild<engine::UiText>(*h.pauseMenu, "earnedPoints");
  h.pauseMenu->setActive(false);
  c.PauseMenu = h.pauseMenu;
  c.PlayerPoint = h.playerPoint;
  c.playerDias = h.playerDias;
  c.nextcitykm = h.nextcitykm;
  c.drivenkm = h.drivenkm;
  c.earnedPoints = h.earnedPoints;

  // Crash screen: the continue button's first child is its text, whose first child is an image.
  h.crashScreen = &canvas.createChild("CrashScreen");
  h.countImg = &uiChild<engine::UiImage>(*h.crashScreen, "CountImg");
  h.continueButton = &uiChild<engine::UiButton>(*h.crashScreen, "Continue");
  h.continueText = &uiChild<engine::UiText>(h.continueButton->object(), "Text");
  h.continueIcon = &uiChild<engine::UiImage>(h.continueText->object(), "Diamond");
  // The temporary name string lives until the end of the whole statement, so its c_str() stays
  // valid during uiChild.
  for (int i = 0; i < 4; ++i)
    h.crashTexts.push_back(&uiChild<engine::UiText>(*h.crashScreen, ("CrashText" + std::to_string(i)).c_str()));
  h.crashScreen->setActive(false);
  c.CrashScreen = h.crashScreen;
  c.CountImg = h.countImg;
  c.CountinueBut = h.continueButton;
  for (auto* t : h.crashTexts) c.crashTexts.emplace_back(t);

  // Resume countdown.
  h.countImage = &canvas.createChild("CountImage");
  h.ctText = &uiChild<engine::UiText>(*h.countImage, "ctText");
  h.countImage->setActive(false);
  c.CountImage = h.countImage;
  c.ctText = h.ctText;
  c.DiamondUI = &canvas.createChild("DiamondUI");
  c.DiamondUI->setActive(false);

  // Seat adjustment.
  h.seatHud = &canvas.createChild("SeatHud");
  h.seatHud->setActive(false);
  h.seatImage = &uiChild<engine::UiImage>(canvas, "SeatButton");
  c.SeatHud = h.seatHud;
  c.seatImage = h.seatImage;

  // Driving controls: pedals with their animations, the wheel and the arrows.
  game::MobileInputs& in = *h.inputs;
  // Both animations start disabled, so a new pedal stays still until one is switched on.
  auto pedal = [&](const char* name) {
    SceneObject& p = canvas.createChild(name);
    p.add<engine::UiRect>();
    p.add<engine::UiImage>();
    p.add<game::ButtonPress>().setEnabled(false);
    p.add<game::ButtonRelease>().setEnabled(false);
    return &p;
  };
  h.gasPedal = pedal("GasPedal");
  h.brakePedal = pedal("BrakePedal");
  in.GasPedal = h.gasPedal;
  in.BrakePedal = h.brakePedal;
  h.brakeLeft = &canvas.createChild("BrakeLeftPos");
  // Bare markers without a widget: what they carry is a position. setPosition gives it in world
  // space, so it does not depend on where the canvas stands.
  h.brakeLeft->transform().setPosition(vec3(-500.f, -250.f, 0.f));
  h.brakeRight = &canvas.createChild("BrakeRightPos");
  h.brakeRight->transform().setPosition(vec3(300.f, -250.f, 0.f));
  in.brakeLeftPos = h.brakeLeft;
  in.brakeRightPos = h.brakeRight;
  h.arrows = &canvas.createChild("Arrows");
  in.Arrows = h.arrows;
  h.wheel = &canvas.createChild("Wheel");
  auto& wheelRect = h.wheel->add<engine::UiRect>();
  wheelRect.sizeDelta = engine::vec2(200.f);
  auto& wheelPicture = h.wheel->add<engine::UiImage>();
  auto& wheel = h.wheel->add<game::SteeringWheel>();
  wheel.UI_Element = &wheelPicture;
  in.mywheel = &wheel;
  return h;
}

engine::SceneObject& CarWorld::addTrafficCar(vec3 at, float speedMS) {
  // Numbered by the cars already listed: the first is Traffic0, the next Traffic1.
  SceneObject& root = e.create("Traffic" + std::to_string(road->TrafficCars.size()));
  // Switched off before the components go on, so that they wait for the road controller to release
  // the car.
  root.setActive(false);
  root.transform().setPosition(at);
  SceneObject& body = root.createChild("Body");
  auto& sphere = body.add<engine::Collider>();
  sphere.shape = engine::ColliderShape::Sphere;
  sphere.radius = 1.2f;
  auto& driver = root.add<game::AIC>();
  // Both limits are the same, so there is no spread to pick from and a test gets the speed it
  // asked for.
  driver.SpeedLimits = {speedMS, speedMS};
  root.add<engine::Body>();
  road->TrafficCars.emplace_back(&root);
  return root;
}

void CarWorld::step(int frames, double dt) {
  // At the default dt, 60 frames make one second of play; zero or fewer frames do nothing.
  for (int i = 0; i < frames; ++i) e.runFrame(dt);
}

// The control points all have a local x of 0, so on the straight line the car's world x is already
// the signed offset, positive towards +X.
float CarWorld::offsetFromLine() const { return car->transform().position().x; }

}  // namespace test_support
