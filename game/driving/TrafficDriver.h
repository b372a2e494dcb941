#pragma once
// What the player's car and its HUD ask of a traffic car's driver: the traffic folder
// builds on the road and the player car, so driving sees the traffic cars only through
// this. The driver (AIC) sits on the traffic car's root object.
namespace game {

class GetPath;

class TrafficDriver {
 public:
  virtual ~TrafficDriver() = default;

  // Make way for the player's flashing headlights: one lane right, or hazards on.
  virtual void Cekil() = 0;
  // Recycle the car ahead of the player (after a continue from the crash screen).
  virtual void JumpForward() = 0;
  // The road piece the car drives on now (nullptr between pieces).
  virtual GetPath* drivingOn() const = 0;
};

}  // namespace game
