#include "game/scenes/Props.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/path/path_curve.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"

namespace game::props {
namespace {

using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

std::shared_ptr<Material> flat(const std::string& name, vec4 color) { return Material::make(name, color); }

SceneObject& addMesh(SceneObject& parent, const std::string& name, Mesh mesh, std::shared_ptr<Material> mat) {
  SceneObject& o = parent.createChild(name);
  o.add<MeshRenderer>(meshes::share(std::move(mesh)), std::move(mat));
  return o;
}

// The driving line sampled densely in the piece's frame.
std::vector<vec3> sampleLine(const RoadPieceData& piece, int samples = 50) {
  std::vector<vec3> out;
  for (int i = 0; i <= samples; ++i)
    out.push_back(engine::pointOnPath(piece.points, static_cast<float>(i) / static_cast<float>(samples)));
  return out;
}

// A copy of the line shifted sideways by offset (positive = right of travel).
std::vector<vec3> offsetLine(const std::vector<vec3>& line, float offset) {
  std::vector<vec3> out;
  for (size_t i = 0; i < line.size(); ++i) {
    vec3 a = line[i > 0 ? i - 1 : i], b = line[i + 1 < line.size() ? i + 1 : i];
    vec3 f = engine::safeNormalize(b - a);
    vec3 right = engine::safeNormalize(glm::cross(engine::kWorldUp, f));
    out.push_back(line[i] + right * offset);
  }
  return out;
}

}  // namespace

float laneWidth() { return 3.5f; }
float roadHalfWidth(int lanes) { return lanes * laneWidth() * 0.5f; }

std::unique_ptr<SceneObject> roadSurface(const RoadPieceData& piece, MeshRenderer** surface,
                                         const std::shared_ptr<Material>& asphalt) {
  auto root = SceneObject::make("Surface");
  const auto line = sampleLine(piece);
  const float half = roadHalfWidth(piece.lanes);
  SceneObject& road = addMesh(*root, "Asphalt", meshes::ribbon(line, half, half, vec4(1.f)), asphalt);
  if (surface) *surface = road.get<MeshRenderer>();

  auto white = flat("Marking", vec4(0.95f, 0.95f, 0.9f, 1.f));
  Mesh marks;
  // Solid edge lines and dashed lane boundaries, lifted a little above the asphalt.
  const vec3 lift(0.f, 0.02f, 0.f);
  for (float side : {-1.f, 1.f}) {
    auto edge = offsetLine(line, side * (half - 0.3f));
    for (auto& p : edge) p += lift;
    marks.append(meshes::ribbon(edge, 0.1f, 0.1f, vec4(1.f)));
  }
  for (int lane = 1; lane < piece.lanes; ++lane) {
    auto boundary = offsetLine(line, -half + lane * laneWidth());
    for (size_t i = 0; i + 1 < boundary.size(); i += 2) {
      std::vector<vec3> dash{boundary[i] + lift, glm::mix(boundary[i], boundary[i + 1], 0.6f) + lift};
      marks.append(meshes::ribbon(dash, 0.08f, 0.08f, vec4(1.f)));
    }
  }
  addMesh(*root, "Markings", std::move(marks), white);

  // Kerbs and grass verges either side.
  auto kerbMat = flat("Kerb", vec4(0.7f, 0.7f, 0.68f, 1.f));
  auto grass = flat("Verge", vec4(0.33f, 0.52f, 0.24f, 1.f));
  Mesh kerbs, verges;
  for (float side : {-1.f, 1.f}) {
    auto k = offsetLine(line, side * (half + 0.3f));
    for (auto& p : k) p.y += 0.1f;
    kerbs.append(meshes::ribbon(k, 0.3f, 0.3f, vec4(1.f)));
    auto v = offsetLine(line, side * (half + 30.6f));
    for (auto& p : v) p.y -= 0.05f;
    verges.append(meshes::ribbon(v, 30.f, 30.f, vec4(1.f)));
  }
  addMesh(*root, "Kerbs", std::move(kerbs), kerbMat);
  addMesh(*root, "Verges", std::move(verges), grass);
  return root;
}

std::unique_ptr<SceneObject> scenery(const RoadPieceData& piece, const std::string& kind, unsigned seed) {
  auto root = SceneObject::make("Env " + kind);
  std::mt19937 rng(seed);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const float half = roadHalfWidth(piece.lanes);
  const bool buildings = kind == "village" || kind == "town" || kind == "city" || kind == "industry";
  const bool trees = kind == "forest" || kind == "village" || kind == "fields" || kind == "hills";
  const int count = kind == "city" ? 40 : (kind == "fields" ? 14 : 26);
  Mesh blocks, trunks, crowns, hills;
  for (int i = 0; i < count; ++i) {
    float t = uni(0.f, 1.f);
    vec3 base = engine::pointOnPath(piece.points, t);
    float side = (i % 2) ? 1.f : -1.f;
    float dist = half + uni(8.f, kind == "city" ? 25.f : 45.f);
    vec3 at = base + vec3(side * dist, 0.f, 0.f);
    if (buildings && (i % 3 != 0 || !trees)) {
      float h = kind == "city" ? uni(12.f, 45.f) : (kind == "industry" ? uni(6.f, 14.f) : uni(4.f, 10.f));
      float w = uni(6.f, 14.f), d = uni(6.f, 14.f);
      vec4 c = kind == "industry" ? vec4(0.55f, 0.55f, 0.58f, 1.f)
                                  : vec4(uni(0.6f, 0.9f), uni(0.55f, 0.8f), uni(0.5f, 0.7f), 1.f);
      blocks.append(meshes::box(vec3(w, h, d), c, at + vec3(0.f, h * 0.5f, 0.f)));
    } else if (trees) {
      float h = uni(3.f, 7.f);
      trunks.append(meshes::cylinder(0.25f, h, vec4(0.4f, 0.28f, 0.15f, 1.f), {6, false, false}),
                    glm::translate(glm::mat4(1.f), at + vec3(0.f, h * 0.5f, 0.f)));
      crowns.append(meshes::box(vec3(uni(2.5f, 4.f)), vec4(0.18f, uni(0.35f, 0.5f), 0.15f, 1.f), at + vec3(0.f, h, 0.f)));
    }
  }
  if (kind == "hills" || kind == "fields") {
    for (int i = 0; i < 4; ++i) {
      float side = (i % 2) ? 1.f : -1.f;
      vec3 at(side * uni(120.f, 200.f), 0.f, uni(50.f, 450.f));
      float s = uni(60.f, 120.f);
      hills.append(meshes::cylinder(s, uni(15.f, 40.f), vec4(0.3f, 0.45f, 0.25f, 1.f), {7, false, true}),
                   glm::translate(glm::mat4(1.f), at));
    }
  }
  if (!blocks.positions.empty()) addMesh(*root, "Buildings", std::move(blocks), flat("Building", vec4(1.f)));
  if (!trunks.positions.empty()) addMesh(*root, "Trunks", std::move(trunks), flat("Trunk", vec4(1.f)));
  if (!crowns.positions.empty()) addMesh(*root, "Crowns", std::move(crowns), flat("Leaves", vec4(1.f)));
  if (!hills.positions.empty()) addMesh(*root, "Hills", std::move(hills), flat("Hill", vec4(1.f)));
  return root;
}

std::unique_ptr<SceneObject> carModel(const std::string& name, vec3 size, const std::shared_ptr<Material>& paint) {
  auto root = SceneObject::make(name);
  SceneObject& model = root->createChild("Model");
  const float w = size.x, h = size.y, l = size.z;
  addMesh(model, "Body", meshes::box(vec3(w, h * 0.5f, l), vec4(1.f), vec3(0.f, h * 0.45f, 0.f)), paint);
  addMesh(model, "Cabin", meshes::box(vec3(w * 0.86f, h * 0.42f, l * 0.5f), vec4(0.15f, 0.18f, 0.22f, 1.f),
                                      vec3(0.f, h * 0.88f, -l * 0.05f)),
          flat("Glass", vec4(1.f)));
  Mesh wheels;
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      glm::mat4 m = glm::translate(glm::mat4(1.f), vec3(sx * w * 0.45f, 0.33f, sz * l * 0.32f)) *
                    glm::mat4_cast(engine::eulerToQuat(vec3(0.f, 0.f, 90.f)));
      wheels.append(meshes::cylinder(0.33f, 0.25f, vec4(0.08f, 0.08f, 0.08f, 1.f), {10, false, true}), m);
    }
  addMesh(model, "Wheels", std::move(wheels), flat("Tyre", vec4(1.f)));
  auto lamp = [&](const std::string& n, vec3 at, vec3 s, vec4 off) {
    addMesh(*root, n, meshes::box(s, vec4(1.f), at), flat(n, off));
  };
  lamp("LeftSignal", vec3(-w * 0.42f, h * 0.5f, -l * 0.5f), vec3(0.2f, 0.12f, 0.05f), vec4(0.45f, 0.3f, 0.05f, 1.f));
  lamp("RightSignal", vec3(w * 0.42f, h * 0.5f, -l * 0.5f), vec3(0.2f, 0.12f, 0.05f), vec4(0.45f, 0.3f, 0.05f, 1.f));
  lamp("BrakeLights", vec3(0.f, h * 0.5f, -l * 0.505f), vec3(w * 0.5f, 0.1f, 0.05f), vec4(0.35f, 0.05f, 0.05f, 1.f));
  lamp("HeadLights", vec3(0.f, h * 0.5f, l * 0.505f), vec3(w * 0.7f, 0.12f, 0.05f), vec4(0.8f, 0.8f, 0.7f, 1.f));
  return root;
}

