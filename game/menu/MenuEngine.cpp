/*
 * Runs the garage menu: browsing, unlocking and buying cars, starting a drive, and the panels,
 * notices and links around that. The store holds the lasting state: a car is owned when its Car
 * key exists, whatever the value. ChangeCar is the hub; start-up, a purchase and the follow reward
 * call it with 0 to redraw after changing the store, and it refreshes hascar, which decides what
 * UnlockPlay and StartGame do. A purchase runs from UnlockPlay to BuyCar, with buying_ holding the
 * car on offer and -1 meaning none.
 */
#include "game/menu/MenuEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/overlay/overlay_list.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/core/ObjectNames.h"
#include "game/core/SceneNames.h"
#include "game/core/StoreKeys.h"
#include "game/driving/BannerControls.h"
#include "game/driving/RoadEngine.h"
#include "game/menu/DeviceTuning.h"
#include "game/menu/HazardControls.h"
#include "game/menu/MenuBar.h"
#include "game/menu/MenuCar.h"
#include "game/menu/MenuSettings.h"
#include "game/menu/OrbitCamera.h"
#include "game/menu/PickColor.h"
#include "game/menu/RoofControls.h"
#include "game/menu/Targetter.h"
#include "game/menu/playservicemenu.h"

namespace game {

namespace {

// Fixed by the game's design: these three cars unlock only by their conditions.
constexpr int kPassesCar = 6;
constexpr int kDistanceCar = 7;
constexpr int kTenCitiesCar = 8;

// An empty reference makes this, show and fitText do nothing, so callers pass scene references
// without testing them first.
void setText(const engine::Ref<engine::UiText>& t, std::string text) {
  if (auto* p = t.get()) p->text = std::move(text);
}

void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (auto* p = o.get()) p->setActive(on);
}

bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }

std::string price(int p) { return p == 0 ? "NA" : std::to_string(p); }

// Shows text in t, shrunk from maxSize (the scene's size, remembered the first time) so
// that it fits the width of its rect.
void fitText(const engine::Ref<engine::UiText>& ref, float& maxSize, const std::string& text) {
  engine::UiText* t = ref.get();
  if (!t) return;
  // Kept by the caller between calls. Measuring from the current font size instead would start
  // each new text from the last shrunken one, and sizes would only ever go down.
  if (maxSize <= 0.f) maxSize = t->fontSize;
  t->text = text;
  auto* rect = t->object().get<engine::UiRect>();
  const float width = rect ? rect->rectSize().x : 0.f;
  // With a maxSize of 40 the fit is given 40 and 16 as its sizes. A text without a rect, or with a
  // rect of no width, keeps the full size.
  t->fontSize = width > 0.f ? engine::uiFitFontSize(text, width, maxSize, maxSize * 0.4f) : maxSize;
}

constexpr const char* kLinkFailed = "THIS LINK CANNOT BE OPENED RIGHT NOW";
constexpr const char* kNoVideo = "NO VIDEO WAS READY: THE REWARD IS YOURS ANYWAY. MORE VIDEOS SOON!";
constexpr float kNoticeSeconds = 3.f;

}  // namespace

// A number outside the garage becomes 0, not the nearest end: 12 with 9 cars gives 0, not 8. An
// empty garage gives 0 as well, so callers must check for cars before using the result as an
// index.
int clampCarNumber(int stored, int count) {
  if (count <= 0) return 0;
  if (stored < 0 || stored >= count) {
    // The first car: it is every player's own, so the garage and the drive agree on it.
    engine::Log::warning("CurrentCar " + std::to_string(stored) + " is not in the garage; showing car 0");
    return 0;
  }
  return stored;
}

// UnlockPlay asks this before opening an offer, and BuyCar asks again before charging.
bool MenuEngine::buyable(int car) const {
  // The special cars come only from their conditions, the follow car only from following.
  return car != kPassesCar && car != kDistanceCar && car != kTenCitiesCar && car != instacarid;
}

