#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/text3d.h"
#include "platform/sdl/procedural_textures.h"
#include "platform/sdl/shaders.h"

namespace platform {

using engine::vec3;
using engine::vec4;

Viewport letterbox(int w, int h, float aspect) {
  if (w <= 0 || h <= 0) return {};
  if (!(aspect > 0.f)) return {0, 0, w, h};
  const float windowAspect = static_cast<float>(w) / static_cast<float>(h);
  Viewport v{0, 0, w, h};
  if (windowAspect > aspect) {
    v.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
    v.x = (w - v.w) / 2;
  } else {
    v.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / aspect)));
    v.y = (h - v.h) / 2;
  }
  return v;
}

struct SceneRenderer::Environment {
  vec3 sunDir{0.f, -1.f, 0.f};  // the way the light travels
  vec3 sunColor{0.f};
  vec3 ambSky{0.f}, ambEquator{0.f}, ambGround{0.f};
  int fogMode = 0;
  vec3 fogParams{0.f};
  vec3 fogColor{0.5f};
  const engine::Material* skybox = nullptr;
  engine::QualityLevel quality;
  glm::mat4 shadowMat{1.f};
  float shadowReach = 0.f;  // the quality's shadow distance, or the scene's own when shorter
  bool haveShadowMap = false;
  float time = 0.f;  // unscaled seconds: the clouds drift on while paused too
};

namespace {

// Where `word` (lower case) first stands in `s`, whatever its case; npos if nowhere.
// Without copying: it is asked for every draw.
size_t findNoCase(std::string_view s, std::string_view word) {
  auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  const auto it = std::search(s.begin(), s.end(), word.begin(), word.end(), same);
  return it == s.end() ? std::string_view::npos : static_cast<size_t>(it - s.begin());
}

struct Frustum {
  vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (auto& p : planes) p /= glm::length(vec3(p));
  }
  bool sees(const vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

float maxScale(const glm::mat4& m) {
  return std::max({glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))});
}

glm::mat3 normalMatrix(const glm::mat4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

}  // namespace

engine::vec2 fogTerms(int mode, const vec3& params) {
  if (mode != 1) return {params.z, 0.f};
  const float start = params.x, end = params.y, span = end - start;
  // No span: clear up to the end, fog beyond it (a step as steep as a float allows here).
  if (span <= 0.f) return {-1e4f, end * 1e4f};
  return {-1.f / span, end / span};
}

namespace {

// Whether a sphere reaches into the box an orthographic matrix sees (clip space -1..1 on
// every axis): the sun's shadow map.
bool inOrthoBox(const glm::mat4& m, const vec3& c, float r) {
  const vec4 p = m * vec4(c, 1.f);
  for (int i = 0; i < 3; ++i) {
    const float scale = glm::length(vec3(m[0][i], m[1][i], m[2][i]));
    if (std::fabs(p[i]) - r * scale > 1.f) return false;
  }
  return true;
}

}  // namespace

SceneRenderer::SceneRenderer(MeshCache& meshes, TextureCache& textures) : meshes_(meshes), textures_(textures) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [n, t] : targets_) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (still_.fbo) glDeleteFramebuffers(1, &still_.fbo);
  if (still_.tex) glDeleteTextures(1, &still_.tex);
  if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
  if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
  if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
  if (sunVbo_) glDeleteBuffers(1, &sunVbo_);
  if (sunVao_) glDeleteVertexArrays(1, &sunVao_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (asphalt_.id) glDeleteTextures(1, &asphalt_.id);
  if (clouds_.id) glDeleteTextures(1, &clouds_.id);
  if (facade_.id) glDeleteTextures(1, &facade_.id);
}

