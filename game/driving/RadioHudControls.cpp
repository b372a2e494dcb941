#include "game/driving/RadioHudControls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/driving/BannerControls.h"
#include "game/driving/GetPath.h"
#include "game/driving/HudButtonRotator.h"
#include "game/driving/LookAroundControls.h"
#include "game/driving/PathFollover.h"
#include "game/driving/PointCollector.h"
#include "game/driving/RadioControls.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/menu/HeightChanger.h"
#include "game/menu/WidthChanger.h"
#include "game/traffic/AIC.h"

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
    if (engine::SceneObject* rota = engine().find("CamRota"))
      if (auto* look = rota->get<LookAroundControls>()) look->MyCam = CamPar;
  }

  if (engine::SceneObject* ad = engine().find("AdObj")) mybanner = ad->get<BannerControls>();

  if (engine::SceneObject* p = engine().findWithTag("Player")) {
    myRadioController = p->get<RadioControls>();
    player_ = p->get<PathFollover>();
  }
  if (engine::SceneObject* cruise = engine().find("CarCruiseObject", true))
    CruiseCarIcon = cruise->get<engine::UiImage>();
  if (engine::SceneObject* r = engine().find("RoadEngine")) rengine_ = r->get<RoadEngine>();
  points_ = object().get<PointCollector>();

  if (store().getInt("Mute") != 1) engine::AudioSystem::of(engine()).setPaused(false);
  QualitySey();
}

void RadioHudControls::QualitySey() {
  const bool graded = store().getInt("Qual") >= 2;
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

  // The chance to continue runs out in real time: game time is stopped here.
  if (CrashScreen && CrashScreen->activeSelf()) {
    engine::UiImage* fill = CountImg.get();
    if (fill && fill->fillAmount() > 0.f) fill->setFillAmount(fill->fillAmount() - udt / 5.f);
    if (!fill || fill->fillAmount() <= 0.f) {
      setFill(CountImg, 0.f);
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
    setText(ctText, std::to_string(static_cast<int>(std::floor(pausetimer + 1.f))));
    if (BannerControls* b = mybanner.get(); b && b->HasAd) b->DestroyBanner();
    if (pausetimer <= 0.f) {
      show(CountImage, false);
      pauseBreaking = false;
      clock().setTimeScale(1.f);
      pausetimer = 3.f;
      resumeSound();
    }
  }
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
  } else {
    if (SeatToggle) {
      // Leave seat mode without its own time and sound changes: the countdown restarts both.
      SeatToggle = false;
      show(SeatHud, false);
      setColor(seatImage, kWhite);
    }
    show(CountImage, true);
    pauseBreaking = true;
    menu->setActive(false);
    if (BannerControls* b = mybanner.get(); b && b->HasAd) {
      b->DestroyBanner();
      b->OnMenu = false;
    }
  }
}

void RadioHudControls::WriteStats() {
  setText(playerDias, std::to_string(store().getInt("Dias")));
  setText(PlayerPoint, std::to_string(store().getInt("Budget")) + " points");
  setText(nextcitykm, destinationText());
  if (RoadEngine* r = road()) setText(drivenkm, std::to_string(static_cast<int>(r->mydistance)));
  setText(earnedPoints, std::to_string(earnedTotal()));
}

std::string RadioHudControls::destinationText() const {
  RoadEngine* r = road();
  if (!r || r->CityNumber < 0) return "";
  const size_t c = static_cast<size_t>(r->CityNumber);
  if (c >= r->Cities.size() || c >= r->Distances.size()) return "";
  const float left = r->Distances[c] - static_cast<float>(static_cast<int>(r->mydistance));
  return r->Cities[c] + " : " + generalNumber(left) + " km";
}

int RadioHudControls::earnedTotal() const {
  int total = 0;
  if (RoadEngine* r = road()) total += r->totalPTS;
  if (PointCollector* p = points_.get()) total += p->totalPoint;
  return total;
}

void RadioHudControls::Crashed() {
  pauseSound();
  show(CrashScreen, true);
  if (crashTexts.size() > 0) setText(crashTexts[0], std::to_string(store().getInt("Dias")));
  if (crashTexts.size() > 1) setText(crashTexts[1], destinationText());
  if (crashTexts.size() > 2)
    if (RoadEngine* r = road()) setText(crashTexts[2], std::to_string(static_cast<int>(r->mydistance)));
  if (crashTexts.size() > 3) setText(crashTexts[3], std::to_string(earnedTotal()));

  // A drive that ends here can't be picked up again from the menu.
  store().deleteKey("drived");

  if (store().getInt("Dias") <= 0) {
    greyContinue(true);
    setFill(CountImg, 0.f);
  } else {
    greyContinue(false);
    setFill(CountImg, 1.f);
  }
  clock().setTimeScale(0.f);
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
  RoadEngine* r = road();
  if (r) store().setFloat("drived", r->mydistance);
  store().setInt("Dias", store().getInt("Dias") - 1);

  if (r && r->CurrentRoad) {
    const size_t n = std::min(r->TrafficCars.size(), static_cast<size_t>(std::max(r->CarLimit, 0)));
    for (size_t i = 0; i < n; ++i) {
      engine::SceneObject* car = r->TrafficCars[i].get();
      AIC* driver = car ? car->get<AIC>() : nullptr;
      if (driver && driver->myRoad && driver->myRoad == r->CurrentRoad) driver->JumpForward();
    }
    if (auto* env = r->CurrentRoad->object().get<RoadEnv>())
      if (env->Kaza && env->Kaza->activeSelf()) env->Kaza->setActive(false);
  }

  show(CrashScreen, false);
  pausetimer = 3.f;
  show(CountImage, true);
  pauseBreaking = true;
}

void RadioHudControls::returntomenu() {
  if (BannerControls* b = mybanner.get(); b && b->HasAd) {
    b->DestroyBanner();
    b->HasAd = false;
  }
  clock().setTimeScale(1.f);
  store().setString("LName", "MainMenu");
  engine().scenes().load(1);
}

void RadioHudControls::Restart() {
  clock().setTimeScale(1.f);
  engine().scenes().load(2);
}

// ---- cruise control ------------------------------------------------------------------

void RadioHudControls::CruiseControl() {
  PathFollover* car = player();
  if (!car) return;
  if (car->MinSpeed != 10.f) {
    car->MinSpeed = 10.f;
    if (CruiseCarIcon) CruiseCarIcon->object().setActive(false);
    setColor(CruiseMenuIcon, kWhite);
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
  } else {
    SeatToggle = false;
    clock().setTimeScale(1.f);
    show(SeatHud, false);
    resumeSound();
    setColor(seatImage, kWhite);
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
  if (store().getInt("Mute") != 1) engine::AudioSystem::of(engine()).setPaused(false);
}

PathFollover* RadioHudControls::player() const { return player_.get(); }
RoadEngine* RadioHudControls::road() const { return rengine_.get(); }

}  // namespace game