// The order matters. Condition cars and the first car must have their keys before showStoredCar
// runs, because ChangeCar reads those keys to choose between RACE and UNLOCK.
void MenuEngine::onStart() {
  unlockByAchievements();
  if (store().hasKey(keys::follower)) show(InstaFollower, false);
  startStatistics();
  setUpFirstRun();
  printbudget();
  showStoredCar();
  offerContinue();
  if (!store().hasKey(keys::Resx)) DeviceTuning::FirstRunResolution(engine());
  // The paint cover counts down in scaled time, so a scale of 0 would leave it up once raised.
  clock().setTimeScale(1.f);
  takeDownBanner();
  applyPaint();
}

void MenuEngine::unlockByAchievements() {
  auto& s = store();
  // Reaching the figure is enough: exactly 1000 unlocks the car. The write repeats at each start
  // and changes nothing then, as ownership looks only at whether the key exists.
  if (s.getInt(keys::Pass) >= 1000) {
    s.setInt(keys::Car(kPassesCar), 1);
    reportAchievement(kAchPassesKey);
  }
  if (s.getFloat(keys::Driven) >= 500.f) {
    s.setInt(keys::Car(kDistanceCar), 1);
    reportAchievement(kAchDistanceKey);
  }
  if (s.getInt(keys::LastFinished) >= 10) {
    s.setInt(keys::Car(kTenCitiesCar), 1);
    reportAchievement(kAchTenCitiesKey);
  }
  if (s.getInt(keys::LastFinished) >= 1) reportAchievement(kAchFirstCityKey);
}

// The labels must be read before showStatistics runs, because it overwrites the same texts.
// Reading them afterwards would take the numbers into the label and show them twice.
void MenuEngine::startStatistics() {
  // The statistics lines join their numbers to the labels the scene gave them.
  if (auto* t = dangerpass.get()) dangerLabel_ = t->text;
  if (auto* t = pointearned.get()) pointLabel_ = t->text;
  if (auto* t = radiolisten.get()) radioLabel_ = t->text;
  if (auto* t = driven.get()) drivenLabel_ = t->text;
  showStatistics();
  startRoutine(Statistics());
}

void MenuEngine::setUpFirstRun() {
  auto& s = store();
  // The first car's key doubles as the sign that set-up has already run, so the defaults below
  // never overwrite a returning player's settings.
  if (s.hasKey(keys::Car(0))) {
    show(PrivacyOb, false);
    return;
  }
  s.setInt(keys::White, 1);
  s.setInt(keys::Black, 1);
  s.setInt(keys::Car(0), 1);
  s.setFloat(keys::Sens, 0.5f);
  DeviceTuning::FirstRun(engine());
}

void MenuEngine::showStoredCar() {
  if (store().hasKey(keys::CurrentCar)) currentCar = store().getInt(keys::CurrentCar);
  // A step of 0 keeps the number but still validates it, so a stored car the garage lacks falls
  // back to car 0.
  ChangeCar(0);
}

void MenuEngine::offerContinue() {
  auto& s = store();
  // The key's presence makes the offer, not its value; StartGame deletes it, while continueGame
  // leaves it alone.
  if (s.hasKey(keys::drived)) {
    if (auto* b = ContinueButton.get()) b->object().setActive(true);
    setText(DrivenKm, "(" + generalNumber(s.getFloat(keys::drived)) + " km)");
  } else if (auto* b = ContinueButton.get()) {
    b->object().setActive(false);
  }
}

void MenuEngine::takeDownBanner() {
  // The banner holder persists once shown; later visits find it and take its banner down.
  if (auto* holder = engine().find(names::AdObj)) {
    if (auto* banner = holder->get<BannerControls>()) banner->DestroyBanner();
  } else {
    show(Ad, true);
  }
}