std::unique_ptr<SceneObject> accidentScene(int lanes) {
  auto root = SceneObject::make("Kaza");
  const float half = roadHalfWidth(lanes);
  auto red = flat("Wreck", vec4(0.6f, 0.15f, 0.1f, 1.f));
  auto cone = flat("Cone", vec4(1.f, 0.45f, 0.05f, 1.f));
  SceneObject& wreck = root->addChild(carModel("Wreck", vec3(1.8f, 1.4f, 4.4f), red));
  wreck.transform().setLocalPosition(vec3(-half * 0.5f, 0.f, 250.f));
  wreck.transform().setLocalEuler(vec3(0.f, 35.f, 0.f));
  Mesh cones;
  for (int i = 0; i < 6; ++i)
    cones.append(meshes::cylinder(0.2f, 0.7f, vec4(1.f), {6, false, true}),
                 glm::translate(glm::mat4(1.f), vec3(-half * 0.5f + 2.2f, 0.35f, 236.f + i * 3.f)));
  addMesh(*root, "Cones", std::move(cones), cone);
  return root;
}

std::unique_ptr<SceneObject> diamond() {
  auto root = SceneObject::make("Diamond");
  Mesh gem = meshes::cylinder(0.5f, 0.8f, vec4(1.f), {6, false, true});
  addMesh(*root, "Gem", std::move(gem), flat("Gem", vec4(0.3f, 0.85f, 1.f, 1.f))).transform().setLocalPosition({0, 1, 0});
  return root;
}