bool SceneRenderer::init(std::string* error) {
  // The commonest variant now, so a driver that cannot build it fails at start; the
  // rest when first drawn, so the first picture waits only for the programs it draws with.
  if (!litVariant(kFog, error)) return false;
  depth_.define(shaders::kDepthVertex, shaders::kDepthFragment, "depth");
  for (int v = 0; v < 4; ++v) {
    const bool clouds = v & 1, grade = v & 2;
    const std::string head =
        std::string("#version 330 core\n") + (clouds ? "#define CLOUDS\n" : "") + (grade ? "#define GRADE\n" : "");
    sky_[v].define(head + shaders::kSkyVertex, head + shaders::kSkyFragment,
                   std::string("sky") + (clouds ? " with clouds" : "") + (grade ? ", graded" : ""), {{"uClouds", 2}});
  }
  // The procedural textures are made when first drawn: the splash, the first thing on
  // screen, shows none of them.
  sun_.define(shaders::kSunVertex, shaders::kSunFragment, "sun");
  // The sky's grid over the viewport, in normalised device coordinates.
  std::vector<float> grid;
  constexpr int kCols = 16, kRows = 12;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kCols; ++x) {
      const float x0 = -1.f + 2.f * x / kCols, x1 = -1.f + 2.f * (x + 1) / kCols;
      const float y0 = -1.f + 2.f * y / kRows, y1 = -1.f + 2.f * (y + 1) / kRows;
      grid.insert(grid.end(), {x0, y0, x0, y1, x1, y1, x0, y0, x1, y1, x1, y0});
    }
  skyVertices_ = static_cast<GLsizei>(grid.size() / 2);
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  // A unit quad in the XY plane, read from the -Z side: the face Text3D writes on.
  PackedVertex q[6];
  const float corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 6; ++i)
    q[i] = packVertex(vec3(corners[i][0], corners[i][1], 0.f), vec3(0.f, 0.f, -1.f), vec4(1.f),
                      engine::vec2(corners[i][0], corners[i][1]));
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(q), q, GL_STATIC_DRAW);
  setVertexLayout();
  // The sun's quad.
  const float sunCorners[12] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
  glGenVertexArrays(1, &sunVao_);
  glBindVertexArray(sunVao_);
  glGenBuffers(1, &sunVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(sunCorners), sunCorners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  return true;
}

float SceneRenderer::drawDistance(const engine::Camera& cam, const engine::QualityLevel& level) {
  return cam.farClip * std::clamp(level.lodBias, 0.05f, 1.f);
}

SceneRenderer::Target& SceneRenderer::target(const std::string& name, float aspect) {
  const int w = kTargetWidth;
  const int h = std::clamp(static_cast<int>(std::lround(kTargetWidth / (aspect > 0.f ? aspect : 1.f))), 16, 2048);
  Target& t = targets_[name];
  if (t.fbo && t.w == w && t.h == h) return t;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  t.w = w;
  t.h = h;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  textures_.setNamed(name, GlTexture{t.color, w, h});
  return t;
}

