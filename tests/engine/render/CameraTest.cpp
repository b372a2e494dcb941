/*
 * Checks how a camera maps world points to clip and viewport space, and how RenderWorld and
 * MeshRenderer follow the state of the scene. Each test builds its own Engine and adds components
 * to objects created in it, so no state passes between tests. The projection tests push points
 * through viewProjectionMatrix and toNdc, or through worldToViewportPoint, and compare them with
 * values worked out by hand. The lifecycle tests switch components and objects on and off, and run
 * a frame after destroy before expecting the object to be gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"

using namespace engine;

namespace {

// Dividing by w turns clip coordinates into normalised device coordinates. A point in the camera's
// own plane has w = 0 in a perspective view, so pass only points ahead of it.
vec3 toNdc(const glm::mat4& m, const vec3& p) {
  vec4 c = m * vec4(p, 1.f);
  return vec3(c) / c.w;
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Engine e;
  EXPECT_EQ(Camera::main(e), nullptr);
  Camera& untagged = e.create("Overview").add<Camera>();
  SceneObject& a = e.create("A");
  a.setTag("MainCamera");
  Camera& first = a.add<Camera>();
  SceneObject& b = e.create("B");
  b.setTag("MainCamera");
  Camera& second = b.add<Camera>();
  EXPECT_EQ(Camera::main(e), &first);
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(e), &second);
  // The component stays enabled here; switching off its object must be enough to rule it out. The
  // untagged camera is still enabled and must not step in.
  b.setActive(false);
  EXPECT_EQ(Camera::main(e), nullptr) << untagged.name() << " is not tagged";
  first.setEnabled(true);
  EXPECT_EQ(Camera::main(e), &first);
  e.destroy(a);
  // b is still inactive, so once a is gone no tagged camera is left to take over.
  e.runFrame(0.02);
  EXPECT_EQ(Camera::main(e), nullptr);
}

TEST(Camera, ProjectionMapsNearAndFarToGlDepthRange) {
  Engine e;
  Camera& cam = e.create("Cam").add<Camera>();
  cam.nearClip = 0.5f;
  cam.farClip = 200.f;
  const glm::mat4 vp = cam.viewProjectionMatrix();
  EXPECT_NEAR(toNdc(vp, vec3(0, 0, 0.5f)).z, -1.f, 1e-5f);
  EXPECT_NEAR(toNdc(vp, vec3(0, 0, 200.f)).z, 1.f, 1e-4f);
  // Perspective depth is not linear: with these clips a point 10 away lands near 0.905 and one 20
  // away near 0.955, so only their order is compared.
  EXPECT_LT(toNdc(vp, vec3(0, 0, 10.f)).z, toNdc(vp, vec3(0, 0, 20.f)).z) << "further is deeper";
}

TEST(Camera, ViewportPointsFollowTheViewWithoutMirroring) {
  Engine e;
  SceneObject& obj = e.create("Cam");
  Camera& cam = obj.add<Camera>();
  cam.fieldOfView = 60.f;
  cam.aspect = 2.f;
  // Tangent of half the field of view: at distance d the top edge lies d * t above the axis, and
  // with aspect 2 the side edge lies 2 * d * t from it.
  const float t = std::tan(glm::radians(30.f));
  struct Case {
    vec3 world;
    vec3 expected;
  };
  // Expected x and y are fractions of the view from the bottom left, z is the distance ahead. In
  // the last case the view at distance 5 is 10t by 5t from the centre to its edges, so (5t, -2.5t)
  // is half way to the right and lower edges: 0.75 and 0.25.
  const Case cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 10}},
      {{0, 10 * t, 10}, {0.5f, 1.f, 10}},   // top edge of the view
      {{-20 * t, 0, 10}, {0.f, 0.5f, 10}},  // left edge (twice as wide)
      {{5 * t, -2.5f * t, 5}, {0.75f, 0.25f, 5}},
  };
  for (const Case& c : cases) {
    const vec3 v = cam.worldToViewportPoint(c.world);
    EXPECT_NEAR(glm::distance(v, c.expected), 0.f, 1e-4f) << c.world.x << "," << c.world.y << "," << c.world.z;
  }
  EXPECT_LT(cam.worldToViewportPoint(vec3(0, 0, -5)).z, 0.f) << "behind";

  // Turned and moved: looking along +X from (10, 1, 0).
  obj.transform().setPosition(vec3(10, 1, 0));
  // A yaw of 90 degrees takes forward from +Z to +X and right from +X to -Z.
  obj.transform().setEuler(vec3(0, 90, 0));
  EXPECT_NEAR(glm::distance(cam.worldToViewportPoint(vec3(20, 1, 0)), vec3(0.5f, 0.5f, 10)), 0.f, 1e-4f);
  EXPECT_GT(cam.worldToViewportPoint(vec3(20, 1, -3)).x, 0.5f) << "-Z is on the right when facing +X";
}

TEST(Camera, RaysThroughViewportPointsComeBackToThem) {
  Engine e;
  SceneObject& obj = e.create("Cam");
  obj.transform().setPosition(vec3(3, 4, -5));
  // All three angles are non-zero, so a wrong rotation order or sign would show in the round trip.
  obj.transform().setEuler(vec3(15, -40, 5));
  Camera& cam = obj.add<Camera>();
  for (bool ortho : {false, true}) {
    cam.orthographic = ortho;
    for (vec2 p : {vec2(0.5f), vec2(0.1f, 0.9f), vec2(1.f, 0.f), vec2(0.3f, 0.6f)}) {
      SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << p.x << "," << p.y);
      CameraRay ray = cam.viewportPointToRay(p);
      EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
      // Viewport z is depth along the view axis, not distance along the ray, so it equals nearClip
      // even for rays towards the corners.
      EXPECT_NEAR(cam.worldToViewportPoint(ray.origin).z, cam.nearClip, 1e-4f) << "starts on the near plane";
      // The length is arbitrary, since every point on the ray must project to the same x and y.
      // Depth is not compared because a slanted ray covers less than 37 of it.
      const vec3 along = cam.worldToViewportPoint(ray.origin + ray.direction * 37.f);
      EXPECT_NEAR(along.x, p.x, 1e-4f);
      EXPECT_NEAR(along.y, p.y, 1e-4f);
    }
  }
}

TEST(Camera, FrontFacesStayClockwiseInClipSpace) {
  Engine e;
  Camera& cam = e.create("Cam").add<Camera>();
  const glm::mat4 vp = cam.viewProjectionMatrix();
  // A quad ahead faces the camera (-Z); a box ahead shows its -Z face and hides its +Z face.
  auto signedArea = [&](const Mesh& m, size_t tri, const vec3& offset) {
    // Gives twice the area of the projected triangle; only its sign matters to the checks below.
    vec3 a = toNdc(vp, m.positions[m.indices[3 * tri]] + offset);
    vec3 b = toNdc(vp, m.positions[m.indices[3 * tri + 1]] + offset);
    vec3 c = toNdc(vp, m.positions[m.indices[3 * tri + 2]] + offset);
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);  // > 0 counter-clockwise
  };
  Mesh quad = meshes::quad();
  for (size_t t = 0; t < quad.triangleCount(); ++t) EXPECT_LT(signedArea(quad, t, vec3(0, 0, 5)), 0.f);
  Mesh box = meshes::box();
  for (size_t t = 0; t < box.triangleCount(); ++t) {
    // One corner's normal stands for the whole triangle because box corners are not shared between
    // faces. Triangles on the other four sides are passed over.
    const vec3 n = box.normals[box.indices[3 * t]];
    if (n == vec3(0, 0, -1)) {
      EXPECT_LT(signedArea(box, t, vec3(0, 0, 5)), 0.f);
    } else if (n == vec3(0, 0, 1)) {
      EXPECT_GT(signedArea(box, t, vec3(0, 0, 5)), 0.f);
    }
  }
}

TEST(Camera, OrthographicViewIsSizedByHalfHeight) {
  Engine e;
  Camera& cam = e.create("Map").add<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 10.f;
  cam.aspect = 1.5f;
  // Half height 10 times aspect 1.5 gives half width 15, so this is the top right corner. The two
  // depths, 50 and 300, must not affect x or y.
  EXPECT_NEAR(glm::distance(cam.worldToViewportPoint(vec3(15, 10, 50)), vec3(1, 1, 50)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(cam.worldToViewportPoint(vec3(-15, -10, 300)), vec3(0, 0, 300)), 0.f, 1e-4f);
}

TEST(RenderWorld, TracksEnabledThingsAndOrdersCamerasByDepth) {
  Engine e;
  Camera& back = e.create("Back").add<Camera>();
  Camera& hud = e.create("Hud").add<Camera>();
  Camera& mirror = e.create("Mirror").add<Camera>();
  back.depth = -1.f;
  hud.depth = 5.f;
  mirror.depth = -1.f;
  RenderWorld& world = RenderWorld::of(e);
  // back and mirror tie at -1, and a tie keeps the order of creation.
  EXPECT_EQ(world.camerasByDepth(), (std::vector<Camera*>{&back, &mirror, &hud}));

  SceneObject& sign = e.create("Sign");
  auto& r = sign.add<MeshRenderer>(meshes::share(meshes::quad()), Material::make("Paint"));
  ASSERT_EQ(world.renderers().size(), 1u);
  EXPECT_TRUE(r.drawable());
  r.visible = false;
  EXPECT_FALSE(r.drawable());
  // An inactive object leaves the list altogether, whereas visible is a flag that drawable()
  // reads.
  sign.setActive(false);
  EXPECT_TRUE(world.renderers().empty());
  sign.setActive(true);
  EXPECT_EQ(world.renderers().size(), 1u);
  e.destroy(sign);
  e.runFrame(0.02);
  EXPECT_TRUE(world.renderers().empty());
}

TEST(MeshRenderer, WorldBoundsFollowThePlacement) {
  Engine e;
  SceneObject& parent = e.create("Parent");
  parent.transform().setPosition(vec3(100, 0, 0));
  SceneObject& obj = parent.createChild("Barrier");
  obj.transform().setLocalPosition(vec3(0, 1, 0));
  obj.transform().setLocalEuler(vec3(0, 90, 0));
  obj.transform().setLocalScale(vec3(2, 1, 1));
  auto& r = obj.add<MeshRenderer>(meshes::share(meshes::box(vec3(1, 1, 4))));
  // The centre is the parent's (100, 0, 0) plus the local (0, 1, 0). Scale applies before the
  // turn, so the half sizes become 2, 0.5 and 1.
  MeshBounds b = r.worldBounds();
  // 4 long in Z turns to 4 long in X; 1 wide in X scaled by 2 turns to 2 in Z.
  EXPECT_NEAR(glm::distance(b.min, vec3(98, 0.5f, -1)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(b.max, vec3(102, 1.5f, 1)), 0.f, 1e-4f);
  // Losing the mesh must give empty bounds, not a point at the object's position.
  r.mesh = nullptr;
  EXPECT_TRUE(r.worldBounds().empty);
  EXPECT_FALSE(r.drawable());
}

}  // namespace