void MenuEngine::applyPaint() {
  auto& s = store();
  // Colored tells whether carcol holds a usable colour. ColorChanger writes only carcol, so it
  // depends on this flag having been set here; without it the next start would replace the
  // player's paint with the material's colour.
  if (s.hasKey(keys::Colored)) {
    engine::vec4 c = s.getColor(keys::carcol);
    if (CarMenu) CarMenu->mainColor = c;
    if (CarGame) CarGame->mainColor = c;
  } else {
    // The colour the player sees on the garage car is the one kept, so the first drive
    // and every later visit show the same paint.
    engine::vec4 seen = CarMenu ? CarMenu->mainColor : engine::vec4(0.f, 0.f, 0.f, 1.f);
    s.setInt(keys::Colored, 1);
    s.setColor(keys::carcol, seen);
    if (CarGame) CarGame->mainColor = seen;
  }
}

void MenuEngine::onFrame() {
  if (noticeLeft_ > 0.f) {
    // Unscaled time, so a notice lasts its three seconds whatever the game's time scale is.
    noticeLeft_ -= clock().unscaledDt();
    if (noticeLeft_ <= 0.f) show(NoticeBand, false);
  }
  if (paintcover) {
    // The time is refilled only when the cover drops. Raising the cover sets just the flag, so
    // another press while it is up does not prolong it.
    painttime -= clock().dt();
    if (painttime <= 0.f) {
      paintcover = false;
      painttime = 0.5f;
    }
  }
#ifndef NDEBUG
  // Development shortcut: start over from a fresh install.
  if (input().keyDown("j")) {
    // The first car's key goes too, so the next onStart performs the first-run set-up again.
    store().deleteAll();
    engine::Log::info("store erased");
  }
#endif
}

void MenuEngine::showStatistics() {
  // The lines read their values from the first frame; only the reports below are paced.
  setText(dangerpass, std::to_string(store().getInt(keys::Pass)) + " " + dangerLabel_);
  setText(pointearned, std::to_string(store().getInt(keys::PointTotal)) + " " + pointLabel_);
  // Whole minutes, rounded down: a stored 150 reads as 2 MINUTES.
  auto minutes = static_cast<long long>(std::floor(store().getFloat(keys::RHour) / 60.f));
  setText(radiolisten, radioLabel_ + " " + std::to_string(minutes) + " MINUTES");
  setText(driven, drivenLabel_ + " " + generalNumber(store().getFloat(keys::Driven)) + " KM");
}

// The reports go out 1, 2 and 4 game seconds after the start. Each value is read from the store
// after its wait, and the distance is cut to whole kilometres: 12.9 is reported as 12.
engine::Routine MenuEngine::Statistics() {
  co_await engine::waitGameSeconds(1);
  reportScore(kBoardPassesKey, store().getInt(keys::Pass));
  co_await engine::waitGameSeconds(1);
  reportScore(kBoardPointsKey, store().getInt(keys::PointTotal));
  co_await engine::waitGameSeconds(2);
  reportScore(kBoardDistanceKey, static_cast<long long>(std::floor(store().getFloat(keys::Driven))));
}

void MenuEngine::reportAchievement(const char* settingKey) {
  std::string id = engine().settings().text(settingKey);
  // The id itself serves as the store key that marks an achievement as already reported, which
  // matters because unlockByAchievements asks again at every start.
  if (id.empty() || store().hasKey(id)) return;
  if (auto* hooks = object().get<playservicemenu>()) hooks->UnlockAchievement(id);
}

void MenuEngine::reportScore(const char* settingKey, long long score) {
  if (auto* hooks = object().get<playservicemenu>())
    hooks->AddScoreToLeaderboard(engine().settings().text(settingKey), score);
}

// BuyCar checks and subtracts from these copies rather than from the store, so code that changes
// Budget or Dias must call this before the next purchase.
void MenuEngine::printbudget() {
  PlayerBudget = store().getInt(keys::Budget);
  Playerdiamond = store().getInt(keys::Dias);
  setText(PlayerBudgetUI, std::to_string(PlayerBudget));
  setText(PlayerDiaUI, std::to_string(Playerdiamond));
}

// Null when the number is out of range or the car's reference is empty; callers test for both with
// one check.
engine::SceneObject* MenuEngine::displayedCar() const {
  if (currentCar < 0 || currentCar >= static_cast<int>(Cars.size())) return nullptr;
  return Cars[static_cast<size_t>(currentCar)].get();
}

