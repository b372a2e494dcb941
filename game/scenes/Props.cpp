/*
 * Builds the road pieces' surface, land and trim and the stand-alone props as detached object
 * trees, each owned by the unique_ptr it is returned in until a caller attaches it. Road parts
 * start from the same driving line: it is sampled into points, shifted sideways for whatever runs
 * beside it, and swept into ribbons or boxes in the piece's own frame. Shapes that share a
 * material are merged into one mesh before they become a renderer. Signs and the radar are stacks
 * of thin layers whose front is -Z, so a smaller z means nearer the viewer.
 */
#include "game/scenes/Props.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/path/path_curve.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"
#include "game/scenes/Land.h"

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

// Takes over the mesh and material and hangs them on a new child of parent. The reference returned
// points into the parent's tree, so it is good only while that tree lives.
SceneObject& addMesh(SceneObject& parent, const std::string& name, Mesh mesh, std::shared_ptr<Material> mat) {
  SceneObject& o = parent.createChild(name);
  o.add<MeshRenderer>(meshes::share(std::move(mesh)), std::move(mat));
  return o;
}

// The driving line sampled densely in the piece's frame.
std::vector<vec3> sampleLine(const RoadPieceData& piece, int samples = 50) {
  // Gives samples + 1 points with both ends included, so neighbouring pieces can meet without a
  // gap. samples must be above zero because it is the divisor.
  std::vector<vec3> out;
  for (int i = 0; i <= samples; ++i)
    out.push_back(engine::pointOnPath(piece.points, static_cast<float>(i) / static_cast<float>(samples)));
  return out;
}

// A copy of the line shifted sideways by offset (positive = right of travel).
std::vector<vec3> offsetLine(const std::vector<vec3>& line, float offset) {
  std::vector<vec3> out;
  for (size_t i = 0; i < line.size(); ++i) {
    // The direction at a point comes from its two neighbours, which smooths the corners; the first
    // and last points have one neighbour and use themselves as the other.
    vec3 a = line[i > 0 ? i - 1 : i], b = line[i + 1 < line.size() ? i + 1 : i];
    vec3 f = engine::safeNormalize(b - a);
    // Crossing with world up keeps the sideways step level, so a shifted point has the same height
    // as the line even on a climb.
    vec3 right = engine::safeNormalize(glm::cross(engine::kWorldUp, f));
    out.push_back(line[i] + right * offset);
  }
  return out;
}

}  // namespace

float laneWidth() { return 3.5f; }
// Two lanes give 2 * 3.5 * 0.5 = 3.5 m either side of the driving line, which runs down the middle
// of the asphalt.
float roadHalfWidth(int lanes) { return lanes * laneWidth() * 0.5f; }

// White materials leave the colour to the mesh's vertices. Windows work the other way round: their
// meshes are white and the material holds the colour, so changing that one material changes the
// panes that share it.
Palette Palette::make() {
  Palette p;
  p.land = flat("Land", vec4(1.f));
  p.nature = flat("Nature", vec4(1.f));
  p.built = flat("Built", vec4(1.f));
  p.windows = flat("Windows", vec4(0.2f, 0.24f, 0.3f, 1.f));
  p.furniture = flat("RoadFurniture", vec4(1.f));
  p.facades = flat("Facades", vec4(1.f));
  p.facades->texture = "@facade";
  return p;
}

std::unique_ptr<SceneObject> landOf(const RoadPieceData& piece, unsigned landSeed, const Palette& palette) {
  auto root = SceneObject::make("Land");
  MeshRenderer* r = addMesh(*root, "Terrain", land::terrain(piece, landSeed), palette.land).get<MeshRenderer>();
  r->castShadows = false;  // it only rolls gently: shading it into itself buys nothing
  return root;
}

std::unique_ptr<SceneObject> roadSurface(const RoadPieceData& piece, MeshRenderer** surface,
                                         const std::shared_ptr<Material>& asphalt) {
  auto root = SceneObject::make("Surface");
  // Sampled at the same 100 steps as the markings in roadFurniture. With different steps the two
  // would cut bends and crests along different chords, and the paint, only 2 cm up, could sink
  // into the asphalt.
  const auto line = sampleLine(piece, 100);
  const float half = roadHalfWidth(piece.lanes);
  // uv: u across the asphalt, v along it in 8 m repeats of its texture.
  meshes::RibbonStyle along;
  along.uvPerMeter = 0.125f;
  SceneObject& road = addMesh(*root, "Asphalt", meshes::ribbon(line, half, half, vec4(1.f), along), asphalt);
  // surface may be null. The pointer handed out belongs to the returned tree and must not outlive
  // it.
  if (surface) *surface = road.get<MeshRenderer>();
  return root;
}

