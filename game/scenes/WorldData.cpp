/*
 * Fills a WorldData from three JSON files, or makes one in code. get calls load once and turns to
 * builtIn if it fails, dropping whatever was read by then. load parses all three files first, then
 * takes the route, the roads and the cars in that order and stops at the first broken rule. The
 * small readers give a fallback for a missing or mistyped number, so only the rules on names,
 * distances, counts and ranges reject a file.
 */
#include "game/scenes/WorldData.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_dir.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"

namespace game {
namespace {

using nlohmann::json;

bool readJson(const std::string& path, json& out, std::string* error) {
  const std::optional<std::string> text = engine::readTextFile(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  // With exceptions off, bad text yields a discarded value that is tested next. A top-level array
  // is refused too, because load looks fields up by key.
  out = json::parse(*text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    if (error) *error = path + " is not a JSON object";
    return false;
  }
  return true;
}

// All or nothing: [1, 2] or a list with a string in it gives the whole fallback, not a partly
// filled vector.
engine::vec3 vec3Of(const json& j, engine::vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

template <class T>
T num(const json& j, const char* key, T fallback) {
  // A missing key or a string gives the fallback; 2.7 read as an int becomes 2.
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<T>() : fallback;
}

}  // namespace

bool CarData::has(const std::string& gadget) const {
  return std::find(gadgets.begin(), gadgets.end(), gadget) != gadgets.end();
}

// Lists are appended to, so w should come in with them empty. After a failure it holds whatever
// was read before the problem.
bool WorldData::load(const std::string& dir, WorldData& w, std::string* error) {
  json route, roads, cars;
  if (!readJson(dir + "/world/route.json", route, error) || !readJson(dir + "/world/roads.json", roads, error) ||
      !readJson(dir + "/world/cars.json", cars, error))
    return false;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  const json& cities = route.value("cities", json::array());
  if (!cities.is_array() || cities.empty()) return fail("route.json: no cities");
  float last = 0.f;
  for (const auto& c : cities) {
    CityData d;
    d.name = c.value("name", "");
    // A missing distance becomes -1 and fails the rise check, as last starts at 0; the first city
    // must lie beyond 0. 40.5 passes, since doubled it is 81, but 40.3 gives 80.6 and is refused.
    d.distance = num<float>(c, "distance", -1.f);
    d.picture = vec3Of(c.value("picture", json()), d.picture);
    // Distances must rise in whole half kilometres: the road compares them exactly.
    if (d.name.empty() || d.distance <= last || d.distance * 2.f != std::floor(d.distance * 2.f))
      return fail("route.json: bad city '" + d.name + "'");
    last = d.distance;
    w.cities.push_back(d);
  }
  w.limit1 = num<float>(route, "limit1", w.limit1);
  w.limit2 = num<float>(route, "limit2", w.limit2);
  // Anything but a two-element array leaves the default range of 0 to 9.
  if (auto r = route.find("firstRange"); r != route.end() && r->is_array() && r->size() == 2) {
    w.roadfloor = (*r)[0].get<int>();
    w.roadceil = (*r)[1].get<int>();
  }

  const json& pieces = roads.value("pieces", json::array());
  if (!pieces.is_array() || pieces.size() < 22) return fail("roads.json: the pool needs at least 22 pieces");
  for (const auto& p : pieces) {
    RoadPieceData d;
    d.lanes = num<int>(p, "lanes", 2);
    // A malformed point becomes the origin and still counts as a point.
    for (const auto& pt : p.value("points", json::array())) d.points.push_back(vec3Of(pt, engine::vec3(0.f)));
    for (const auto& s : p.value("sceneries", json::array()))
      if (s.is_string()) d.sceneries.push_back(s.get<std::string>());
    d.accident = p.value("accident", false);
    if (d.points.size() < 2) return fail("roads.json: a piece needs at least two points");
    w.roads.push_back(std::move(d));
  }
  // Both ends must lie within 0 to 9 and at least 3 apart: [3, 6] passes, [4, 6] does not.
  if (w.roadfloor < 0 || w.roadceil > 9 || w.roadceil - w.roadfloor < 3) return fail("route.json: bad firstRange");

  const json& roster = cars.value("cars", json::array());
  if (!roster.is_array() || roster.size() < 9) return fail("cars.json: the garage needs 9 cars");
  for (const auto& c : roster) {
    CarData d;
    d.name = c.value("name", "CAR");
    d.price = num<int>(c, "price", 0);
    d.diamondprice = num<int>(c, "diamondprice", 0);
    d.ts = num<float>(c, "ts", d.ts);
    d.acc = num<float>(c, "acc", d.acc);
    d.maxSpeed = num<float>(c, "maxSpeed", d.maxSpeed);
    // A car has at least two gears, whatever the file says.
    d.gears = std::max(2, num<int>(c, "gears", d.gears));
    d.torque = num<float>(c, "torque", d.torque);
    d.drag = num<float>(c, "drag", d.drag);
    d.brake = num<float>(c, "brake", d.brake);
    if (auto r = c.find("rpm"); r != c.end() && r->is_array() && r->size() == 2) {
      d.rpmMin = (*r)[0].get<float>();
      d.rpmMax = (*r)[1].get<float>();
    }
    d.shift = num<float>(c, "shift", d.shift);
    d.color = vec3Of(c.value("color", json()), d.color);
    d.size = vec3Of(c.value("size", json()), d.size);
    for (const auto& g : c.value("gadgets", json::array()))
      if (g.is_string()) d.gadgets.push_back(g.get<std::string>());
    w.cars.push_back(std::move(d));
  }
  // Kept a valid index into cars: with nine cars, 12 becomes 8. The roster check above guarantees
  // that the upper bound is not below 0.
  w.instacarid = std::clamp(num<int>(cars, "instacarid", 5), 0, static_cast<int>(w.cars.size()) - 1);
  return true;
}

// Meets the minimums load asks for: 22 pieces, 9 cars and rising whole distances.
WorldData WorldData::builtIn() {
  WorldData w;
  const char* names[] = {"GEBZE",        "IZMIT",  "SAKARYA",   "DUZCE",  "BOLU",   "GEREDE",
                         "KIZILCAHAMAM", "ANKARA", "KIRIKKALE", "YOZGAT", "BOZKIR", "KAYSERI"};
  float d = 0.f;
  // d grows before it is used, so the first city lies at 20 and the twelfth at 240.
  for (const char* n : names) w.cities.push_back({n, d += 20.f, engine::vec3(0.6f)});
  for (int i = 0; i < 22; ++i) {
    RoadPieceData p;
    // Pieces 0 to 8 have two lanes, 9 to 15 three and 16 to 21 four.
    p.lanes = i < 9 ? 2 : (i < 16 ? 3 : 4);
    // Six points, 100 apart, make a straight piece 500 long.
    for (int k = 0; k <= 5; ++k) p.points.emplace_back(0.f, 0.f, 100.f * k);
    p.sceneries = {"fields"};
    w.roads.push_back(p);
  }
  for (int i = 0; i < 9; ++i) {
    CarData c;
    c.name = "CAR " + std::to_string(i + 1);
    c.gadgets = {"hazards"};
    w.cars.push_back(c);
  }
  return w;
}

const WorldData& WorldData::get() {
  // Runs on the first call only, so later changes to the files are not seen, and the returned
  // reference stays valid while the program runs.
  static const WorldData data = [] {
    WorldData w;
    std::string error;
    if (load(engine::assetDir(), w, &error)) return w;
    engine::Log::error("World data: " + error + "; using the built-in world");
    return builtIn();
  }();
  return data;
}

}  // namespace game