void MenuEngine::showArrows() {
  const int last = static_cast<int>(Cars.size()) - 1;
  // A highlight only fades when its button changes state.
  auto arrow = [](engine::UiButton* button, PickColor* highlight, bool usable) {
    // Stops here when nothing changes, so stepping from car 3 to car 4 of 9 leaves both highlights
    // alone.
    if (!button || button->interactable() == usable) return;
    button->setInteractable(usable);
    if (highlight) {
      highlight->active = usable;
      highlight->setEnabled(true);
    }
  };
  arrow(RButton.get(), rightArrow.get(), currentCar != last);
  arrow(LButton.get(), leftarrow.get(), currentCar != 0);
}

// Old taps are cleared before showGadgetIcons adds new ones, and showCar activates the car before
// its anchors are looked up. With an empty garage stepCar returns false and nothing further is
// drawn.
void MenuEngine::ChangeCar(int pick) {
  resetGarageCamera();
  clearGadgetTaps();
  if (!stepCar(pick)) return;
  showArrows();
  engine::SceneObject* car = showCar();
  showRaceOrUnlock();
  engine().trace("garage", "car " + std::to_string(currentCar) + " " + CarName + " " + (hascar ? "RACE" : "UNLOCK"));
  showGadgetIcons();
  if (auto* roof = object().get<RoofControls>()) {
    // An object tagged as the player takes precedence over the car on display as the roof's
    // target.
    engine::SceneObject* player = engine().findWithTag(tags::Player);
    roof->TargetCar(player ? player : car);
  }
}

void MenuEngine::resetGarageCamera() {
  if (auto* cam = corb.get()) {
    cam->mouseX = 315.1291f;
    cam->mouseY = 20.f;
  }
}

void MenuEngine::clearGadgetTaps() {
  // Without this, listeners would pile up with each ChangeCar: after two cars with flashers, one
  // tap would call ToggleFlashes twice, starting and stopping them at once.
  for (auto* icon : {hazar.get(), ligh.get()})
    if (icon)
      if (auto* b = icon->object().get<engine::UiButton>()) b->removeAllListeners();
}

bool MenuEngine::stepCar(int pick) {
  // Browsing stops at the ends; a number set from outside that is not in the garage
  // shows the first car.
  const int from = currentCar;
  currentCar += pick;
  if (Cars.empty()) {
    engine::Log::warning("MenuEngine: the garage has no cars");
    return false;
  }
  const int count = static_cast<int>(Cars.size());
  // With 9 cars, a step of +1 from car 8 gives 9 and is clamped back to 8. Starting from an
  // invalid 12, the same step gives 13, which clampCarNumber turns into 0.
  currentCar =
      pick != 0 && from >= 0 && from < count ? std::clamp(currentCar, 0, count - 1) : clampCarNumber(currentCar, count);
  // The buy pop-up belongs to the car it was opened for.
  if (currentCar != from && shown(buypop)) CloseBuyPop();
  return true;
}

engine::SceneObject* MenuEngine::showCar() {
  for (size_t i = 0; i < Cars.size(); ++i)
    if (auto* car = Cars[i].get()) car->setActive(static_cast<int>(i) == currentCar);
  engine::SceneObject* car = displayedCar();
  if (MenuCar* data = car ? car->get<MenuCar>() : nullptr) {
    CarName = data->Name;
    CarPrice = data->Price;
    cardiaprice = data->diamondprice;
    fitText(CarNameUI, nameSize_, CarName);
    if (auto* bar = TS.get()) {
      bar->Val = data->TS;
      // MenuBar disables itself on reaching its value, so it has to be enabled again before it
      // will sweep to a new one.
      bar->setEnabled(true);
    }
    if (auto* bar = Ac.get()) {
      bar->Val = data->Acc;
      bar->setEnabled(true);
    }
    const bool owned = store().hasKey(keys::Car(currentCar));
    setText(CarPriceUI, owned ? "OWNED" : price(CarPrice));
    setText(carDiaPriceUI, owned ? "" : price(cardiaprice));
  } else {
    engine::Log::warning("MenuEngine: car " + std::to_string(currentCar) + " has no garage data");
  }
  return car;
}

