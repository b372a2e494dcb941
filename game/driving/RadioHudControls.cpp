#include "game/driving/RadioHudControls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/overlay/overlay_list.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/ObjectNames.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/BannerControls.h"
#include "game/driving/GetPath.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/LookAroundControls.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"
#include "game/driving/RadioControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/driving/TrafficDriver.h"
#include "game/ui/HeightChanger.h"
#include "game/ui/WidthChanger.h"

namespace game {
namespace {

const engine::vec4 kWhite{1.f};
const engine::vec4 kGreen{0.f, 1.f, 0.f, 1.f};
const engine::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.f};

void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (engine::SceneObject* obj = o.get()) obj->setActive(on);
}

void setText(const engine::Ref<engine::UiText>& t, std::string s) {
  if (engine::UiText* text = t.get()) text->text = std::move(s);
}

void setColor(const engine::Ref<engine::UiImage>& i, const engine::vec4& c) {
  if (engine::UiImage* img = i.get()) img->color = c;
}

void setFill(const engine::Ref<engine::UiImage>& i, float f) {
  if (engine::UiImage* img = i.get()) img->setFillAmount(f);
}

}  // namespace

// ---- start ---------------------------------------------------------------------------

void RadioHudControls::onStart() {
  // The seat offsets move a holder between the camera and its old parent.
  if (engine::Camera* cam = engine::Camera::main(engine())) {
    engine::SceneObject& holder = engine().create("");
    holder.setParent(cam->object().parent(), false);
    holder.transform().setLocalPosition(engine::vec3(0.f));
    holder.transform().setLocalRotation(engine::quat(1.f, 0.f, 0.f, 0.f));
    cam->object().setParent(&holder, true);
    CamPar = &holder;
    if (engine::SceneObject* rota = engine().find(names::CamRota))
      if (auto* look = rota->get<LookAroundControls>()) look->MyCam = CamPar;
  }

  if (engine::SceneObject* ad = engine().find(names::AdObj)) mybanner = ad->get<BannerControls>();

  if (engine::SceneObject* p = engine().findWithTag(tags::Player)) {
    myRadioController = p->get<RadioControls>();
    player_ = p->get<PathFollover>();
  }
  if (engine::SceneObject* cruise = engine().find(names::CarCruiseObject, true))
    CruiseCarIcon = cruise->get<engine::UiImage>();
  if (engine::SceneObject* r = engine().find(names::RoadEngine)) rengine_ = r->get<RoadEngine>();

  if (store().getInt(keys::Mute) != 1) engine::AudioSystem::of(engine()).setPaused(false);
  QualitySey();
}

void RadioHudControls::QualitySey() {
  const bool graded = store().getInt(keys::Qual) >= 2;
  if (engine::Camera* cam = engine::Camera::main(engine())) cam->colourGrading = graded;
  engine::RenderSettings& look = engine::RenderSettings::of(engine());
  const engine::vec4 c = graded ? efectColor : NonEfectColor;
  look.ambientSkyColor = c;
  look.ambientEquatorColor = c;
  look.ambientGroundColor = c;
}

// ---- frame ---------------------------------------------------------------------------

void RadioHudControls::onFrame() {
  const float udt = clock().unscaledDt();

  // The chance to continue runs out in real time: game time is stopped here. Not under
  // the pause menu or a full-screen ad (the video of the crash screen's offer), which
  // cover it.
  const engine::OverlayList* overlays = engine::OverlayList::find(engine());
  if (crashScreenShown() && !(PauseMenu && PauseMenu->activeSelf()) && !(overlays && overlays->holding())) {
    engine::UiImage* fill = CountImg.get();
    if (fill && fill->fillAmount() > 0.f) fill->setFillAmount(fill->fillAmount() - udt / 5.f);
    if (!fill || fill->fillAmount() <= 0.f) {
      setFill(CountImg, 0.f);
      if (CountinueBut && CountinueBut->interactable()) setText(continueHint, "TOO LATE TO CONTINUE");
      greyContinue(true);
    }
  }

  if (open) {
    if (Timer > 0.f) {
      Timer -= clock().dt();
      setFill(HudTimerUI, (Timer - 0.2f) / 10.f);
    } else if (!Sleep) {
      if (radioOn())
        Sleeper();
      else
        Toggle();
    }
    show(SlidingButtons, radioOn());
  }

  if (MovingSeat) {
    const float step = 0.05f * udt;
    if (yon == 1 || yon == -1) seatxPos += static_cast<float>(yon) * step;
    if (yon == 2 || yon == -2) seatyPos += static_cast<float>(yon / 2) * step;
    seatxPos = std::clamp(seatxPos, -0.05f, 0.05f);
    seatyPos = std::clamp(seatyPos, -0.05f, 0.05f);
    if (CamPar) CamPar->transform().setLocalPosition(engine::vec3(0.f, seatyPos, seatxPos));
  }

  if (pauseBreaking) {
    pausetimer -= udt;
    const int shown = static_cast<int>(std::floor(pausetimer + 1.f));
    setText(ctText, std::to_string(shown));
    if (shown != countdownShown_ && shown > 0) engine().trace("countdown", std::to_string(shown));
    countdownShown_ = shown;
    if (BannerControls* b = mybanner.get(); b && b->HasAd) b->DestroyBanner();
    if (pausetimer <= 0.f) {
      show(CountImage, false);
      pauseBreaking = false;
      clock().setTimeScale(1.f);
      pausetimer = 3.f;
      resumeSound();
      engine().trace("countdown", "go");
    }
  }
}

