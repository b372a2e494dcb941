#pragma once
// The 3D part of a frame: every enabled camera draws the enabled MeshRenderers and
// Text3Ds with the scene's sky, sun, ambient light and fog. Cameras with a target
// texture (the rear-view mirror) draw first into a texture of that name, which
// materials and raw images can then show; the others draw to the screen in depth order,
// into their viewport rects of one picture area letterboxed to the main camera's aspect.
//
// What the shaders read from a Material:
//   mainColor            multiplied with the vertex colours (alpha < 1 blends)
//   texture              a camera's target texture or a sprite file of that name
//   shader               "" lit (lambert sun + three-colour ambient), "unlit" (as it is);
//                        "transparent" in the name blends whatever the alpha
//   "_EmissionColor"     colour added after lighting (lamps that light, the radar flash)
//   "_DoubleSided" > 0   no back-face culling
// The skybox material (RenderSettings::skybox) is drawn as a gradient:
//   "_SkyTint" (else mainColor) zenith, "_HorizonColor", "_GroundColor",
//   "_Blend" 0..1 mixes the whole sky into the fog colour, "_AtmosphereThickness"
//   (default 1) widens and hazes the horizon band, "_SunSize" (radians, default 0.05)
//   the sun's disc in the sun light's colour.
// Built-in textures (made when first drawn): "@asphalt" (tiling grain), "@facade" (the
// towns' walls: a material with it lights the rooms whose turn is below its
// "_WindowLights", 0 .. 1, in "_WindowColor"). The sky draws a drifting cloud layer where
// the quality level has clouds; "_CloudCover" (default 1) on the skybox scales it.
// MeshRenderer::detail above the level's detail is not drawn; MeshRenderer::cabin parts
// are drawn in a depth range of their own in front of the world's, so the world never
// shows through them (opaque ones first, so the world behind them is never shaded).
// Quality levels cost: the draw distance is the camera's far clip times the level's
// lodBias, and the sun casts shadows (if it asks to, Light::castShadows) only where the
// level has them, out to its shadow distance. Renderers with castShadows cast them,
// except flat ones (under kFlatHeight tall: the ground, the road), which could only
// shade what lies below them, and only what reaches into the box the shadow map covers
// casts or samples it. Wide meshes come in chunks (MeshCache): those out of view, or out
// of the shadow box, are left out of the draw.
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/mesh_cache.h"
#include "platform/sdl/texture_cache.h"

namespace engine {
class Camera;
class Engine;
class Material;
class MeshRenderer;
struct QualityLevel;
}  // namespace engine

namespace platform {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest rect of this aspect centred in w x h (bars left and right, or above and
// below, where the shapes differ).
Viewport letterbox(int w, int h, float aspect);

// The lit shader's fog terms for a fog mode (0 off, 1 linear, 2 exp, 3 exp squared) and
// its (start, end, density): linear fog gives (x, y) with visibility = clamp(depth * x + y),
// the exponential ones the density in x.
engine::vec2 fogTerms(int mode, const engine::vec3& params);

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  size_t triangles = 0;
  int culled = 0;
  int shadowCasters = 0;         // drawn into the shadow map this frame
  size_t shadowTriangles = 0;    // their triangles
  int shadowStillRedrawn = 0;    // 1: the stationary casters were drawn again (else kept from before)
  int shadowedDraws = 0;         // draws that read the shadow map
  size_t shadowedTriangles = 0;  // their triangles
  int cabinParts = 0;            // drawn after the world, over its own depth
  int chunksCulled = 0;          // parts of wide meshes left out of their draws
};

class SceneRenderer {
 public:
  static constexpr int kTargetWidth = 512;           // target textures: this wide, as tall as the aspect says
  static constexpr float kTextPixelsPerUnit = 10.f;  // Text3D: font pixels per world unit at characterSize 1
  static constexpr int kDefaultTextSize = 13;
  static constexpr float kFlatHeight = 0.05f;  // meshes less tall than this cast no shadow
  // The shadow map's box is this much (a share of the shadow distance) wider on every side
  // than the view needs, so it stays put while the car drives through it and what stands
  // still is drawn into it only when it moves on (MeshRenderer::stationary).
  static constexpr float kShadowMargin = 0.1f;
  // The cabin's share of the depth range, at its front: [0, kCabinDepth] for the cabin,
  // the rest for the world, so the two never interleave.
  static constexpr double kCabinDepth = 1.0 / 16.0;

  SceneRenderer(MeshCache& meshes, TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(std::string* error);
  // Draws into `screenFbo`, whose size is w x h.
  void render(engine::Engine& engine, GLuint screenFbo, int w, int h);
  const RenderStats& stats() const { return stats_; }

  static float drawDistance(const engine::Camera& camera, const engine::QualityLevel& level);

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
  };
  struct Environment;