std::unique_ptr<SceneObject> roadFurniture(const RoadPieceData& piece, int maxDetail) {
  auto root = SceneObject::make("Roadside");
  const auto line = sampleLine(piece, 100);
  const float half = roadHalfWidth(piece.lanes);
  // Everything painted on or standing by the road, in one mesh: vertex colours.
  const vec4 paint(0.95f, 0.95f, 0.9f, 1.f), kerb(0.72f, 0.72f, 0.7f, 1.f), gravel(0.5f, 0.47f, 0.42f, 1.f),
      steel(0.7f, 0.72f, 0.74f, 1.f), post(0.45f, 0.46f, 0.48f, 1.f);
  Mesh m;
  // Raises the paint 2 cm so it doesn't flicker against the asphalt in the same plane.
  const vec3 lift(0.f, 0.02f, 0.f);
  for (float side : {-1.f, 1.f}) {
    auto edge = offsetLine(line, side * (half - 0.3f));
    for (auto& p : edge) p += lift;
    m.append(meshes::ribbon(edge, 0.1f, 0.1f, paint));
  }
  for (int lane = 1; lane < piece.lanes; ++lane) {
    // Boundaries are counted from the left edge: three lanes have a half width of 5.25, so lanes 1
    // and 2 give lines at -1.75 and 1.75. A single lane gets none.
    auto boundary = offsetLine(line, -half + lane * laneWidth());
    // 3 m dashes with 6 m gaps, whatever the sampling.
    float run = 0.f;
    for (size_t i = 0; i + 1 < boundary.size(); ++i) {
      const vec3 a = boundary[i], b = boundary[i + 1];
      const float len = glm::length(b - a);
      // Walks one sampled span in steps that end at the span's end or at the next change between
      // dash and gap. With 5 m spans the first paints 0 to 3 and skips 2; the second starts at
      // phase 5, skips 4 and paints its last metre; the third starts at phase 1 and paints the
      // remaining 2 m of that dash.
      for (float s = 0.f; s < len;) {
        const float phase = std::fmod(run + s, 9.f);
        const float step = std::min(len - s, phase < 3.f ? 3.f - phase : 9.f - phase);
        if (phase < 3.f && step > 0.05f) {
          std::vector<vec3> dash{glm::mix(a, b, s / len) + lift, glm::mix(a, b, (s + step) / len) + lift};
          m.append(meshes::ribbon(dash, 0.08f, 0.08f, paint));
        }
        // The minimum advance keeps the loop moving when rounding leaves a step of almost nothing;
        // slivers under 5 cm are not painted either.
        s += std::max(step, 0.01f);
      }
      run += len;
    }
  }
  for (float side : {-1.f, 1.f}) {
    // The kerb is 0.6 m wide and starts exactly at the asphalt's edge, its middle 0.3 m out.
    auto k = offsetLine(line, side * (half + 0.3f));
    for (auto& p : k) p.y += 0.1f;
    m.append(meshes::ribbon(k, 0.3f, 0.3f, kerb));
    // The gravel covers the shoulder from the kerb's outer edge. It is 5 cm wider on both sides
    // and 4 cm lower, so it tucks under the kerb instead of leaving a crack.
    auto g = offsetLine(line, side * (half + 0.6f + land::RoadLine::kShoulder * 0.5f));
    for (auto& p : g) p.y -= 0.04f;
    m.append(
        meshes::ribbon(g, land::RoadLine::kShoulder * 0.5f + 0.05f, land::RoadLine::kShoulder * 0.5f + 0.05f, gravel));
  }
  // Crash barriers where the road swings or climbs: posts every 4 m and a steel rail.
  float swing = 0.f;
  // Height counts four times as much as sideways swing: the limit of 8 is passed by a path point
  // more than 8 m to the side or more than 2 m up or down. The path's own points are tested, not
  // the samples.
  for (const vec3& p : piece.points) swing = std::max({swing, std::fabs(p.x), std::fabs(p.y) * 4.f});
  Mesh barriers;
  if (swing > 8.f && maxDetail >= 1) {
    for (float side : {-1.f, 1.f}) {
      auto rail = offsetLine(line, side * (half + 1.1f));
      // Leaves the rail off near both ends of the piece. Of the 101 samples 77 remain, making 76
      // spans, each with a post at its start. Sampling fewer than 24 steps would make this range
      // invalid.
      std::vector<vec3> run(rail.begin() + 12, rail.end() - 12);
      for (size_t i = 0; i + 1 < run.size(); ++i) {
        const vec3 a = run[i], b = run[i + 1];
        const float len = glm::length(b - a);
        glm::mat4 t = glm::translate(glm::mat4(1.f), (a + b) * 0.5f + vec3(0.f, 0.62f, 0.f));
        // Turns the box's long z axis along the span, so the rail follows bends and slopes; the
        // extra 2 cm of length closes the joints.
        t = t * glm::mat4_cast(engine::lookRotation(engine::safeNormalize(b - a)));
        barriers.append(meshes::box(vec3(0.08f, 0.34f, len + 0.02f), steel), t);
        barriers.append(meshes::box(vec3(0.12f, 0.8f, 0.12f), post, a + vec3(side * 0.1f, 0.4f, 0.f)));
      }
    }
  }
  SceneObject& f = addMesh(*root, "Furniture", std::move(m), flat("RoadFurniture", vec4(1.f)));
  f.get<MeshRenderer>()->castShadows = false;
  // Barriers have a mesh of their own so that they can carry a detail step and cast shadows,
  // unlike the flat strips above.
  if (!barriers.positions.empty()) {
    MeshRenderer* b = addMesh(*root, "Barriers", std::move(barriers), flat("Barrier", vec4(1.f))).get<MeshRenderer>();
    b->detail = 1;
    b->stationary = true;
  }
  return root;
}