void MenuEngine::showRaceOrUnlock() {
  auto& s = store();
  engine::UiGraphic* specialCheck = nullptr;
  if (auto* o = engine().find(names::SpecialCheck)) specialCheck = o->get<engine::UiGraphic>();
  // The raycast flag stays as the last car left it, so each branch below must set it. It is off
  // just for the three condition cars, where a tap has nothing to offer.
  auto taps = [&](bool on) {
    if (specialCheck) specialCheck->raycastTarget = on;
  };
  hascar = s.hasKey(keys::Car(currentCar));
  if (hascar) {
    if (auto* img = PlayUnlock.get()) img->sprite = playtexture;
    setText(raceunlocktext, "RACE");
    // Written only for owned cars: browsing past a locked one leaves the last owned car as the
    // choice that GameCarPick loads.
    s.setInt(keys::CurrentCar, currentCar);
    show(UnlockBand, false);
    taps(true);
  } else {
    if (auto* img = PlayUnlock.get()) img->sprite = unlocktexture;
    setText(raceunlocktext, "UNLOCK");
    if (currentCar == kDistanceCar) {
      taps(false);
      show(UnlockBand, true);
      // The remainder is worked out from the store: 120 km driven shows 380 km left.
      fitText(UnlockMsg, bandSize_,
              "DRIVE 500 (" + generalNumber(500.f - s.getFloat(keys::Driven)) +
                  "km LEFT) KM TO UNLOCK THIS OLD AMERICAN CAR!");
    } else if (currentCar == kPassesCar) {
      taps(false);
      show(UnlockBand, true);
      fitText(UnlockMsg, bandSize_,
              "MAKE 1000 (" + std::to_string(1000 - s.getInt(keys::Pass)) +
                  " LEFT) DANGEROUS PASS TO UNLOCK THIS OLD GERMAN CAR!");
    } else if (currentCar == kTenCitiesCar) {
      taps(false);
      show(UnlockBand, true);
      fitText(UnlockMsg, bandSize_, "REACH BOZKIR TO UNLOCK THIS TIME SHIFTER!");
    } else if (currentCar == instacarid) {
      taps(true);  // UNLOCK brings the follow offer back
      show(UnlockBand, true);
      fitText(UnlockMsg, bandSize_, "FOLLOW US TO GET THIS CAR FOR FREE!");
    } else {
      taps(true);
      show(UnlockBand, false);
    }
  }
}

void MenuEngine::showGadgetIcons() {
  // Only the displayed car is active, so only its anchors are found.
  engine::Ref<MenuEngine> self(this);
  auto place = [&](Targetter* icon, const char* anchorName, void (MenuEngine::*onTap)()) {
    if (!icon) return;
    engine::SceneObject* anchor = engine().find(anchorName);
    // A car without this anchor hides the icon, and the next car that has one brings it back.
    icon->object().setActive(anchor != nullptr);
    if (!anchor) return;
    icon->WorldObject = anchor;
    if (!onTap) return;
    // The listener holds a tracked reference, so a tap that outlives this menu does nothing.
    if (auto* b = icon->object().get<engine::UiButton>())
      b->addListener([self, onTap] {
        if (auto* m = self.get()) (m->*onTap)();
      });
  };
  place(hazar.get(), "HazarIconPoint", &MenuEngine::Hazardous);
  place(ligh.get(), "LightsIcon", &MenuEngine::Lighters);
  // clearGadgetTaps does not cover this icon, so a tap added here would accumulate with each car
  // change.
  place(sunr.get(), "SunRoofPoint", nullptr);  // its tap goes to the roof control in the scene
}