void RadioHudControls::onLateFrame() {
  // The crash screen holds the drive until the player pays or leaves: whatever else set
  // the time running this frame (an ad closing, seat mode), it stops again here.
  if (crashScreenShown() && !leaving_) {
    if (clock().timeScale() != 0.f) clock().setTimeScale(0.f);
    pauseSound();
  }
}

bool RadioHudControls::crashScreenShown() const {
  const engine::SceneObject* screen = CrashScreen.get();
  return screen && screen->activeSelf();
}

bool RadioHudControls::timeHeldElsewhere() const {
  const engine::SceneObject* menu = PauseMenu.get();
  return crashScreenShown() || (menu && menu->activeSelf()) || pauseBreaking;
}

// ---- pause, crash, continue ----------------------------------------------------------

void RadioHudControls::pauseToggle() {
  engine::SceneObject* menu = PauseMenu.get();
  if (!menu) return;
  if (!menu->activeSelf()) {
    if (BannerControls* b = mybanner.get(); b && !b->HasAd && !b->requesting) b->LoadBannerAd();
    WriteStats();
    pauseSound();
    show(CountImage, false);
    pausetimer = 3.f;
    pauseBreaking = false;
    menu->setActive(true);
    clock().setTimeScale(0.f);
    engine().trace("pause", "shown");
  } else {
    if (SeatToggle) {
      // Leave seat mode without its own time and sound changes: the countdown restarts both.
      SeatToggle = false;
      show(SeatHud, false);
      setColor(seatImage, kWhite);
      engine().trace("seat", "off");
    }
    menu->setActive(false);
    if (BannerControls* b = mybanner.get(); b && b->HasAd) {
      b->DestroyBanner();
      b->OnMenu = false;
    }
    engine().trace("pause", "hidden");
    // Paused over the crash screen: back to it, still stopped; only paying or leaving
    // goes on from there.
    if (!crashScreenShown()) startCountdown();
  }
}

void RadioHudControls::startCountdown() {
  pausetimer = 3.f;
  countdownShown_ = 0;
  show(CountImage, true);
  pauseBreaking = true;
}

void RadioHudControls::WriteStats() {
  const int dias = store().getInt(keys::Dias);
  setText(playerDias, std::to_string(dias));
  // The budget is money, as the garage shows it; the points are the drive's EARNED.
  setText(PlayerPoint, "$" + std::to_string(store().getInt(keys::Budget)));
  setText(nextcitykm, destinationText());
  if (RoadEngine* r = road()) setText(drivenkm, generalNumber(r->mydistance));
  setText(earnedPoints, std::to_string(earnedTotal()));
  // A diamond earned on the crash screen (a video) opens the way on again.
  if (crashScreenShown()) {
    if (!crashTexts.empty()) setText(crashTexts[0], std::to_string(dias));
    if (crashWithoutDias_ && dias > 0) offerContinue();
  }
}

std::string RadioHudControls::destinationText() const {
  RoadEngine* r = road();
  if (!r || r->CityNumber < 0) return "";
  const size_t c = static_cast<size_t>(r->CityNumber);
  if (c >= r->Cities.size() || c >= r->Distances.size()) return "";
  // Measured from where the HUD says the car is; past the last city nothing is left.
  const float left = std::max(0.f, r->Distances[c] - r->mydistance);
  return r->Cities[c] + " : " + generalNumber(left) + " km";
}

