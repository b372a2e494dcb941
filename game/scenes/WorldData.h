#pragma once
// The world's data files (assets/world): the route's destinations, the road pool and the
// garage roster. Read once; a missing or broken file logs an error and falls back to a
// small built-in world so the game still runs.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace game {

struct CityData {
  std::string name;
  float distance = 0.f;
  engine::vec3 picture{0.5f};
};

struct RoadPieceData {
  int lanes = 2;
  std::vector<engine::vec3> points;  // driving line in the piece's own frame
  std::vector<std::string> sceneries;
  bool accident = false;
};

struct CarData {
  std::string name;
  int price = 0;
  int diamondprice = 0;
  float ts = 0.5f, acc = 0.5f;
  float maxSpeed = 180.f;
  int gears = 5;
  float torque = 18.f, drag = 4.5f, brake = 45.f;
  float rpmMin = 900.f, rpmMax = 6500.f;
  float shift = 0.4f;
  engine::vec3 color{0.8f};
  engine::vec3 size{1.8f, 1.4f, 4.4f};
  std::vector<std::string> gadgets;
  bool has(const std::string& gadget) const;
};

struct WorldData {
  std::vector<CityData> cities;
  float limit1 = 25.f, limit2 = 80.f;
  int roadfloor = 0, roadceil = 9;
  std::vector<RoadPieceData> roads;
  std::vector<CarData> cars;
  int instacarid = 5;

  // Loaded from the asset folder (engine::assetDir) on first use.
  static const WorldData& get();
  // Reads the three files of dir; false with a message on the first problem.
  static bool load(const std::string& dir, WorldData& out, std::string* error);
  static WorldData builtIn();
};

}  // namespace game