void MenuEngine::UnlockPlay() {
  if (hascar) {
    show(CityPanel, true);
    return;
  }
  if (currentCar == instacarid) {
    show(InstaFollower, true);
    return;
  }
  if (!buyable(currentCar)) {
    engine::Log::info("Car " + std::to_string(currentCar) + " is not for sale");
    return;
  }
  // The pop-up sells this car at these prices, whatever happens behind it.
  buying_ = currentCar;
  buyPrice_ = CarPrice;
  buyDiaPrice_ = cardiaprice;
  show(buypop, true);
  if (buyname) fitText(buyname, buyNameSize_, "UNLOCK " + CarName);  // it names what it sells
  setText(ptspricebuy, std::to_string(buyPrice_));
  setText(diapricebuy, std::to_string(buyDiaPrice_));
}

void MenuEngine::BuyCar(int method) {
  if (buying_ < 0 || !buyable(buying_)) {
    engine::Log::warning("BuyCar: no car is on offer");
    return;
  }
  auto& s = store();
  // Zero means diamonds and any other number means budget.
  const bool budget = method != 0;
  const int have = budget ? PlayerBudget : Playerdiamond;
  const int cost = budget ? buyPrice_ : buyDiaPrice_;
  // An exact balance is enough: 350 against a cost of 350 buys the car and leaves 0.
  if (have < cost) {
    // One dialog at a time: the offer waits behind the notice and comes back after it.
    show(buypop, false);
    show(insfunds, true);
    printbudget();
    return;
  }
  if (budget) {
    s.setInt(keys::Budget, have - cost);
    setText(PlayerBudgetUI, std::to_string(s.getInt(keys::Budget)));
  } else {
    s.setInt(keys::Dias, have - cost);
    setText(PlayerDiaUI, std::to_string(s.getInt(keys::Dias)));
  }
  // Copied because CloseBuyPop resets buying_ to -1 before the number is needed again.
  const int car = buying_;
  s.setInt(keys::Car(car), 1);
  engine().trace("garage",
                 "bought " + std::to_string(car) + (budget ? " budget " : " diamonds ") + std::to_string(cost));
  CloseBuyPop();
  currentCar = car;
  // The ownership key is already written, so this redraw shows RACE and stores the new car as the
  // current one.
  ChangeCar(0);
  printbudget();
}

void MenuEngine::CloseBuyPop() {
  show(buypop, false);
  // Hiding the pop-up alone keeps the offer alive, as BuyCar does behind the funds notice; this
  // reset is what ends it.
  buying_ = -1;
}

void MenuEngine::CloseInfFund() {
  show(insfunds, false);
  // A car number still held here means the notice interrupted an offer, so the pop-up returns with
  // its original car and prices.
  if (buying_ >= 0) show(buypop, true);
}

void MenuEngine::continueGame() {
  // The drived key stays in place here, which is what separates continuing from StartGame.
  store().setString(keys::LName, scene_names::PlayScene);
  engine().scenes().load(scene_names::LoadingIndex);
}

void MenuEngine::StartGame() {
  // The drive is in the car on display, so that car must be the player's.
  if (!hascar) {
    engine::Log::warning("StartGame: car " + std::to_string(currentCar) + " is locked");
    return;
  }
  // A fresh drive drops the stored distance, so the garage offers no continue unless the key is
  // written again.
  store().deleteKey(keys::drived);
  store().setString(keys::LName, scene_names::PlayScene);
  engine().scenes().load(scene_names::LoadingIndex);
}

void MenuEngine::togglePanel(engine::SceneObject* panel) {
  if (!panel) return;
  OrbitCamera* cam = corb.get();
  if (!panel->activeSelf()) {
    panel->setActive(true);
    if (cam) cam->Work = false;
    return;
  }
  panel->setActive(false);
  // Checked after this panel is hidden, or it would count itself as open. Closing the options
  // while the shop is still up leaves the camera frozen until the shop closes too.
  bool anyOpen = shown(Options) || shown(CityPanel) || shown(ShopMenu);
  if (cam && !anyOpen) cam->Work = true;
}

void MenuEngine::ToggleOptions() { togglePanel(Options.get()); }
void MenuEngine::ToggleCityPanel() { togglePanel(CityPanel.get()); }
void MenuEngine::ShopToggle() { togglePanel(ShopMenu.get()); }

