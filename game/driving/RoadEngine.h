#pragma once
// The play scene's road controller, on the object named "RoadEngine". Keeps three pieces
// of the pool in use (previous, current, next), lays the next one 500 m ahead, counts the
// drive's distance and points, works out the destination city ahead and its roadside
// sign, places radar, accident scenes and diamonds by chance, stores progress after every
// piece and releases the traffic cars one per frame at the start.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/tracked.h"
#include "engine/render/text3d.h"
#include "engine/ui/ui.h"
#include "game/driving/GetPath.h"

namespace game {
class SleepwithAlpha;
}

namespace game {

class RoadEngine : public engine::Behaviour {
 public:
  // Pool index ranges used once the drive passes limit1 and limit2.
  static constexpr int kRange1Floor = 9, kRange1Ceil = 16;
  static constexpr int kRange2Floor = 16, kRange2Ceil = 22;
  static constexpr float kPieceLength = 500.f;  // metres along +Z
  static constexpr float kPieceKm = 0.5f;
  static constexpr float kNever = 1e9f;  // a limit the scene leaves unset

  std::vector<engine::Ref<engine::SceneObject>> TrafficCars;  // inactive at start
  std::vector<engine::Ref<GetPath>> Roads;                    // the pool
  engine::Ref<GetPath> PreviousRoad, CurrentRoad, NextRoad;

  std::vector<float> Distances;      // km from the route's start to destination i
  std::vector<std::string> Cities;   // display name of destination i
  std::vector<std::string> cityImg;  // texture of destination i

  float mydistance = 0.f;  // runtime: km driven on this route
  int CityNumber = 0;      // runtime: destination ahead
  int totalPTS = 0;        // runtime: points of this drive

  int roadfloor = 0, roadceil = 9;         // pool range [roadfloor, roadceil) pieces are drawn from
  float limit1 = kNever, limit2 = kNever;  // km where the range moves on
  int CarLimit = 0;                        // runtime: traffic cars released at start

  engine::Ref<engine::SceneObject> TabelaObj;  // roadside distance sign
  engine::Ref<engine::Text3D> cityName;        // on TabelaObj
  engine::Ref<engine::Text3D> cityKM;          // on TabelaObj

  // City-reached notice; its fading backdrop (SleepwithAlpha) sits on it or below it.
  engine::Ref<engine::SceneObject> UnlockedObj;
  engine::Ref<engine::UiText> unlockedcityname;
  engine::Ref<engine::UiRawImage> cityfoto;

  engine::Ref<engine::UiText> KM, PTS;  // HUD texts
  engine::Ref<engine::SceneObject> Daratl1, Daratl2;
  engine::Ref<engine::SceneObject> Diamond;
  engine::Ref<engine::SceneObject> Tabela;  // radar warning sign
  engine::Ref<engine::SceneObject> Radar;
  engine::Ref<engine::SceneObject> RadarUI;
  engine::Ref<engine::SceneObject> HazardIcon;

  // Advance the chain by one piece.
  void ChangeRoad();
  // Add x points (x may be negative) to the drive and the stored total; refresh the HUD.
  void WriteStats(int x);
  void pickNext();
  void CityPicker();
  void CalculateRemeaginin();

  // The scene data's limits (pool size, three pieces per range, parallel destination
  // lists, enough traffic cars); "" when they hold, else what is wrong. For scene builders.
  std::string CheckSceneData() const;

  bool radarReady() const { return RadarReady; }

  void onStart() override;

 private:
  engine::Routine Loader();
  float startDistance();
  void useRange(int floor, int ceil);
  bool rangeCanYieldNext() const;
  SleepwithAlpha* noticeFader() const;

  bool RadarReady = false;
};

// "General" number format of the HUD: up to seven significant digits, whole numbers
// without decimals (12, 12.5).
std::string generalNumber(float v);

}  // namespace game
