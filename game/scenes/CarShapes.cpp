/*
 * Builds a car as a tree of scene objects from a shape and a size in metres (x width, y height, z
 * length), with y = 0 at the ground and +z to the front. A profile of proportions is looked up for
 * the shape, and carModel follows one of three ways to make the body: boxy, arched or a polygon
 * with a glasshouse. Bumpers, wheels and lamps are then added for every shape. The lamp positions
 * come from the same profile as the body, so the two must be changed together. CarLamps::addTo
 * later finds the lamp groups by their child names.
 */
#include "game/scenes/CarShapes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/Props.h"

namespace game::props {

using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::vec2;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

// The search is case-sensitive and finds a word anywhere in the name. When two words match, the
// earlier table entry wins, so the order of the rows matters; with no match the car is a sedan.
CarShape shapeForName(const std::string& n) {
  struct Entry {
    const char* word;
    CarShape shape;
  };
  // The longest words first: "RALLY HATCH" is a hatch, "SPORT SEDAN" a wagon-backed sports saloon.
  const Entry table[] = {
      {"SPORT", CarShape::Wagon},       {"HATCH", CarShape::Hatch},      {"COUPE", CarShape::Coupe},
      {"ROADSTER", CarShape::Roadster}, {"GERMAN", CarShape::OldBeetle}, {"AMERICAN", CarShape::OldLiner},
      {"TIME", CarShape::Wedge},        {"VAN", CarShape::Van},          {"TRUCK", CarShape::Truck},
      {"BUS", CarShape::Bus},           {"SEDAN", CarShape::Sedan}};
  for (const Entry& e : table)
    if (n.find(e.word) != std::string::npos) return e.shape;
  return CarShape::Sedan;
}

const char* shapeName(CarShape s) {
  switch (s) {
    case CarShape::Hatch: return "hatch";
    case CarShape::Sedan: return "sedan";
    case CarShape::Coupe: return "coupe";
    case CarShape::Roadster: return "roadster";
    case CarShape::Wagon: return "wagon";
    case CarShape::OldBeetle: return "old beetle";
    case CarShape::OldLiner: return "old liner";
    case CarShape::Wedge: return "wedge";
    case CarShape::Van: return "van";
    case CarShape::Truck: return "truck";
    case CarShape::Bus: return "bus";
  }
  // Reached only by a value that matches no case.
  return "sedan";
}

namespace {

// The numbers of a profile, as shares of the car's length (z, -0.5 rear .. 0.5 front) and
// height (y).
struct Profile {
  float belt = 0.55f;                                                   // top of the body sides
  float nose = 0.78f;                                                   // bonnet's front edge, share of the belt
  float tail = 0.96f;                                                   // boot's rear edge, share of the belt
  // These keep the order rear0 < rear1 < front1 < front0 in every shape, so the roof is shorter
  // than the base and both screens lean inwards. On a 4 m car the default base starts 1.44 m
  // behind the middle.
  float rear0 = -0.36f, rear1 = -0.22f, front1 = 0.1f, front0 = 0.24f;  // glasshouse: base and roof ends
  float roof = 1.f;                                                     // roof height, share of the car's height
  float topWidth = 0.72f;  // glasshouse width at the roof, share of the car's width
  float wheel = 0.32f;     // wheel radius, metres
  float axle = 0.17f;      // axles' distance in from the ends, share of the length
  // Sends carModel to the arched build, which ignores nose, tail, roof and topWidth for the body.
  // The belt still places lamps and mirrors.
  bool round = false;      // an old car's rounded body
  bool spoiler = false;
  bool fins = false;
};

// Starts from the defaults, which are the sedan, and each case changes only what differs. Editing
// a default in Profile therefore alters the sedan and every shape that doesn't set that field.
Profile profileOf(CarShape s) {
  Profile p;
  switch (s) {
    case CarShape::Hatch:
      p.tail = 0.98f;
      p.rear0 = -0.47f;
      p.rear1 = -0.4f;
      p.front1 = 0.06f;
      p.front0 = 0.2f;
      break;
    case CarShape::Sedan: break;
    case CarShape::Coupe:
      p.belt = 0.52f;
      p.nose = 0.7f;
      p.rear0 = -0.34f;
      p.rear1 = -0.12f;
      p.front1 = 0.03f;
      p.front0 = 0.2f;
      break;
    case CarShape::Roadster:
      p.belt = 0.6f;
      p.nose = 0.72f;
      p.rear0 = -0.2f;
      p.rear1 = -0.14f;
      p.front1 = -0.02f;
      p.front0 = 0.1f;
      p.roof = 0.98f;
      p.topWidth = 0.78f;
      break;
    case CarShape::Wagon:
      p.belt = 0.54f;
      p.nose = 0.72f;
      p.rear0 = -0.33f;
      p.rear1 = -0.2f;
      p.front1 = 0.07f;
      p.front0 = 0.22f;
      p.spoiler = true;
      p.wheel = 0.34f;
      break;
    case CarShape::OldBeetle:
      p.round = true;
      p.wheel = 0.3f;
      break;
    case CarShape::OldLiner:
      p.belt = 0.6f;
      p.nose = 0.92f;
      p.tail = 0.98f;
      p.rear0 = -0.25f;
      p.rear1 = -0.14f;
      p.front1 = 0.12f;
      p.front0 = 0.2f;
      p.fins = true;
      p.axle = 0.19f;
      break;
    case CarShape::Wedge:
      p.belt = 0.52f;
      p.nose = 0.55f;
      p.tail = 1.f;
      p.rear0 = -0.3f;
      p.rear1 = -0.1f;
      p.front1 = 0.05f;
      p.front0 = 0.26f;
      p.topWidth = 0.66f;
      break;
    case CarShape::Van:
      p.belt = 0.5f;
      p.nose = 0.86f;
      p.tail = 1.f;
      // The base and roof ends nearly meet, which makes the back almost upright: on a 5 m van they
      // are only 2.5 cm apart.
      p.rear0 = -0.49f;
      p.rear1 = -0.485f;
      p.front1 = 0.3f;
      p.front0 = 0.42f;
      p.topWidth = 0.9f;
      p.wheel = 0.34f;
      p.axle = 0.15f;
      break;
    // Only the wheels and axles matter for the lorry and the bus, because carModel and lampSpots
    // use fixed numbers for the rest of these two.
    case CarShape::Truck:
      p.wheel = 0.5f;
      p.axle = 0.12f;
      break;
    case CarShape::Bus:
      p.wheel = 0.5f;
      p.axle = 0.14f;
      break;
  }
  return p;
}

// Takes over the mesh, so the caller must have finished appending to it.
void addMesh(SceneObject& parent, const std::string& name, Mesh mesh, std::shared_ptr<engine::Material> mat) {
  SceneObject& o = parent.createChild(name);
  o.add<engine::MeshRenderer>(meshes::share(std::move(mesh)), std::move(mat));
}

glm::mat4 translate(vec3 p) { return glm::translate(glm::mat4(1.f), p); }

// Points of an arc from angle a0 to a1 (radians, 0 = +z) round (cz, cy) with radii rz, ry.
void arc(std::vector<vec2>& out, float cz, float cy, float rz, float ry, float a0, float a1, int steps) {
  // Writes steps + 1 points, both ends included, and steps must be above zero because it divides.
  // Going from 3.1416 to 0 in 10 steps gives 11 points from the rear, over the top, to the front.
  for (int i = 0; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    out.emplace_back(cz + std::cos(a) * rz, cy + std::sin(a) * ry);
  }
}

}  // namespace

// In metres whatever the car's size: carModel doesn't scale the wheels either.
float wheelRadius(CarShape shape) { return profileOf(shape).wheel; }

// Gives lamp centres in the model's own space, left being negative x. carModel shifts some of them
// inwards before it places the boxes.
LampSpots lampSpots(CarShape shape, vec3 size) {
  const Profile p = profileOf(shape);
  const float w = size.x, h = size.y, l = size.z;
  // Keeps the lamp a little under the body's rear edge: a sedan 1.4 m high has that edge at 0.74 m
  // and the lamp at 0.64 m. The boxy shapes have no belt, so they take a fixed height.
  const float y = shape == CarShape::Truck || shape == CarShape::Bus ? 0.9f : h * p.belt * p.tail * 0.86f;
  const float yf = shape == CarShape::Truck || shape == CarShape::Bus ? 0.9f : h * p.belt * p.nose * 0.8f;
  // The extra 2 or 3 cm put the lamps just outside the ends of the body, which would otherwise
  // cover half their depth.
  return {vec3(-w * 0.44f, y, -l * 0.5f - 0.03f), vec3(w * 0.44f, y, -l * 0.5f - 0.03f),
          vec3(-w * 0.44f, yf, l * 0.5f + 0.02f), vec3(w * 0.44f, yf, l * 0.5f + 0.02f)};
}

// The caller owns the returned root. Body, glass, trim and wheels go under "Model", while the lamp
// groups hang directly on the root.
std::unique_ptr<SceneObject> carModel(const std::string& name, vec3 size,
                                      const std::shared_ptr<engine::Material>& paint, CarShape shape) {
  auto root = SceneObject::make(name);
  SceneObject& model = root->createChild("Model");
  const Profile p = profileOf(shape);
  const float w = size.x, h = size.y, l = size.z;
  // Height of the body's underside, tied to the wheel: a radius of 0.32 m gives 0.2 m, below the
  // hub, so the body overlaps the upper part of the wheels.
  const float clear = p.wheel * 0.62f;
  const vec4 glassTint(0.16f, 0.22f, 0.3f, 1.f), trimTint(0.1f, 0.1f, 0.11f, 1.f);
  // Pieces are gathered by material, so each of the three becomes a single renderer. Body pieces
  // are white because their colour comes from the paint, while glass and trim pieces carry their
  // own tint.
  Mesh body, glass, trim;

  if (shape == CarShape::Truck || shape == CarShape::Bus) {
    // Boxy: a cab and a box for the lorry, one long body for the bus, both with a window band.
    const bool bus = shape == CarShape::Bus;
    const float cab = bus ? l : l * 0.26f;
    // Points run up the rear, forward over the top and down the front, a direction shared by all
    // the profiles in this function.
    const std::vector<vec2> front = {{l * 0.5f - cab, clear},
                                     {l * 0.5f - cab, h * (bus ? 1.f : 0.82f)},
                                     {l * 0.5f - 0.25f, h * (bus ? 1.f : 0.82f)},
                                     {l * 0.5f, h * (bus ? 0.9f : 0.7f)},
                                     {l * 0.5f, clear}};
    body.append(meshes::extrudeProfile(front, w, w * 0.97f, 0.1f, vec4(1.f)));
    const float gy0 = h * (bus ? 0.55f : 0.5f), gy1 = h * (bus ? 0.85f : 0.76f);
    glass.append(
        meshes::box(vec3(w + 0.02f, gy1 - gy0, 0.06f), glassTint, vec3(0.f, (gy0 + gy1) * 0.5f, l * 0.5f - 0.06f)));
    // One box serves both sides: it runs right through the body and, being 3 cm wider, stands out
    // 1.5 cm on each side as the window band.
    glass.append(meshes::box(vec3(w + 0.03f, gy1 - gy0, cab - 0.6f), glassTint,
                             vec3(0.f, (gy0 + gy1) * 0.5f, l * 0.5f - cab * 0.5f - 0.1f)));
    // On an 8 m lorry the cab takes 2.08 m and the box 5.67 m from the rear end, leaving the gap
    // of 0.25 m.
    if (!bus) {
      // The load box, a little apart from the cab, in a plain light grey.
      trim.append(meshes::box(vec3(w + 0.05f, h * 0.92f, l - cab - 0.25f), vec4(0.82f, 0.82f, 0.8f, 1.f),
                              vec3(0.f, clear + h * 0.46f, -l * 0.5f + (l - cab - 0.25f) * 0.5f)));
    }
  } else if (p.round) {
    // The old German: a body that is one arc over the wheels, a rounded glasshouse on top.
    std::vector<vec2> lower;
    // Half an ellipse as long as the car, peaking at 0.55 of the height. That share equals the
    // default belt, which lampSpots and the mirrors use for this shape, so keep them equal.
    arc(lower, 0.f, clear, l * 0.5f, h * 0.55f - clear, 3.1416f, 0.f, 10);
    body.append(meshes::extrudeProfile(lower, w, w * 0.9f, 0.12f, vec4(1.f)));
    std::vector<vec2> top;
    // The centre and the radius are both half the height, so the top comes out at exactly h.
    arc(top, -l * 0.06f, h * 0.5f, l * 0.28f, h * 0.5f, 3.1416f, 0.f, 8);
    glass.append(meshes::extrudeProfile(top, w * 0.82f, w * 0.64f, 0.05f, glassTint));
    body.append(meshes::box(vec3(w * 0.6f, 0.05f, l * 0.3f), vec4(1.f), vec3(0.f, h * 0.985f, -l * 0.06f)));
  } else {
    const float belt = h * p.belt;
    // The bonnet's point 0.45 m from the front lies midway between belt and nose height plus 2 cm,
    // so the bonnet bends down instead of falling in one straight line. With a belt of 0.77 m and
    // a nose share of 0.78 it is at 0.71 m, and the front edge at 0.6 m.
    const std::vector<vec2> lower = {
        {-l * 0.5f, clear + 0.08f}, {-l * 0.5f + 0.04f, belt * p.tail},
        {-l * 0.5f + 0.3f, belt},   {l * 0.5f - 0.45f, belt * (0.5f + 0.5f * p.nose) + 0.02f},
        {l * 0.5f, belt * p.nose},  {l * 0.5f, clear + 0.1f},
        {l * 0.5f - 0.12f, clear},  {-l * 0.5f + 0.12f, clear}};
    body.append(meshes::extrudeProfile(lower, w, w * 0.96f, 0.07f, vec4(1.f)));
    const float roof = h * p.roof;
    // The base sinks 2 cm below the belt so that no gap shows between glass and body.
    const std::vector<vec2> house = {
        {l * p.rear0, belt - 0.02f}, {l * p.rear1, roof}, {l * p.front1, roof}, {l * p.front0, belt - 0.02f}};
    glass.append(meshes::extrudeProfile(house, w * 0.88f, w * p.topWidth, 0.04f, glassTint));
    // The roof panel and the pillars between the windows in the paint.
    const float roofLen = l * (p.front1 - p.rear1);
    // Slightly wider and longer than the glass top, so the painted panel overhangs it on all
    // sides.
    body.append(meshes::box(vec3(w * p.topWidth + 0.03f, 0.05f, roofLen + 0.06f), vec4(1.f),
                            vec3(0.f, roof, l * (p.front1 + p.rear1) * 0.5f)));
    // The pillars stand 10 cm behind the middle of the roof. They are upright while the glass
    // leans, so they sit at the mean of its half widths at base and roof: for a width of 1.8 m and
    // a topWidth of 0.72 that is 0.72 m, plus 1 cm.
    const float bz = l * (p.rear1 + p.front1) * 0.5f - 0.1f;
    for (float sx : {-1.f, 1.f})
      body.append(meshes::box(vec3(0.05f, roof - belt, 0.12f), vec4(1.f),
                              vec3(sx * (w * (0.88f + p.topWidth) * 0.25f + 0.01f), (roof + belt) * 0.5f, bz)));
    if (p.spoiler)
      trim.append(
          meshes::box(vec3(w * 0.9f, 0.05f, 0.3f), trimTint, vec3(0.f, belt * p.tail + 0.16f, -l * 0.5f + 0.2f)));
    // Each fin is a thin triangle, 18 cm above the boot at the rear and falling to the belt
    // further forward. It is extruded about the car's centre line, hence the shift to the side.
    if (p.fins)
      for (float sx : {-1.f, 1.f})
        body.append(meshes::extrudeProfile(
                        {{-l * 0.5f, belt * p.tail}, {-l * 0.5f + 0.05f, belt * p.tail + 0.18f}, {-l * 0.2f, belt}},
                        0.08f, 0.06f, 0.f, vec4(1.f)),
                    translate(vec3(sx * (w * 0.5f - 0.06f), 0.f, 0.f)));
  }
  // Bumpers, sills and mirrors in a dark trim.
  const float bumperY = clear + 0.12f;
  trim.append(meshes::box(vec3(w * 1.01f, 0.18f, 0.14f), trimTint, vec3(0.f, bumperY, l * 0.5f)));
  trim.append(meshes::box(vec3(w * 1.01f, 0.18f, 0.14f), trimTint, vec3(0.f, bumperY, -l * 0.5f)));
  // Mirrors sit at the foot of the windscreen, found from belt and front0, which mean nothing for
  // the boxy shapes.
  if (shape != CarShape::Bus && shape != CarShape::Truck)
    for (float sx : {-1.f, 1.f})
      trim.append(meshes::box(vec3(0.16f, 0.1f, 0.1f), trimTint,
                              vec3(sx * (w * 0.5f + 0.06f), h * p.belt + 0.06f, l * p.front0 - 0.1f)));
  // The meshes are moved away here, so any new body, glass or trim piece has to be appended above.
  addMesh(model, "Body", std::move(body), paint);
  addMesh(model, "Glass", std::move(glass), Material::make("Glass", vec4(1.f)));
  addMesh(model, "Trim", std::move(trim), Material::make("Trim", vec4(1.f)));

  // Wheels, each on its own object so it can turn: tyre, rim and spokes.
  SceneObject& wheels = model.createChild("Wheels");
  const float r = p.wheel;
  const float tyreW = shape == CarShape::Truck || shape == CarShape::Bus ? 0.36f : 0.24f;
  // Far away a wheel is a few pixels: fewer sides and no spokes, which nobody can tell
  // from there but which spare the drawing a hundred triangles a wheel.
  auto wheelMesh = [&](bool far) {
    Mesh m;
    // Turns the cylinder's axis from y to x, the direction of the axle. Rim and spokes are each a
    // little wider than the part before, so they show on the wheel's face.
    const glm::mat4 side = glm::mat4_cast(engine::eulerToQuat(vec3(0.f, 0.f, 90.f)));
    m.append(meshes::cylinder(r, tyreW, vec4(0.07f, 0.07f, 0.075f, 1.f), {far ? 8 : 12, false, true}), side);
    m.append(meshes::cylinder(r * 0.62f, tyreW + 0.02f, vec4(0.66f, 0.67f, 0.7f, 1.f), {far ? 6 : 10, false, true}),
             side);
    if (!far)
      for (int k = 0; k < 3; ++k)
        m.append(meshes::box(vec3(tyreW + 0.04f, r * 1.1f, 0.06f), vec4(0.3f, 0.3f, 0.32f, 1.f)),
                 glm::mat4_cast(engine::eulerToQuat(vec3(60.f * static_cast<float>(k), 0.f, 0.f))));
    return meshes::share(std::move(m));
  };
  // Built once and shared by all four wheels.
  const auto wheel = wheelMesh(false), farWheel = wheelMesh(true);
  auto tyres = Material::make("Tyre", vec4(1.f));
  int index = 0;
  // Numbers the wheels front left 0, front right 1, rear left 2, rear right 3.
  for (float sz : {1.f, -1.f})
    for (float sx : {-1.f, 1.f}) {
      SceneObject& wobj = wheels.createChild("Wheel " + std::to_string(index++));
      // A hub height of r makes the tyre touch the ground at y = 0, and the tyre's outer face
      // stands 2 cm outside the body.
      wobj.transform().setLocalPosition(vec3(sx * (w * 0.5f - tyreW * 0.5f + 0.02f), r, sz * l * (0.5f - p.axle)));
      auto& wr = wobj.add<engine::MeshRenderer>(wheel, tyres);
      wr.farMesh = farWheel;
      wr.farFrom = kFarWheel;
    }

  // Lamps, each group with its own material so it can light on its own.
  const LampSpots spots = lampSpots(shape, size);
  // Left and right share one mesh and material, so they can only light together. The group's name
  // is what CarLamps searches for.
  auto lampPair = [&](const std::string& n, vec3 left, vec3 right, vec3 s, vec4 off) {
    Mesh m;
    m.append(meshes::box(s, vec4(1.f), left));
    m.append(meshes::box(s, vec4(1.f), right));
    addMesh(*root, n, std::move(m), Material::make(n, off));
  };
  const vec3 tail(w * 0.2f, 0.13f, 0.06f), head(w * 0.22f, 0.13f, 0.06f);
  lampPair("HeadLights", spots.frontLeft + vec3(w * 0.1f, 0.f, 0.f), spots.frontRight - vec3(w * 0.1f, 0.f, 0.f), head,
           vec4(0.82f, 0.82f, 0.76f, 1.f));
  // Moved inwards to leave room for the signal: on a car 1.8 m wide the brake lamp ends 0.72 m
  // from the middle and the signal begins at 0.74 m.
  lampPair("BrakeLights", spots.rearLeft + vec3(w * 0.14f, 0.f, 0.f), spots.rearRight - vec3(w * 0.14f, 0.f, 0.f), tail,
           vec4(0.4f, 0.05f, 0.05f, 1.f));
  const vec3 signal(0.1f, 0.1f, 0.06f);
  // Signals are grouped by side, front and rear together, so that one material flashes both. The
  // name's first letter picks the side.
  for (const char* n : {"LeftSignal", "RightSignal"}) {
    const bool left = n[0] == 'L';
    Mesh m;
    m.append(meshes::box(signal, vec4(1.f), (left ? spots.rearLeft : spots.rearRight) + vec3(0.f, 0.f, -0.01f)));
    m.append(meshes::box(signal, vec4(1.f), left ? spots.frontLeft : spots.frontRight));
    addMesh(*root, n, std::move(m), Material::make(n, vec4(0.45f, 0.3f, 0.05f, 1.f)));
  }
  return root;
}

}  // namespace game::props
