#pragma once
// The garage controller of "MainMenu": the displayed car with its name, ratings, prices
// and gadget icons, browsing, buying, the unlock conditions of the special cars, the
// statistics lines, the menu's panels and links, the first run, and the way into play.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/material.h"

namespace engine {
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class MenuBar;
class OrbitCamera;
class PickColor;
class Targetter;

// A stored car number brought into 0 .. count - 1; out-of-range values are logged.
int clampCarNumber(int stored, int count);

class MenuEngine : public engine::Behaviour {
 public:
  // Run time.
  int PlayerBudget = 0;
  int Playerdiamond = 0;
  int CarPrice = 0;
  int cardiaprice = 0;
  std::string CarName;
  int currentCar = 0;  // the scene may set the first car shown before any is stored
  bool hascar = false;
  bool paintcover = false;  // swatch taps blocked
  float painttime = 0.5f;

  // Garage cars in car-number order; each carries a MenuCar.
  std::vector<engine::Ref<engine::SceneObject>> Cars;

  engine::Ref<engine::UiText> CarNameUI, CarPriceUI, carDiaPriceUI;
  engine::Ref<engine::UiText> PlayerBudgetUI, PlayerDiaUI;
  engine::Ref<engine::UiText> raceunlocktext;
  engine::Ref<engine::UiImage> PlayUnlock;
  std::string playtexture, unlocktexture;  // sprites of the main button
  engine::Ref<engine::SceneObject> UnlockBand;
  engine::Ref<engine::UiText> UnlockMsg;
  // Statistics; each scene text is the label the numbers are joined to.
  engine::Ref<engine::UiText> dangerpass, pointearned, radiolisten, driven;
  engine::Ref<engine::SceneObject> buypop;
  engine::Ref<engine::UiText> ptspricebuy, diapricebuy;
  engine::Ref<engine::UiText> buyname;  // optional: the pop-up's heading, naming the car
  engine::Ref<engine::SceneObject> insfunds;
  engine::Ref<engine::UiButton> ContinueButton;
  engine::Ref<engine::UiText> DrivenKm;
  engine::Ref<engine::SceneObject> Options, CityPanel, ShopMenu;
  engine::Ref<engine::SceneObject> Ad;  // the banner holder, shown on the first visit
  engine::Ref<engine::SceneObject> PrivacyOb;
  engine::Ref<engine::SceneObject> InstaFollower;
  engine::Ref<engine::SceneObject> hazarders;
  engine::Ref<Targetter> sunr, hazar, ligh;
  engine::Ref<OrbitCamera> corb;
  engine::Ref<MenuBar> TS, Ac;
  engine::Ref<PickColor> leftarrow, rightArrow;
  engine::Ref<engine::UiButton> LButton, RButton;
  std::shared_ptr<engine::Material> CarMenu, CarGame;
  int instacarid = 0;
  // A short message over everything (a link that cannot be opened), and the shop's line
  // that says why no video played.
  engine::Ref<engine::SceneObject> NoticeBand;
  engine::Ref<engine::UiText> NoticeMsg;
  engine::Ref<engine::UiText> shopnote;

  // Buttons.
  void ChangeCar(int pick);
  void UnlockPlay();
  void BuyCar(int method);
  void CloseBuyPop();
  void CloseInfFund();
  void continueGame();
  void StartGame();
  void ToggleOptions();
  void ToggleCityPanel();
  void ShopToggle();
  void Hazardous();
  void Lighters();
  void ToggleHaarders();
  void facebook();
  void Youtube();
  void instagram();
  void CloseInsta();
  void Market();
  void PrivacyPolicy();
  void ClosePrivacy();
  void PaintCovering();
  // The shop's reward buttons call this after asking for a video.
  void RewardRequested();
  void showNotice(const std::string& text);

  void printbudget();

  // Whether UNLOCK may sell this car: not the special cars, not the follow car.
  bool buyable(int car) const;
  // The car the buy pop-up was opened for, or -1.
  int carOnOffer() const { return buying_; }

  void onStart() override;
  void onFrame() override;

 private:
  // The menu's start, in order.
  void unlockByAchievements();
  void startStatistics();
  void setUpFirstRun();
  void showStoredCar();
  void offerContinue();
  void takeDownBanner();
  void applyPaint();
  // ChangeCar, in order.
  void resetGarageCamera();
  void clearGadgetTaps();
  bool stepCar(int pick);  // false: the garage has no cars
  engine::SceneObject* showCar();
  void showRaceOrUnlock();

  engine::Routine Statistics();
  void showStatistics();
  void reportAchievement(const char* settingKey);
  void reportScore(const char* settingKey, long long score);
  void togglePanel(engine::SceneObject* panel);
  void showArrows();
  void showGadgetIcons();
  bool openSetting(const char* key);
  bool openLink(const std::string& url, const char* what);
  engine::Routine WatchReward();
  engine::SceneObject* displayedCar() const;

  std::string dangerLabel_, pointLabel_, radioLabel_, drivenLabel_;
  int buying_ = -1;  // the car on offer in the buy pop-up, at the prices it shows
  int buyPrice_ = 0, buyDiaPrice_ = 0;
  float nameSize_ = 0.f, bandSize_ = 0.f, buyNameSize_ = 0.f;  // the scene's sizes of the car name and the band
  float noticeLeft_ = 0.f;
};

}  // namespace game