void SceneRenderer::render(engine::Engine& e, GLuint screenFbo, int w, int h) {
  stats_ = RenderStats{};
  auto* world = e.system<engine::RenderWorld>();
  if (!world) return;
  engine::RenderSettings& rs = engine::RenderSettings::of(e);
  Environment env;
  env.quality = engine::QualitySettings::of(e).current();
  env.shadowReach = env.quality.shadowDistance;
  if (rs.shadowDistance > 0.f) env.shadowReach = std::min(env.shadowReach, rs.shadowDistance);
  if (engine::Light* sun = rs.effectiveSun(e)) {
    env.sunDir = engine::safeNormalize(sun->direction());
    env.sunColor = vec3(sun->color) * sun->intensity;
  }
  env.ambSky = vec3(rs.ambientSkyColor) * rs.ambientIntensity;
  env.ambEquator = vec3(rs.ambientEquatorColor) * rs.ambientIntensity;
  env.ambGround = vec3(rs.ambientGroundColor) * rs.ambientIntensity;
  if (rs.fog) env.fogMode = 1 + static_cast<int>(rs.fogMode);
  env.fogParams = vec3(rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity);
  env.fogColor = vec3(rs.fogColor);
  env.skybox = rs.skybox.get();
  env.time = static_cast<float>(std::fmod(e.clock().realTime(), 100000.0));

  const std::vector<engine::Camera*> cams = world->camerasByDepth();
  engine::Camera* mainCam = engine::Camera::main(e);
  engine::Light* sun = rs.effectiveSun(e);
  const bool wantShadows = env.quality.shadows && sun && sun->castShadows && env.quality.shadowDistance > 0.f;

  glEnable(GL_SCISSOR_TEST);
  for (engine::Camera* c : cams) {
    if (c->targetTexture.empty()) continue;
    Target& t = target(c->targetTexture, c->aspect);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    const vec4 r = c->viewportRect;
    Viewport vp{static_cast<int>(r.x * t.w), static_cast<int>(r.y * t.h), static_cast<int>(r.z * t.w),
                static_cast<int>(r.w * t.h)};
    drawCamera(e, *c, vp, env, false, c->targetTexture);
  }
  if (wantShadows && mainCam) env.haveShadowMap = renderShadowMap(e, *mainCam, env);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
  // One picture area for every camera on screen, shaped like the main camera's view
  // (16:9 in the game); their viewport rects are fractions of it.
  float aspect = mainCam ? mainCam->aspect : 0.f;
  for (engine::Camera* c : cams)
    if (!(aspect > 0.f) && c->targetTexture.empty()) aspect = c->aspect;
  const Viewport box = letterbox(w, h, aspect);
  for (engine::Camera* c : cams) {
    if (!c->targetTexture.empty()) continue;
    const vec4 r = c->viewportRect;
    Viewport vp{box.x + static_cast<int>(std::lround(r.x * box.w)), box.y + static_cast<int>(std::lround(r.y * box.h)),
                static_cast<int>(std::lround(r.z * box.w)), static_cast<int>(std::lround(r.w * box.h))};
    drawCamera(e, *c, vp, env, env.haveShadowMap && c == mainCam, "");
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
}

template <class Sees>
int SceneRenderer::placeRanges(const GpuMesh& g, const glm::mat4& model, float scale, Sees&& sees) {
  const uintptr_t indexSize = g.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
  auto offset = [&](GLsizei first) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * indexSize); };
  if (g.chunks.empty()) {
    rangeCounts_.push_back(g.indexCount);
    rangeOffsets_.push_back(nullptr);
    return 1;
  }
  int n = 0;
  bool extend = false;  // the last chunk was kept: a kept neighbour extends its range
  for (const GpuChunk& c : g.chunks) {
    // 0: out of sight; 1: kept; 2: in sight but left to another draw of the mesh.
    const int keep = static_cast<int>(sees(vec3(model * vec4(c.center, 1.f)), c.radius * scale));
    if (keep != 1) {
      if (keep == 0) ++stats_.chunksCulled;
      extend = false;
      continue;
    }
    if (extend) {
      rangeCounts_.back() += c.count;
    } else {
      rangeCounts_.push_back(c.count);
      rangeOffsets_.push_back(offset(c.first));
      ++n;
    }
    extend = true;
  }
  return n;
}