void MenuEngine::Hazardous() {
  engine::SceneObject* car = displayedCar();
  if (auto* hazards = car ? car->getInChildren<HazardControls>() : nullptr) hazards->ToggleFlashes();
}

void MenuEngine::Lighters() {
  engine::SceneObject* car = displayedCar();
  auto* hazards = car ? car->getInChildren<HazardControls>() : nullptr;
  if (!hazards) return;
  hazards->ToggleLights();
  // Asked after the toggle, so the view turns to the front lamps only when they come up. The next
  // ChangeCar puts the usual angles back.
  if (hazards->HeadlightsUp())
    if (auto* cam = corb.get()) {
      cam->mouseX = 270.f;
      cam->mouseY = 6.f;
    }
}

void MenuEngine::ToggleHaarders() {
  if (auto* o = hazarders.get()) o->setActive(!o->activeSelf());
}

void MenuEngine::showNotice(const std::string& text) {
  setText(NoticeMsg, text);
  show(NoticeBand, true);
  // A second notice replaces the first and gets the full three seconds again.
  noticeLeft_ = kNoticeSeconds;
  engine().trace("garage", "notice " + text);
}

bool MenuEngine::openLink(const std::string& url, const char* what) {
  // Only web pages: anything else would hand the device a link it may run as it likes.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) {
    engine::Log::warning(std::string("No usable address for ") + what);
    showNotice(kLinkFailed);  // the button says why nothing opened
    return false;
  }
  engine().device().openLink(url);
  // True means the address was handed to the device, not that a page opened; instagram grants its
  // car on this result.
  return true;
}

bool MenuEngine::openSetting(const char* key) { return openLink(engine().settings().text(key), key); }

void MenuEngine::facebook() { openSetting(kFacebookUrlKey); }
void MenuEngine::Youtube() { openSetting(kYoutubeUrlKey); }

void MenuEngine::instagram() {
  // The follow car is for following: no page, no reward.
  if (!openSetting(kInstagramUrlKey)) return;
  store().setInt(keys::follower, 1);
  // The car is granted once. The redraw turns UNLOCK into RACE when the follow car is the one on
  // display.
  if (!store().hasKey(keys::Car(instacarid))) {
    store().setInt(keys::Car(instacarid), 1);
    ChangeCar(0);
  }
}

void MenuEngine::CloseInsta() { show(InstaFollower, false); }

void MenuEngine::Market() {
  const auto& settings = engine().settings();
  std::string id = settings.text(kDeveloperIdKey);
  // Tested before joining, because the page address with no id behind it could still pass
  // openLink's check.
  if (id.empty()) {
    engine::Log::warning("No developer id set for the store link");
    showNotice(kLinkFailed);
    return;
  }
  openLink(settings.text(kDeveloperPageUrlKey) + id, kDeveloperPageUrlKey);
}

void MenuEngine::RewardRequested() { startRoutine(WatchReward()); }

engine::Routine MenuEngine::WatchReward() {
  // A video (or the in-house window standing in for one) takes the screen within a
  // frame or two; when none does, the shop says why nothing played.
  co_await engine::nextFrame();
  co_await engine::nextFrame();
  bool shownSomething = false;
  if (auto* overlays = engine::OverlayList::find(engine()))
    for (const engine::Overlay& o : overlays->current())
      shownSomething = shownSomething || o.kind != engine::OverlayKind::Banner;
  // A banner does not count as a video, and having no overlay list gives the same note as an empty
  // one. Success clears any earlier note.
  setText(shopnote, shownSomething ? "" : kNoVideo);
  if (!shownSomething) engine().trace("garage", std::string("notice ") + kNoVideo);
}

void MenuEngine::PrivacyPolicy() { openSetting(kPrivacyPolicyUrlKey); }
void MenuEngine::ClosePrivacy() { show(PrivacyOb, false); }
// Needs no matching call to lower the cover, since onFrame does that when its time runs out.
void MenuEngine::PaintCovering() { paintcover = true; }

}  // namespace game