std::unique_ptr<SceneObject> radar() {
  auto root = SceneObject::make("Radar");
  addMesh(*root, "Pole", meshes::cylinder(0.08f, 3.f, vec4(1.f), {8, false, true}), flat("Pole", vec4(0.5f, 0.5f, 0.5f, 1.f)))
      .transform()
      .setLocalPosition({0, 1.5f, 0});
  addMesh(*root, "Box", meshes::box(vec3(0.5f, 0.6f, 0.4f)), flat("Radar", vec4(0.2f, 0.2f, 0.22f, 1.f)))
      .transform()
      .setLocalPosition({0, 3.2f, 0});
  SceneObject& flash = addMesh(*root, "Flash", meshes::box(vec3(0.3f, 0.3f, 0.1f)), flat("Flash", vec4(1.f, 1.f, 0.9f, 1.f)));
  flash.transform().setLocalPosition({0, 3.2f, -0.25f});
  flash.setActive(false);
  return root;
}

std::unique_ptr<SceneObject> warningSign() {
  auto root = SceneObject::make("Tabela");
  addMesh(*root, "Pole", meshes::cylinder(0.06f, 2.2f, vec4(1.f), {8, false, true}), flat("Pole", vec4(0.5f, 0.5f, 0.5f, 1.f)))
      .transform()
      .setLocalPosition({0, 1.1f, 0});
  addMesh(*root, "Plate", meshes::quad(vec2(1.2f, 1.2f)), flat("Warning", vec4(0.95f, 0.85f, 0.1f, 1.f)))
      .transform()
      .setLocalPosition({0, 2.6f, 0});
  return root;
}

std::unique_ptr<SceneObject> distanceSign() {
  auto root = SceneObject::make("TabelaObj");
  auto grey = flat("Pole", vec4(0.5f, 0.5f, 0.5f, 1.f));
  for (float x : {-2.2f, 2.2f})
    addMesh(*root, "Leg", meshes::cylinder(0.1f, 4.f, vec4(1.f), {8, false, true}), grey).transform().setLocalPosition({x, 2.f, 0});
  addMesh(*root, "Board", meshes::quad(vec2(5.f, 2.2f)), flat("SignBoard", vec4(0.1f, 0.35f, 0.7f, 1.f)))
      .transform()
      .setLocalPosition({0, 4.5f, 0.01f});
  SceneObject& name = root->createChild("cityName");
  name.transform().setLocalPosition({0, 5.1f, -0.02f});
  auto& t1 = name.add<engine::Text3D>("");
  t1.anchor = engine::TextAnchor::MiddleCenter;
  t1.alignment = engine::TextAlignment::Center;
  t1.characterSize = 0.6f;
  SceneObject& km = root->createChild("cityKM");
  km.transform().setLocalPosition({0, 4.0f, -0.02f});
  auto& t2 = km.add<engine::Text3D>("");
  t2.anchor = engine::TextAnchor::MiddleCenter;
  t2.alignment = engine::TextAlignment::Center;
  t2.characterSize = 0.6f;
  return root;
}

}  // namespace game::props
