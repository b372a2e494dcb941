#include "game/scenes/CitySkyline.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/path/path_curve.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/driving/GetPath.h"
#include "game/driving/RoadEngine.h"
#include "game/driving/RoadEnv.h"
#include "game/scenes/Props.h"

namespace game {

using engine::SceneObject;
using engine::vec3;

CitySkyline::Stop CitySkyline::stopAt(const std::vector<float>& distances, float km) {
  for (size_t i = 0; i < distances.size(); ++i) {
    // Distances and the drive's count are whole half kilometres: compare to a hair.
    if (std::fabs(km - distances[i]) < 0.01f) return {static_cast<int>(i), city::Stretch::Centre};
    if (std::fabs(km - distances[i] - RoadEngine::kPieceKm) < 0.01f)
      return {static_cast<int>(i), city::Stretch::FarSide};
  }
  return {};
}

void CitySkyline::onLateFrame() {
  RoadEngine* r = road.get();
  if (!r || !pieces) return;
  // The distance each piece in use stands for: the current one is the drive's.
  const struct {
    GetPath* piece;
    float km;
  } inUse[3] = {{r->PreviousRoad.get(), r->mydistance - RoadEngine::kPieceKm},
                {r->CurrentRoad.get(), r->mydistance},
                {r->NextRoad.get(), r->mydistance + RoadEngine::kPieceKm}};
  auto wanted = [&](const Placed& p) {
    for (const auto& u : inUse)
      if (u.piece && u.piece == p.piece.get() && std::fabs(u.km - p.km) < 0.01f) return true;
    return false;
  };
  for (auto it = placed_.begin(); it != placed_.end();) {
    if (wanted(*it)) {
      ++it;
      continue;
    }
    if (SceneObject* town = it->town.get()) engine().destroy(*town);
    it = placed_.erase(it);
  }
  for (const auto& u : inUse) {
    if (!u.piece) continue;
    const Stop stop = stopAt(r->Distances, u.km);
    if (stop.city < 0) continue;
    bool have = false;
    for (const Placed& p : placed_) have = have || p.piece.get() == u.piece;
    if (!have) lay(*u.piece, u.km, stop);
  }
}

void CitySkyline::lay(GetPath& piece, float km, const Stop& stop) {
  RoadEngine& r = *road.get();
  size_t index = 0;
  while (index < r.Roads.size() && r.Roads[index].get() != &piece) ++index;
  if (index >= r.Roads.size() || index >= pieces->size()) return;
  const RoadPieceData& data = (*pieces)[index];
  const std::string name =
      static_cast<size_t>(stop.city) < r.Cities.size() ? r.Cities[static_cast<size_t>(stop.city)] : "";
  const bool centre = stop.stretch == city::Stretch::Centre;

  SceneObject& town = piece.object().createChild("Town " + name);
  // Laid out from the city's number, so a town looks the same on every drive.
  const unsigned seed = static_cast<unsigned>(stop.city) * 7919u + (centre ? 1u : 2u);
  city::Town shapes = city::town(data, static_cast<unsigned>(index), seed, stop.city, stop.stretch);
  const struct {
    const char* name;
    engine::Mesh& mesh;
    const std::shared_ptr<engine::Material>& material;
    bool shadows;
    int detail;  // the finer things only where the quality level draws the finer scenery
  } parts[] = {
      {"Skyline", shapes.buildings, facades, true, 0},  {"Ground", shapes.ground, posts, false, 0},
      {"Furniture", shapes.furniture, posts, false, 1}, {"Trees", shapes.trees, trees, true, 0},
      {"YardTrees", shapes.yardTrees, trees, true, 1},  {"LampHeads", shapes.lampHeads, lampHeads, false, 0},
  };
  for (const auto& p : parts) {
    auto& part =
        town.createChild(p.name).add<engine::MeshRenderer>(engine::meshes::share(std::move(p.mesh)), p.material);
    part.castShadows = p.shadows;
    part.detail = p.detail;
    part.stationary = true;
  }
  if (centre) {
    // On the right, just past where the notice comes up, facing the oncoming driver.
    SceneObject& sign = town.addChild(city::entranceSign(name));
    float t = 0.f;
    while (t < 1.f && engine::pointOnPath(data.points, t).z < 16.f) t += 0.002f;
    const vec3 at = engine::pointOnPath(data.points, t);
    sign.transform().setLocalPosition(at + vec3(props::roadHalfWidth(data.lanes) + 3.2f, 0.f, 0.f));
  }
  // The town replaces the piece's roadside set until the piece is laid again.
  if (auto* env = piece.object().get<RoadEnv>())
    for (auto& set : env->Envs)
      if (SceneObject* s = set.get()) s->setActive(false);
  placed_.push_back({engine::Ref<GetPath>(piece), km, engine::Ref<SceneObject>(town)});
  char at[32];
  std::snprintf(at, sizeof at, "%g", static_cast<double>(km));
  engine().trace("town", name + (centre ? " centre " : " far-side ") + at);
}

}  // namespace game