  Target& target(const std::string& name, float aspect);
  void drawCamera(engine::Engine& e, const engine::Camera& cam, const Viewport& vp, const Environment& env,
                  bool shadows, const std::string& renderingInto);
  void drawSky(const engine::Camera& cam, const glm::mat4& viewProj, const Environment& env);
  bool renderShadowMap(engine::Engine& e, const engine::Camera& cam, Environment& env);
  // kFog alone is linear fog; with kFogExp or kFogExp2 the exponential ones.
  enum LitFlag {
    kTex = 1,
    kText = 2,
    kShadow = 4,
    kFog = 8,
    kGrade = 16,
    kTwoSided = 32,
    kWindows = 64,
    kFogExp = 128,
    kFogExp2 = 256,
    kVariants = 512
  };
  // The lit program for these flags, built on first use.
  GlProgram* litVariant(int flags, std::string* error);
  // Makes the built-in texture of that name ("@asphalt", "@facade", ...) if it is one
  // not made yet.
  void makeBuiltIn(const std::string& name);
  // ... made current, with the camera's uniforms set; nullptr (logged once) if it cannot be built.
  GlProgram* useLit(int flags);
  int cameraFlags() const;
  // Appends the index ranges of g (placed by model, scaled by up to `scale`) whose
  // chunks `sees` keeps to rangeCounts_/rangeOffsets_, neighbours merged; the number
  // added, 0 when none is in sight. A mesh without chunks is one range.
  template <class Sees>
  int placeRanges(const GpuMesh& g, const glm::mat4& model, float scale, Sees&& sees);
  void drawRanges(const GpuMesh& g, int first, int count);
  // A shadow caster as the map's box sees it this frame.
  struct Caster {
    const engine::MeshRenderer* r;
    const engine::Mesh* mesh;
    const GpuMesh* g;
    glm::mat4 model;
    float scale;
    bool operator==(const Caster& o) const {
      return r == o.r && mesh == o.mesh && g == o.g && model == o.model && scale == o.scale;
    }
  };
  void drawCasters(const std::vector<Caster>& casters, const glm::mat4& shadowMat);
  void drawMesh(const engine::MeshRenderer& r, const GpuMesh& g, const glm::mat4& model, bool shadowed, int first,
                int count);

  struct CameraState {
    glm::mat4 viewProj{1.f};
    engine::vec3 position{0.f};
    engine::vec3 forward{0.f, 0.f, 1.f};
    const Environment* env = nullptr;
    bool grade = false;
    bool shadows = false;
    std::string into;  // the target texture being drawn, which no material may show meanwhile
  };

  MeshCache& meshes_;
  TextureCache& textures_;
  std::array<std::unique_ptr<GlProgram>, kVariants> lit_;
  std::array<uint64_t, kVariants> litStamp_{};
  std::array<bool, kVariants> litFailed_{};
  GlProgram* current_ = nullptr;
  CameraState camera_;
  uint64_t cameraStamp_ = 0;
  GlProgram depth_, sun_;
  GlProgram sky_[4];  // without and with clouds (bit 0), colour grading (bit 1)
  GlTexture asphalt_, clouds_;
  GlTexture facade_;  // the city buildings' walls, their rooms' turns to light in alpha
  GLuint skyVao_ = 0, skyVbo_ = 0;
  GLsizei skyVertices_ = 0;
  GLuint sunVao_ = 0, sunVbo_ = 0;
  GLuint quadVao_ = 0, quadVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  // The stationary casters' depth, kept while the box, the sun and they stay as they are;
  // every frame's map starts as a copy of it and gets the moving casters drawn over it.
  struct {
    GLuint fbo = 0, tex = 0;
    glm::mat4 mat{1.f};  // the box
    glm::mat4 view{1.f};
    engine::vec3 sunDir{0.f};
    float half = 0.f;
    int size = 0;
    bool valid = false;  // tex holds `casters` drawn in the box
    std::vector<Caster> casters;
  } still_;
  std::vector<Caster> stillNow_, moving_;  // kept between frames: no allocation per frame
  std::map<std::string, Target> targets_;
  RenderStats stats_;
  // A draw of one camera's pass.
  struct Placed {
    engine::MeshRenderer* r;
    const GpuMesh* g;
    glm::mat4 model;
    float distance;
    bool shadowed;     // reaches into the shadow map's box
    int first, count;  // its index ranges
  };
  struct {
    std::vector<Placed> opaque, blended, cabin, cabinBlended;
  } lists_;
  // The index ranges of this pass's draws (kept between frames: no allocation per frame).
  std::vector<GLsizei> rangeCounts_;
  std::vector<const void*> rangeOffsets_;
};

}  // namespace platform