int RadioHudControls::earnedTotal() const {
  // The pass awards are in the road controller's total already (WriteStats of each
  // pass): adding the collector's sum again would count them twice.
  RoadEngine* r = road();
  return r ? r->totalPTS : 0;
}

void RadioHudControls::Crashed() {
  pauseSound();
  show(CrashScreen, true);
  if (crashTexts.size() > 0) setText(crashTexts[0], std::to_string(store().getInt(keys::Dias)));
  if (crashTexts.size() > 1) setText(crashTexts[1], destinationText());
  if (crashTexts.size() > 2)
    if (RoadEngine* r = road()) setText(crashTexts[2], generalNumber(r->mydistance));
  if (crashTexts.size() > 3) setText(crashTexts[3], std::to_string(earnedTotal()));

  // A drive that ends here can't be picked up again from the menu.
  store().deleteKey(keys::drived);

  offerContinue();
  clock().setTimeScale(0.f);
  engine().trace("crash", "shown");
}

void RadioHudControls::offerContinue() {
  crashWithoutDias_ = store().getInt(keys::Dias) <= 0;
  if (crashWithoutDias_) {
    greyContinue(true);
    setFill(CountImg, 0.f);
    setText(continueHint, "NO DIAMOND TO CONTINUE");
  } else {
    greyContinue(false);
    setFill(CountImg, 1.f);
    setText(continueHint, "");
  }
  show(rewardOffer, crashWithoutDias_);
}

void RadioHudControls::greyContinue(bool grey) {
  engine::UiButton* button = CountinueBut.get();
  if (!button) return;
  button->setInteractable(!grey);
  const engine::vec4 c = grey ? kGrey : kWhite;
  if (engine::SceneObject* label = button->object().child(0)) {
    if (auto* text = label->get<engine::UiText>()) text->color = c;
    if (engine::SceneObject* icon = label->child(0))
      if (auto* img = icon->get<engine::UiImage>()) img->color = c;
  }
}

void RadioHudControls::ContinueWithDia() {
  // Only from the crash screen itself (not from under the pause menu), and only paid.
  const engine::SceneObject* menu = PauseMenu.get();
  if (!crashScreenShown() || (menu && menu->activeSelf()) || store().getInt(keys::Dias) <= 0) return;
  RoadEngine* r = road();
  if (r) store().setFloat(keys::drived, r->mydistance);
  store().setInt(keys::Dias, store().getInt(keys::Dias) - 1);

  if (r && r->CurrentRoad) {
    const size_t n = std::min(r->TrafficCars.size(), static_cast<size_t>(std::max(r->CarLimit, 0)));
    for (size_t i = 0; i < n; ++i) {
      engine::SceneObject* car = r->TrafficCars[i].get();
      TrafficDriver* driver = car ? car->get<TrafficDriver>() : nullptr;
      if (driver && driver->drivingOn() && driver->drivingOn() == r->CurrentRoad.get()) driver->JumpForward();
    }
    if (auto* env = r->CurrentRoad->object().get<RoadEnv>())
      if (env->Kaza && env->Kaza->activeSelf()) env->Kaza->setActive(false);
    // The accident icon warned of the scene just cleared away; it stays lit only for one
    // still ahead on the next piece.
    bool ahead = false;
    if (GetPath* next = r->NextRoad.get())
      if (auto* env = next->object().get<RoadEnv>()) ahead = env->Kaza && env->Kaza->activeSelf();
    show(r->HazardIcon, ahead);
  }

  show(CrashScreen, false);
  show(rewardOffer, false);
  engine().trace("crash", "hidden");
  startCountdown();
}

void RadioHudControls::returntomenu() {
  if (BannerControls* b = mybanner.get(); b && b->HasAd) {
    b->DestroyBanner();
    b->HasAd = false;
  }
  leaving_ = true;
  clock().setTimeScale(1.f);
  store().setString(keys::LName, scene_names::MainMenu);
  engine().scenes().load(1);
}

void RadioHudControls::Restart() {
  // A new drive from the chosen start city, as START in the garage begins one: keeping
  // the continue point would resume half a kilometre on and pay that piece again.
  store().deleteKey(keys::drived);
  store().setString(keys::LName, scene_names::PlayScene);
  leaving_ = true;
  clock().setTimeScale(1.f);
  engine().scenes().load(scene_names::LoadingIndex);
}

// ---- cruise control ------------------------------------------------------------------