bool SceneRenderer::renderShadowMap(engine::Engine& e, const engine::Camera& cam, Environment& env) {
  const int size = env.quality.shadowDistance > 100.f ? 1024 : 512;
  if (size != shadowSize_) {
    if (!shadowTex_) {
      glGenTextures(1, &shadowTex_);
      glGenFramebuffers(1, &shadowFbo_);
      glGenTextures(1, &still_.tex);
      glGenFramebuffers(1, &still_.fbo);
    }
    for (GLuint tex : {shadowTex_, still_.tex}) {
      glBindTexture(GL_TEXTURE_2D, tex);
      // 16 bits: steps of under a centimetre over the box, half the memory to clear and read.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                   nullptr);
      const bool sampled = tex == shadowTex_;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampled ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampled ? GL_LINEAR : GL_NEAREST);
      if (!sampled) continue;
      // Outside the map nothing is shadowed: its border is as far as depth goes.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
      const float border[4] = {1.f, 1.f, 1.f, 1.f};
      glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    for (auto [fbo, tex] : {std::pair{shadowFbo_, shadowTex_}, std::pair{still_.fbo, still_.tex}}) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    shadowSize_ = size;
    still_.valid = false;
  }
  // A box around the near part of the view, seen from the sun. It stays where it is while
  // the part of the view that needs shadows stays inside it, so what stands still need not
  // be drawn again (and no edge crawls meanwhile); moved on, it is laid out afresh around
  // the view, snapped to whole texels, so shadows do not jump by a fraction of one either.
  const float r = env.shadowReach * 0.5f;
  const float half = r * (1.f + kShadowMargin);
  const vec3 want = cam.transform().position() + cam.transform().forward() * r;
  const vec3 dir = env.sunDir;
  // A turn of the sun under a tenth of a degree moves no shadow a visible step.
  const bool sameSun = glm::dot(still_.sunDir, dir) > 0.9999985f;
  const vec3 inBox = vec3(still_.view * vec4(want, 1.f));
  const bool fits = still_.size == size && still_.half == half && sameSun && std::fabs(inBox.x) + r <= half &&
                    std::fabs(inBox.y) + r <= half && std::fabs(inBox.z - half * 3.f) + r <= half * 3.f;
  if (!fits) {
    const vec3 up = std::fabs(dir.y) > 0.99f ? vec3(0.f, 0.f, 1.f) : vec3(0.f, 1.f, 0.f);
    const glm::mat4 view = glm::lookAtLH(want - dir * (half * 3.f), want, up);
    glm::mat4 proj = glm::orthoLH_NO(-half, half, -half, half, 0.1f, half * 6.f);
    vec4 origin = proj * view * vec4(0.f, 0.f, 0.f, 1.f);
    const float texels = static_cast<float>(size) * 0.5f;
    const engine::vec2 o(origin.x * texels, origin.y * texels);
    proj[3][0] += (std::round(o.x) - o.x) / texels;
    proj[3][1] += (std::round(o.y) - o.y) / texels;
    still_.mat = proj * view;
    still_.view = view;
    still_.sunDir = dir;
    still_.half = half;
    still_.size = size;
    still_.valid = false;
  }
  env.shadowMat = still_.mat;

  // What casts into the box, stationary or moving.
  stillNow_.clear();
  moving_.clear();
  auto* world = e.system<engine::RenderWorld>();
  const vec3 eye = cam.transform().position();
  for (const auto& ref : world->renderers()) {
    engine::MeshRenderer* mr = ref.get();
    if (!mr || !mr->castShadows || mr->cabin || mr->detail > env.quality.detail || !mr->drawable()) continue;
    const glm::mat4 model = mr->transform().localToWorld();
    const std::shared_ptr<const engine::Mesh>& mesh = mr->meshFor(glm::length(vec3(model[3]) - eye));
    const GpuMesh* g = meshes_.get(mesh);
    if (!g) continue;
    const float scale = maxScale(model);
    if (mr->material && mr->material->mainColor.w < 0.5f) continue;
    // Flat things (the ground, the road) only shade what is under them: nothing.
    if (g->height * scale < kFlatHeight) continue;
    // Only what reaches into the box the map covers can land on it.
    if (!inOrthoBox(env.shadowMat, vec3(model * vec4(g->center, 1.f)), g->radius * scale)) continue;
    (mr->stationary ? stillNow_ : moving_).push_back({mr, mesh.get(), g, model, scale});
  }

  glViewport(0, 0, size, size);
  glScissor(0, 0, size, size);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  if (!still_.valid || stillNow_ != still_.casters) {
    // The box moved on, the sun turned, or the still scenery in it changed (a road piece
    // laid, a quality level with more of it, a jump to elsewhere): drawn again.
    glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(stillNow_, env.shadowMat);
    still_.casters.swap(stillNow_);
    still_.valid = true;
    stats_.shadowStillRedrawn = 1;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  // A depth blit: llvmpipe's raster threads copy it (a copy of the image would be the
  // main thread's, which draws every pass).
  glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
  glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowFbo_);
  drawCasters(moving_, env.shadowMat);
  return true;
}