std::unique_ptr<SceneObject> accidentScene(int lanes) {
  auto root = SceneObject::make("Kaza");
  // The wreck stands in the middle of the left half of the road: with two lanes half is 3.5, which
  // puts it at x = -1.75 and the cones at 0.45.
  const float half = roadHalfWidth(lanes);
  auto red = flat("Wreck", vec4(0.6f, 0.15f, 0.1f, 1.f));
  auto cone = flat("Cone", vec4(1.f, 0.45f, 0.05f, 1.f));
  SceneObject& wreck = root->addChild(carModel("Wreck", vec3(1.8f, 1.4f, 4.4f), red));
  wreck.transform().setLocalPosition(vec3(-half * 0.5f, 0.f, 250.f));
  wreck.transform().setLocalEuler(vec3(0.f, 35.f, 0.f));
  Mesh cones;
  // Six cones 3 m apart, from z = 236 to 251, so the row starts 14 m before the wreck's middle at
  // 250. Their centres are at half their height, which stands them on the ground.
  for (int i = 0; i < 6; ++i)
    cones.append(meshes::cylinder(0.2f, 0.7f, vec4(1.f), {6, false, true}),
                 glm::translate(glm::mat4(1.f), vec3(-half * 0.5f + 2.2f, 0.35f, 236.f + i * 3.f)));
  addMesh(*root, "Cones", std::move(cones), cone);
  return root;
}

std::unique_ptr<SceneObject> diamond() {
  auto root = SceneObject::make("Diamond");
  Mesh gem = meshes::cylinder(0.5f, 0.8f, vec4(1.f), {6, false, true});
  // The gem is raised as a child, so the root itself can be placed at road level.
  addMesh(*root, "Gem", std::move(gem), flat("Gem", vec4(0.3f, 0.85f, 1.f, 1.f)))
      .transform()
      .setLocalPosition({0, 1, 0});
  return root;
}

std::unique_ptr<SceneObject> radar() {
  auto root = SceneObject::make("Radar");
  addMesh(*root, "Pole", meshes::cylinder(0.08f, 3.f, vec4(1.f), {8, false, true}),
          flat("Pole", vec4(0.5f, 0.5f, 0.5f, 1.f)))
      .transform()
      .setLocalPosition({0, 1.5f, 0});
  addMesh(*root, "Box", meshes::box(vec3(0.5f, 0.6f, 0.4f)), flat("Radar", vec4(0.2f, 0.2f, 0.22f, 1.f)))
      .transform()
      .setLocalPosition({0, 3.2f, 0});
  SceneObject& flash =
      addMesh(*root, "Flash", meshes::box(vec3(0.3f, 0.3f, 0.1f)), flat("Flash", vec4(1.f, 1.f, 0.9f, 1.f)));
  // The box's front face is at z = -0.2 and the flash is 0.1 deep, so it sits flush against that
  // face.
  flash.transform().setLocalPosition({0, 3.2f, -0.25f});
  // Starts hidden; whoever fires the radar has to activate this child.
  flash.setActive(false);
  return root;
}

