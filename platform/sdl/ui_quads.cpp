#include "platform/sdl/ui_quads.h"

#include "engine/log/log.h"

namespace platform {

using engine::vec2;

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
uniform vec2 uScreen;
out vec2 vLocal;
void main() {
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Put after "#define SHAPE n" and "#define TEX_MODE m" (UiPaint's numbers).
constexpr const char* kFragment = R"(
in vec2 vLocal;         // 0..1 across the shape; also the texture coordinate
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec2 uSizePx;   // the shape in pixels
uniform float uRadius;  // corner radius in pixels; < 0 picks one from the size
uniform float uBlur;    // shadow fade in pixels
out vec4 fragColor;
float roundedDistance(vec2 px, vec2 size, float r) {
  vec2 q = abs(px - size * 0.5) - (size * 0.5 - vec2(r));
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = uColor;
#if TEX_MODE == 1
  c *= texture(uTex, vLocal);
#elif TEX_MODE == 2
  c.a *= texture(uTex, vLocal).a;  // coverage only (text)
#endif
#if SHAPE == 1 || SHAPE == 2
  float aa = 1.5 / max(min(uSizePx.x, uSizePx.y), 1.0);
  float d = length(vLocal * 2.0 - 1.0);
  float a = 1.0 - smoothstep(1.0 - 2.0 * aa, 1.0, d);
#if SHAPE == 2
  a *= smoothstep(0.68 - 2.0 * aa, 0.68, d);
#endif
  c.a *= a;
#elif SHAPE == 3
  float r = uRadius >= 0.0 ? uRadius : min(min(uSizePx.x, uSizePx.y) * 0.25, 16.0);
  r = min(r, min(uSizePx.x, uSizePx.y) * 0.5);
  c.a *= 1.0 - smoothstep(-1.0, 0.5, roundedDistance(vLocal * uSizePx, uSizePx, r));
#elif SHAPE == 4
  // The quad reaches uBlur past the shape that casts it; the shadow fades over that band.
  vec2 inner = max(uSizePx - vec2(2.0 * uBlur), vec2(1.0));
  float r = min(max(uRadius, 0.0), min(inner.x, inner.y) * 0.5);
  float d = roundedDistance(vLocal * uSizePx - vec2(uBlur), inner, r);
  float t = clamp((d + uBlur * 0.35) / (uBlur * 1.35), 0.0, 1.0);
  c.a *= (1.0 - t) * (1.0 - t);
#endif
  fragColor = c;
}
)";

constexpr size_t kStartCapacity = 1024;

}  // namespace

UiQuads::~UiQuads() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

GlProgram* UiQuads::program(UiPaint::Shape shape, UiPaint::Tex tex) {
  const size_t i = static_cast<size_t>(shape) * kTexModes + static_cast<size_t>(tex);
  if (i >= programs_.size() || failed_[i]) return nullptr;
  auto& slot = programs_[i];
  if (!slot) {
    const std::string head = "#version 330 core\n#define SHAPE " + std::to_string(static_cast<int>(shape)) +
                             "\n#define TEX_MODE " + std::to_string(static_cast<int>(tex)) + "\n";
    const std::string fs = head + kFragment;
    auto p = std::make_unique<GlProgram>();
    std::string error;
    if (!p->build(kVertex, fs.c_str(), name_ + " " + std::to_string(i), &error)) {
      engine::Log::error("renderer: " + error);
      failed_[i] = true;
      return nullptr;
    }
    p->use();
    p->set("uTex", 0);
    current_ = p.get();
    slot = std::move(p);
  }
  return slot.get();
}

bool UiQuads::init(const std::string& name, std::string* error, bool buildNow) {
  name_ = name;
  // The plain one now, so a driver that cannot build it fails at start; the others when
  // first drawn.
  if (buildNow) {
    const std::string fs = std::string("#version 330 core\n#define SHAPE 0\n#define TEX_MODE 0\n") + kFragment;
    auto p = std::make_unique<GlProgram>();
    if (!p->build(kVertex, fs.c_str(), name, error)) return false;
    p->use();
    p->set("uTex", 0);
    programs_[0] = std::move(p);
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  capacity_ = kStartCapacity;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, local)));
  glBindVertexArray(0);
  return true;
}

void UiQuads::begin(int w, int h, vec2 screen) {
  drawCalls_ = 0;
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screen_ = screen;
  current_ = nullptr;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glActiveTexture(GL_TEXTURE0);
}

void UiQuads::end() {
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void UiQuads::draw(const UiVertex* v, size_t n, const UiPaint& paint) {
  if (n == 0) return;
  GlProgram* p = program(paint.shape, paint.texMode);
  if (!p) return;
  if (p != current_) {
    p->use();
    current_ = p;
  }
  p->set("uScreen", screen_);
  p->set("uColor", paint.color);
  p->set("uSizePx", paint.sizePx);
  p->set("uRadius", paint.radius);
  p->set("uBlur", paint.blur);
  if (paint.texMode != UiPaint::Tex::None) glBindTexture(GL_TEXTURE_2D, paint.tex);
  const auto bytes = static_cast<GLsizeiptr>(n * sizeof(UiVertex));
  if (n > capacity_) {
    capacity_ = n;
    glBufferData(GL_ARRAY_BUFFER, bytes, v, GL_DYNAMIC_DRAW);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v);
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
  ++drawCalls_;
}

void UiQuads::rect(vec2 lo, vec2 hi, const UiPaint& paint) {
  const UiVertex a{lo, {0.f, 0.f}}, b{{lo.x, hi.y}, {0.f, 1.f}}, c{hi, {1.f, 1.f}}, d{{hi.x, lo.y}, {1.f, 0.f}};
  const UiVertex v[6] = {a, b, c, a, c, d};
  UiPaint p = paint;
  p.sizePx = hi - lo;
  draw(v, 6, p);
}

}  // namespace platform