void SceneRenderer::drawCasters(const std::vector<Caster>& casters, const glm::mat4& shadowMat) {
  if (casters.empty()) return;
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  depth_.use();
  depth_.set("uViewProj", shadowMat);
  for (const Caster& c : casters) {
    rangeCounts_.clear();
    rangeOffsets_.clear();
    const int n = placeRanges(*c.g, c.model, c.scale,
                              [&](const vec3& at, float radius) { return inOrthoBox(shadowMat, at, radius); });
    if (n == 0) continue;
    depth_.set("uModel", c.model);
    drawRanges(*c.g, 0, n);
    ++stats_.shadowCasters;
    for (int i = 0; i < n; ++i) stats_.shadowTriangles += static_cast<size_t>(rangeCounts_[static_cast<size_t>(i)]) / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::drawSky(const engine::Camera& cam, const glm::mat4& viewProj, const Environment& env) {
  const engine::Material& m = *env.skybox;
  const float cover = m.getFloat("_CloudCover", 1.f);
  const bool clouds = env.quality.clouds && cover > 0.f && !cam.orthographic;
  GlProgram& sky = sky_[(clouds ? 1 : 0) | (cam.colourGrading ? 2 : 0)];
  sky.use();
  sky.set("uInvViewProj", glm::inverse(viewProj));
  sky.set("uCameraPos", cam.transform().position());
  const vec4 top = m.getColor("_SkyTint", m.mainColor);
  const vec3 horizon = vec3(m.getColor("_HorizonColor", glm::mix(top, vec4(1.f), 0.55f)));
  sky.set("uTop", vec3(top));
  sky.set("uHorizon", horizon);
  sky.set("uGround", vec3(m.getColor("_GroundColor", vec4(0.37f, 0.35f, 0.34f, 1.f))));
  sky.set("uFogColor", env.fogColor);
  sky.set("uBlend", m.getFloat("_Blend", 0.f));
  sky.set("uThickness", m.getFloat("_AtmosphereThickness", 1.f));
  sky.set("uToSun", -env.sunDir);
  sky.set("uSunColor", env.sunColor);
  sky.set("uGrade", cam.colourGrading ? 1 : 0);
  if (clouds) {
    // Lit by the sun's colour over the sky's own, shaded toward the horizon's haze.
    const vec3 light = glm::min(vec3(1.f), env.sunColor * 0.55f + env.ambSky * 0.6f + vec3(0.12f));
    sky.set("uCloudLight", light);
    sky.set("uCloudShade", glm::mix(horizon, light * 0.62f, 0.6f));
    sky.set("uCloudDrift", engine::vec2(env.time * 0.0021f, env.time * 0.0007f));
    sky.set("uCloudFade", engine::clamp01(1.f - cover + m.getFloat("_Blend", 0.f)));
    glActiveTexture(GL_TEXTURE2);
    if (!clouds_.id) clouds_ = proc::uploadTiling(proc::cloudPixels(proc::kCloudSize), proc::kCloudSize);
    glBindTexture(GL_TEXTURE_2D, clouds_.id);
    glActiveTexture(GL_TEXTURE0);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
  ++stats_.drawCalls;

  // The disc, where the sun is in view: a quad of its angular size around its direction.
  const float sunSize = m.getFloat("_SunSize", 0.05f);
  const float blend = engine::clamp01(m.getFloat("_Blend", 0.f));
  const vec3 disc = env.sunColor * (1.f - blend);
  if (sunSize <= 0.f || cam.orthographic || glm::dot(disc, disc) <= 0.f) return;
  const vec3 toSun = -env.sunDir;
  const vec4 clip = viewProj * vec4(cam.transform().position() + toSun * (cam.nearClip * 4.f + 1.f), 1.f);
  if (clip.w <= 0.f) return;
  const engine::vec2 center = engine::vec2(clip) / clip.w;
  const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  const engine::vec2 radius(std::tan(sunSize) / (t * std::max(cam.aspect, 0.01f)), std::tan(sunSize) / t);
  if (std::fabs(center.x) > 1.f + radius.x || std::fabs(center.y) > 1.f + radius.y) return;
  sun_.use();
  sun_.set("uCenter", center);
  sun_.set("uRadius", radius);
  sun_.set("uDiscColor", disc);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBindVertexArray(sunVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_BLEND);
  ++stats_.drawCalls;
}

void SceneRenderer::makeBuiltIn(const std::string& name) {
  GlTexture* t = name == "@asphalt" ? &asphalt_ : name == "@facade" ? &facade_ : nullptr;
  if (!t || t->id) return;
  *t = proc::uploadTiling(name == "@asphalt" ? proc::asphaltPixels(256) : proc::facadePixels(256), 256);
  textures_.setNamed(name, *t);
}

GlProgram* SceneRenderer::litVariant(int flags, std::string* error) {
  auto& slot = lit_[static_cast<size_t>(flags)];
  if (slot) return slot.get();
  std::string defines = "#version 330 core\n";
  const std::pair<int, const char*> names[] = {{kTex, "TEX"},        {kText, "TEXT"},   {kShadow, "SHADOW"},
                                               {kFog, "FOG"},        {kGrade, "GRADE"}, {kTwoSided, "TWO_SIDED"},
                                               {kWindows, "WINDOWS"}};
  for (const auto& [bit, name] : names)
    if (flags & bit) defines += std::string("#define ") + name + "\n";
  if (flags & kFog)
    defines += (flags & kFogExp)    ? "#define FOG_MODE 2\n"
               : (flags & kFogExp2) ? "#define FOG_MODE 3\n"
                                    : "#define FOG_MODE 1\n";
  auto p = std::make_unique<GlProgram>();
  const std::string vs = defines + shaders::kLitVertex, fs = defines + shaders::kLitFragment;
  if (!p->build(vs.c_str(), fs.c_str(), "lit variant " + std::to_string(flags), error)) return nullptr;
  p->use();
  p->set("uTex", 0);
  p->set("uShadowMap", 1);
  slot = std::move(p);
  return slot.get();
}

GlProgram* SceneRenderer::useLit(int flags) {
  std::string error;
  GlProgram* p = litVariant(flags, &error);
  if (!p) {
    if (!litFailed_[static_cast<size_t>(flags)]) engine::Log::error("renderer: " + error);
    litFailed_[static_cast<size_t>(flags)] = true;
    return nullptr;
  }
  if (p != current_) {
    p->use();
    current_ = p;
  }
  auto& stamp = litStamp_[static_cast<size_t>(flags)];
  if (stamp != cameraStamp_) {
    // What the camera and the scene give every draw, set once per camera and variant.
    const Environment& env = *camera_.env;
    p->set("uViewProj", camera_.viewProj);
    p->set("uCameraPos", camera_.position);
    p->set("uCameraForward", camera_.forward);
    p->set("uSunDir", env.sunDir);
    p->set("uSunColor", env.sunColor);
    p->set("uAmbSky", env.ambSky);
    p->set("uAmbEquator", env.ambEquator);
    p->set("uAmbGround", env.ambGround);
    p->set("uFog", fogTerms(env.fogMode, env.fogParams));
    p->set("uFogColor", env.fogColor);
    // Clip space to the map's texture coordinates and depth, so the shader needs no
    // divide (the projection is orthographic) and no scaling.
    static const glm::mat4 kToMap = glm::scale(glm::translate(glm::mat4(1.f), vec3(0.5f)), vec3(0.5f));
    p->set("uShadowMat", kToMap * env.shadowMat);
    stamp = cameraStamp_;
  }
  return p;
}

int SceneRenderer::cameraFlags() const {
  const int fog = camera_.env->fogMode;
  const int fogFlags = fog == 0 ? 0 : fog == 2 ? kFog | kFogExp : fog == 3 ? kFog | kFogExp2 : kFog;
  return fogFlags | (camera_.grade ? kGrade : 0);
}

void SceneRenderer::drawRanges(const GpuMesh& g, int first, int count) {
  glBindVertexArray(g.vao);
  if (count == 1)
    glDrawElements(GL_TRIANGLES, rangeCounts_[static_cast<size_t>(first)], g.indexType,
                   rangeOffsets_[static_cast<size_t>(first)]);
  else
    glMultiDrawElements(GL_TRIANGLES, rangeCounts_.data() + first, g.indexType, rangeOffsets_.data() + first, count);
}

void SceneRenderer::drawMesh(const engine::MeshRenderer& r, const GpuMesh& g, const glm::mat4& model, bool shadowed,
                             int first, int count) {
  static const engine::Material kDefault("default", vec4(1.f));
  const engine::Material* m = r.material ? r.material.get() : &kDefault;
  const bool lit = findNoCase(m->shader, "unlit") != 0;
  if (!m->texture.empty() && m->texture[0] == '@') makeBuiltIn(m->texture);
  const GlTexture* t = m->texture.empty() || m->texture == camera_.into ? nullptr : textures_.named(m->texture);
  const bool twoSided = m->getFloat("_DoubleSided", 0.f) > 0.f;
  int flags = cameraFlags();
  if (t) flags |= kTex;
  if (lit && camera_.shadows && r.receiveShadows && shadowed) flags |= kShadow;
  if (twoSided) flags |= kTwoSided;
  // The facade keeps its rooms' turns in alpha: always read as such, never as coverage.
  const bool windows = t && t->id == facade_.id;
  if (windows) flags |= kWindows;
  GlProgram* p = useLit(flags);
  if (!p) return;
  p->set("uMainColor", m->mainColor);
  p->set("uEmission", vec3(m->getColor("_EmissionColor", vec4(0.f))));
  if (windows) {
    p->set("uWindowLevel", m->getFloat("_WindowLights", 0.f));
    p->set("uWindowColor", vec3(m->getColor("_WindowColor", vec4(1.f, 0.8f, 0.5f, 1.f))));
  }
  p->set("uLit", lit ? 1 : 0);
  p->set("uModel", model);
  p->set("uNormalMat", normalMatrix(model));
  if (t) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t->id);
  }
  if (twoSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  drawRanges(g, first, count);
  ++stats_.drawCalls;
  size_t triangles = 0;
  for (int i = 0; i < count; ++i) triangles += static_cast<size_t>(rangeCounts_[static_cast<size_t>(first + i)]) / 3;
  stats_.triangles += triangles;
  if (flags & kShadow) {
    ++stats_.shadowedDraws;
    stats_.shadowedTriangles += triangles;
  }
}

void SceneRenderer::drawCamera(engine::Engine& e, const engine::Camera& cam, const Viewport& vp, const Environment& env,
                               bool shadows, const std::string& into) {
  if (vp.w <= 0 || vp.h <= 0) return;
  ++stats_.cameras;
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  const glm::mat4 view = cam.viewMatrix();
  const glm::mat4 viewProj = cam.projectionMatrix() * view;
  glDepthMask(GL_TRUE);
  // The sky is drawn after the opaque geometry, on the far plane, so only the pixels
  // that show it pay for it.
  const bool sky = cam.clear == engine::CameraClear::Skybox && env.skybox;
  switch (cam.clear) {
    case engine::CameraClear::Skybox:
      if (sky) {
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      }
      [[fallthrough]];
    case engine::CameraClear::SolidColor:
      glClearColor(cam.clearColor.x, cam.clearColor.y, cam.clearColor.z, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case engine::CameraClear::Nothing: break;
  }

  const vec3 camPos = cam.transform().position();
  camera_ = CameraState{viewProj, camPos, cam.transform().forward(), &env, cam.colourGrading, shadows, into};
  ++cameraStamp_;
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  const Frustum frustum(viewProj);
  const float reach = drawDistance(cam, env.quality);
  // The lists are kept between frames: drawing allocates nothing once they have grown.
  std::vector<Placed>& opaque = lists_.opaque;
  std::vector<Placed>& blended = lists_.blended;
  std::vector<Placed>& cabin = lists_.cabin;
  std::vector<Placed>& cabinBlended = lists_.cabinBlended;
  for (auto* l : {&opaque, &blended, &cabin, &cabinBlended}) l->clear();
  rangeCounts_.clear();
  rangeOffsets_.clear();
  auto draw = [&](const Placed& p) { drawMesh(*p.r, *p.g, p.model, p.shadowed, p.first, p.count); };
  auto* world = e.system<engine::RenderWorld>();
  for (const auto& ref : world->renderers()) {
    engine::MeshRenderer* r = ref.get();
    if (!r || r->detail > env.quality.detail || !r->drawable()) continue;
    bool inside = false;
    if (r->cabin || r->shell) {
      const engine::SceneObject* top = &r->object();
      while (top->parent()) top = top->parent();
      inside = glm::length(top->transform().position() - camPos) < engine::MeshRenderer::kInsideReach;
      if ((r->cabin && !inside) || (r->shell && inside)) continue;
    }
    const glm::mat4 model = r->transform().localToWorld();
    const GpuMesh* g = meshes_.get(r->meshFor(glm::length(vec3(model[3]) - camPos)));
    if (!g) continue;
    const vec3 c = vec3(model * vec4(g->center, 1.f));
    const float scale = maxScale(model);
    const float radius = g->radius * scale;
    const float distance = glm::length(c - camPos);
    // Out of reach goes by the whole mesh (the land keeps its far edge where it was);
    // parts of a wide one go by the view alone.
    auto sees = [&](const vec3& at, float rad) { return frustum.sees(at, rad); };
    if (!sees(c, radius) || distance - radius > reach) {
      ++stats_.culled;
      continue;
    }
    const bool shadowed = shadows && r->receiveShadows && inOrthoBox(env.shadowMat, c, radius);
    const engine::Material* m = r->material.get();
    const bool transparent =
        m && (m->mainColor.w < 0.999f || findNoCase(m->shader, "transparent") != std::string_view::npos);
    // Opaque ones near to far by their centre, so the early depth test skips most hidden
    // pixels (the wide ground, whose centre is far, comes after what stands on it);
    // blended ones back to front. The cabin has a depth range of its own in front of
    // the world's (see kCabinDepth).
    std::vector<Placed>& list =
        r->cabin && into.empty() ? (transparent ? cabinBlended : cabin) : (transparent ? blended : opaque);
    auto place = [&](bool inShadowBox, auto&& keep) {
      const int first = static_cast<int>(rangeCounts_.size());
      const int count = placeRanges(*g, model, scale, keep);
      if (count > 0) list.push_back({r, g, model, distance, inShadowBox, first, count});
      return count;
    };
    int count = 0;
    if (shadowed && !g->chunks.empty()) {
      // A wide mesh (the land, a road piece's scenery) reaches out of the shadow map's box
      // to the horizon: only its chunks in the box pay for the shadow lookup.
      auto inBox = [&](const vec3& at, float rad) { return inOrthoBox(env.shadowMat, at, rad); };
      count += place(true, [&](const vec3& at, float rad) { return !sees(at, rad) ? 0 : inBox(at, rad) ? 1 : 2; });
      count += place(false, [&](const vec3& at, float rad) { return !sees(at, rad) || inBox(at, rad) ? 2 : 1; });
    } else {
      count = place(shadowed, sees);
    }
    if (count == 0) ++stats_.culled;
  }
  auto nearFirst = [](const Placed& a, const Placed& b) { return a.distance < b.distance; };
  // The cabin's opaque parts first, nearest the camera in depth whatever their place in
  // the world: nothing outside can show through them, and the world's pixels they
  // cover fail the depth test instead of being shaded and painted over.
  const bool cabinDepth = !cabin.empty() || !cabinBlended.empty();
  if (cabinDepth) {
    glDepthRange(0.0, kCabinDepth);
    std::sort(cabin.begin(), cabin.end(), nearFirst);
    for (const Placed& p : cabin) draw(p);
    stats_.cabinParts += static_cast<int>(cabin.size());
    glDepthRange(kCabinDepth, 1.0);
  }
  std::sort(opaque.begin(), opaque.end(), nearFirst);
  for (const Placed& p : opaque) draw(p);
  if (sky) {
    drawSky(cam, viewProj, env);
    current_ = nullptr;
  }
  std::sort(blended.begin(), blended.end(), [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  for (const Placed& p : blended) draw(p);

  // World texts: lit by nothing, fogged like the sign they stand on, drawn just in
  // front of it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  GlProgram* text = useLit(cameraFlags() | kText);
  if (text) {
    text->set("uLit", 0);
    text->set("uEmission", vec3(0.f));
  }
  glBindVertexArray(quadVao_);
  for (const auto& ref : world->texts()) {
    engine::Text3D* t = ref.get();
    if (!text || !t || !t->activeAndEnabled() || t->text.empty()) continue;
    const int px = t->fontSize > 0 ? t->fontSize : kDefaultTextSize;
    // Rasterised big enough to stay sharp up close, whatever the nominal size.
    const int k = std::max(1, static_cast<int>(std::ceil(48.f / static_cast<float>(px))));
    TextStyle style;
    style.pixelSize = px * k;
    style.align = t->alignment == engine::TextAlignment::Center  ? TextHAlign::Center
                  : t->alignment == engine::TextAlignment::Right ? TextHAlign::Right
                                                                 : TextHAlign::Left;
    style.lineSpacing = t->lineSpacing;
    const GlTexture* tex = textures_.text(t->text, style);
    if (!tex) continue;
    const float unit = t->characterSize / kTextPixelsPerUnit / static_cast<float>(k);
    const float bw = static_cast<float>(tex->width) * unit, bh = static_cast<float>(tex->height) * unit;
    const engine::vec2 pivot = engine::anchorPivot(t->anchor);
    glm::mat4 model = t->transform().localToWorld();
    const vec3 c = vec3(model * vec4((0.5f - pivot.x) * bw, (0.5f - pivot.y) * bh, 0.f, 1.f));
    if (!frustum.sees(c, 0.5f * std::hypot(bw, bh) * maxScale(model)) || glm::length(c - camPos) > reach) {
      ++stats_.culled;
      continue;
    }
    model = glm::translate(model, vec3(-pivot.x * bw, -pivot.y * bh, 0.f));
    model = glm::scale(model, vec3(bw, bh, 1.f));
    text->set("uModel", model);
    text->set("uNormalMat", glm::mat3(1.f));
    text->set("uMainColor", t->color);
    glBindTexture(GL_TEXTURE_2D, tex->id);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (cabinDepth) {
    // Its glass and other blended parts over everything, near to far as before.
    std::sort(cabinBlended.begin(), cabinBlended.end(), nearFirst);
    glDepthRange(0.0, kCabinDepth);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Placed& p : cabinBlended) draw(p);
    stats_.cabinParts += static_cast<int>(cabinBlended.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDepthRange(0.0, 1.0);
  }
  glBindVertexArray(0);
}

}  // namespace platform