namespace {

// A flat triangle, point up, facing -Z like a quad: r from its middle to each corner.
Mesh triangle(float r, vec4 color) {
  Mesh m;
  const vec3 n = -engine::kWorldForward;
  for (int k = 0; k < 3; ++k) {
    // Corners at 90, 210 and 330 degrees: the top first, then lower left and lower right as seen
    // with +X to the right.
    const float a = glm::radians(90.f + 120.f * static_cast<float>(k));
    m.positions.emplace_back(r * std::cos(a), r * std::sin(a), 0.f);
    m.normals.push_back(n);
    m.colors.push_back(color);
    m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  // Counter-clockwise corners seen from -Z run clockwise seen from the front.
  m.indices = {0, 2, 1};
  // Checks the winding against the normal and swaps two corners if they disagree, so the face is
  // not culled whichever way the world's forward axis points.
  if (glm::dot(glm::cross(m.positions[2] - m.positions[0], m.positions[1] - m.positions[0]), n) < 0.f)
    m.indices = {0, 1, 2};
  return m;
}

}  // namespace

std::unique_ptr<SceneObject> warningSign() {
  auto root = SceneObject::make("Tabela");
  // The speed camera ahead: a red-rimmed white triangle with a camera on it.
  addMesh(*root, "Pole", meshes::cylinder(0.06f, 2.6f, vec4(1.f), {8, false, true}),
          flat("Pole", vec4(0.55f, 0.56f, 0.58f, 1.f)))
      .transform()
      .setLocalPosition({0, 1.3f, 0.05f});
  // Height of the triangles' middle. The rim's corners reach 0.85 from it and the plate's 0.6,
  // which leaves a red edge half that difference wide, 0.125 m, along each side.
  const float y = 2.75f;
  addMesh(*root, "Rim", triangle(0.85f, vec4(1.f)), flat("WarningRim", vec4(0.8f, 0.08f, 0.06f, 1.f)))
      .transform()
      .setLocalPosition({0, y, 0.f});
  addMesh(*root, "Plate", triangle(0.6f, vec4(1.f)), flat("Warning", vec4(0.97f, 0.97f, 0.95f, 1.f)))
      .transform()
      .setLocalPosition({0, y, -0.01f});
  Mesh camera = meshes::box(vec3(0.34f, 0.2f, 0.02f), vec4(0.08f, 0.08f, 0.1f, 1.f), vec3(0.f, -0.08f, 0.f));
  // The lens box overlaps the body by 2 cm, so the two read as one shape. Both are coloured by
  // vertex, hence the white material.
  camera.append(meshes::box(vec3(0.1f, 0.1f, 0.02f), vec4(0.08f, 0.08f, 0.1f, 1.f), vec3(0.2f, -0.08f, 0.f)));
  addMesh(*root, "Camera", std::move(camera), flat("SignInk", vec4(1.f))).transform().setLocalPosition({0, y, -0.025f});
  return root;
}

std::unique_ptr<SceneObject> distanceSign() {
  auto root = SceneObject::make("TabelaObj");
  // A motorway board: blue with a white rim, on two posts, a grey back.
  const float width = 7.f, height = 2.6f, y = 4.5f;
  Mesh posts;
  for (float x : {-width * 0.35f, width * 0.35f})
    posts.append(meshes::cylinder(0.11f, y + height * 0.5f, vec4(0.55f, 0.56f, 0.58f, 1.f), {8, false, true}),
                 glm::translate(glm::mat4(1.f), vec3(x, (y + height * 0.5f) * 0.5f, 0.08f)));
  posts.append(
      meshes::box(vec3(width + 0.1f, height + 0.1f, 0.06f), vec4(0.6f, 0.61f, 0.63f, 1.f), vec3(0.f, y, 0.04f)));
  addMesh(*root, "Posts", std::move(posts), flat("SignPost", vec4(1.f)));
  addMesh(*root, "Border", meshes::quad(vec2(width, height)), flat("SignRim", vec4(0.95f, 0.95f, 0.95f, 1.f)))
      .transform()
      .setLocalPosition({0, y, 0.f});
  // 0.24 m smaller than the border each way, which shows as a white rim 0.12 m wide. Border,
  // board, rule and texts each sit a little nearer the viewer than the one before, so none
  // flickers through another.
  addMesh(*root, "Board", meshes::quad(vec2(width - 0.24f, height - 0.24f)),
          flat("SignBoard", vec4(0.06f, 0.3f, 0.66f, 1.f)))
      .transform()
      .setLocalPosition({0, y, -0.01f});
  // A white rule between the name and the distance.
  addMesh(*root, "Rule", meshes::quad(vec2(width - 0.8f, 0.06f)), flat("SignRim", vec4(0.95f, 0.95f, 0.95f, 1.f)))
      .transform()
      .setLocalPosition({0, y - 0.05f, -0.015f});
  SceneObject& name = root->createChild("cityName");
  name.transform().setLocalPosition({0, y + 0.55f, -0.02f});
  // Both texts start empty and are filled in later through the names of their objects, so those
  // names must not change.
  auto& t1 = name.add<engine::Text3D>("");
  t1.anchor = engine::TextAnchor::MiddleCenter;
  t1.alignment = engine::TextAlignment::Center;
  t1.characterSize = 0.52f;  // twelve capitals fit across the board
  SceneObject& km = root->createChild("cityKM");
  km.transform().setLocalPosition({0, y - 0.62f, -0.02f});
  auto& t2 = km.add<engine::Text3D>("");
  t2.anchor = engine::TextAnchor::MiddleCenter;
  t2.alignment = engine::TextAlignment::Center;
  t2.characterSize = 0.6f;
  return root;
}

}  // namespace game::props
