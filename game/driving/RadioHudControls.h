#pragma once
// The play scene's HUD controller on "Canvas": pause menu and statistics, crash screen
// with the paid continue, resume countdown, cruise control, the folding side menu with
// the radio buttons, seat adjustment and the quality-dependent colour look.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/math/math.h"

namespace engine {
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class BannerControls;
class HeightChanger;
class HudButtonRotator;
class PathFollover;
class PointCollector;
class RadioControls;
class RoadEngine;
class WidthChanger;

class RadioHudControls : public engine::Behaviour {
 public:
  // Side menu.
  engine::Ref<HudButtonRotator> ToggleButton;
  engine::Ref<engine::SceneObject> ToggleItems;
  engine::Ref<engine::SceneObject> ToggleSleepers;
  engine::Ref<engine::SceneObject> SlidingButtons;
  engine::Ref<HeightChanger> BackGroundHeight;
  engine::Ref<WidthChanger> BackGroundWidth;
  engine::Ref<engine::UiImage> HudTimerUI;
  float Timer = 0.f;  // runtime: seconds before the open menu folds
  bool open = false;
  bool Sleep = false;

  // Radio and cruise control.
  engine::Ref<RadioControls> myRadioController;  // runtime: on the "Player" object, if any
  engine::Ref<engine::UiImage> RadioIcon;
  engine::Ref<engine::UiImage> CruiseMenuIcon;
  engine::Ref<engine::UiImage> CruiseCarIcon;  // runtime: the image on "CarCruiseObject"

  // Pause, crash and countdown.
  engine::Ref<engine::SceneObject> PauseMenu;
  engine::Ref<engine::SceneObject> CrashScreen;
  engine::Ref<engine::UiImage> CountImg;
  engine::Ref<engine::UiButton> CountinueBut;           // first child: its text; its first child: an image
  std::vector<engine::Ref<engine::UiText>> crashTexts;  // 4
  engine::Ref<engine::SceneObject> CountImage;
  engine::Ref<engine::UiText> ctText;
  engine::Ref<engine::UiText> PlayerPoint;
  engine::Ref<engine::UiText> playerDias;
  engine::Ref<engine::UiText> nextcitykm;
  engine::Ref<engine::UiText> drivenkm;
  engine::Ref<engine::UiText> earnedPoints;
  engine::Ref<engine::SceneObject> DiamondUI;
  // Crash screen: why CONTINUE can't be used, and the offer of a diamond for a video
  // (shown when the player has none).
  engine::Ref<engine::UiText> continueHint;
  engine::Ref<engine::SceneObject> rewardOffer;

  // Seat adjustment.
  engine::Ref<engine::SceneObject> SeatHud;
  engine::Ref<engine::UiImage> seatImage;
  bool SeatToggle = false;
  bool MovingSeat = false;
  int yon = 0;  // -1, +1 along the forward axis; -2, +2 in height
  float seatxPos = 0.f;
  float seatyPos = 0.f;
  engine::Ref<engine::SceneObject> CamPar;  // runtime: the camera's new parent

  bool pauseBreaking = false;  // the resume countdown runs
  float pausetimer = 3.f;
  engine::Ref<BannerControls> mybanner;  // runtime: on "AdObj", if present

  engine::vec4 efectColor{1.f};
  engine::vec4 NonEfectColor{1.f};

  void pauseToggle();
  void Crashed();
  void ContinueWithDia();
  void returntomenu();
  void Restart();
  void CruiseControl();
  void Toggle();
  void Sleeper();
  void SeatModeToggle();
  void MoveSeat(int x);
  void ReleaseSeat();
  void RadioToggle();
  void NextStation(int x);
  void VolumeChanger();
  void WriteStats();
  void DiamondShow();
  void QualitySey();

  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;

  bool crashScreenShown() const;

 private:
  bool radioOn() const;
  void turnButton(bool HudButtonRotator::*request);
  void resizeBackground(float width, float height);
  void resumeSound();
  void pauseSound();
  void greyContinue(bool grey);
  void offerContinue();
  void startCountdown();
  bool timeHeldElsewhere() const;
  std::string destinationText() const;
  int earnedTotal() const;
  PathFollover* player() const;
  RoadEngine* road() const;

  engine::Ref<PathFollover> player_;
  engine::Ref<RoadEngine> rengine_;
  int countdownShown_ = 0;         // the number the countdown last showed, for the trace
  bool crashWithoutDias_ = false;  // the crash screen opened with no diamond to pay
  bool leaving_ = false;           // the scene is on its way out (menu, restart)
};

}  // namespace game