void RadioHudControls::CruiseControl() {
  PathFollover* car = player();
  if (!car) return;
  if (car->MinSpeed != 10.f) {
    car->MinSpeed = 10.f;
    if (CruiseCarIcon) CruiseCarIcon->object().setActive(false);
    setColor(CruiseMenuIcon, kWhite);
  } else if (car->Speed <= 10.f) {
    // At the floor there is no speed to hold: a floor of 10 is cruise control off.
    return;
  } else {
    car->MinSpeed = car->Speed;
    if (CruiseCarIcon) CruiseCarIcon->object().setActive(true);
    setColor(CruiseMenuIcon, kGreen);
  }
}

// ---- side menu -----------------------------------------------------------------------

void RadioHudControls::turnButton(bool HudButtonRotator::*request) {
  HudButtonRotator* b = ToggleButton.get();
  if (!b) return;
  // One turn at a time: two pending turns would pull against each other for ever.
  b->Up = b->Reverse = b->Open = false;
  b->*request = true;
  b->setEnabled(true);
}

void RadioHudControls::resizeBackground(float width, float height) {
  if (WidthChanger* w = BackGroundWidth.get()) {
    w->TargetVal = width;
    w->setEnabled(true);
  }
  if (HeightChanger* h = BackGroundHeight.get()) {
    h->TargetVal = height;
    h->setEnabled(true);
  }
}

void RadioHudControls::Toggle() {
  if (!open || Sleep) {
    open = true;
    Sleep = false;
    Timer = 10.f;
    turnButton(&HudButtonRotator::Reverse);
    show(ToggleItems, true);
    show(ToggleSleepers, true);
    resizeBackground(341.f, 281.f);
  } else if (radioOn()) {
    Sleeper();
  } else {
    turnButton(&HudButtonRotator::Open);
    show(ToggleItems, false);
    show(ToggleSleepers, false);
    open = false;
    resizeBackground(104.f, 67.f);
    setFill(HudTimerUI, 0.f);
    if (SeatToggle) SeatModeToggle();
  }
}

void RadioHudControls::Sleeper() {
  Timer = 0.f;
  Sleep = true;
  turnButton(&HudButtonRotator::Up);
  show(ToggleSleepers, false);
  resizeBackground(341.f, 67.f);
}

// ---- seat ----------------------------------------------------------------------------

void RadioHudControls::SeatModeToggle() {
  if (!SeatToggle) {
    SeatToggle = true;
    clock().setTimeScale(0.f);
    show(SeatHud, true);
    pauseSound();
    setColor(seatImage, kGreen);
    engine().trace("seat", "on");
  } else {
    SeatToggle = false;
    // Leaving seat mode on the crash screen, the pause menu or the countdown keeps the
    // game stopped: those decide when it runs again.
    if (!timeHeldElsewhere()) {
      clock().setTimeScale(1.f);
      resumeSound();
    }
    show(SeatHud, false);
    setColor(seatImage, kWhite);
    engine().trace("seat", "off");
  }
}

void RadioHudControls::MoveSeat(int x) {
  yon = x;
  MovingSeat = true;
}

void RadioHudControls::ReleaseSeat() {
  yon = 0;
  MovingSeat = false;
}

// ---- radio ---------------------------------------------------------------------------

bool RadioHudControls::radioOn() const {
  RadioControls* r = myRadioController.get();
  return r && r->RadioOpen;
}

void RadioHudControls::RadioToggle() {
  RadioControls* r = myRadioController.get();
  if (!r) return;
  if (r->RadioOpen) {
    r->StopRadio();
    setColor(RadioIcon, kWhite);
    show(SlidingButtons, false);
  } else {
    r->PlayRadio();
    setColor(RadioIcon, kGreen);
    show(SlidingButtons, true);
  }
}

void RadioHudControls::NextStation(int x) {
  if (RadioControls* r = myRadioController.get()) r->NextStation(x);
}

void RadioHudControls::VolumeChanger() {
  if (RadioControls* r = myRadioController.get()) r->VolumeFixer();
}

// ---- small pieces --------------------------------------------------------------------

void RadioHudControls::DiamondShow() { show(DiamondUI, true); }

void RadioHudControls::pauseSound() { engine::AudioSystem::of(engine()).setPaused(true); }

void RadioHudControls::resumeSound() {
  if (store().getInt(keys::Mute) != 1) engine::AudioSystem::of(engine()).setPaused(false);
}

PathFollover* RadioHudControls::player() const { return player_.get(); }
RoadEngine* RadioHudControls::road() const { return rengine_.get(); }

}  // namespace game
