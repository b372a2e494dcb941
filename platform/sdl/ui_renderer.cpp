#include "platform/sdl/ui_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_scroll.h"
#include "platform/sdl/shaders.h"

namespace platform {

using engine::vec2;
using engine::vec4;

SpriteShape shapeForSprite(const std::string& name) {
  std::string n = name;
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  if (has("ring") || has("wheel")) return SpriteShape::Ring;
  if (has("circle") || has("disc") || has("dot") || has("knob") || has("ball")) return SpriteShape::Disc;
  if (has("button") || has("panel") || has("rounded")) return SpriteShape::Rounded;
  return SpriteShape::Rect;
}

UiRenderer::UiRenderer(TextureCache& textures) : textures_(textures) {}

UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(std::string* error) {
  if (!program_.build(shaders::kUiVertex, shaders::kUiFragment, "ui", error)) return false;
  program_.use();
  program_.set("uTex", 0);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 1024 * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  // The uv is the rect coordinate too: every texture covers its whole rect.
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, local)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, local)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::render(engine::Engine& e, int w, int h) {
  drawCalls_ = 0;
  const std::vector<engine::UiGraphic*> list = engine::uiDrawList(e);
  if (list.empty()) return;
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  program_.set("uScreen", vec2(static_cast<float>(e.device().width()), static_cast<float>(e.device().height())));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glActiveTexture(GL_TEXTURE0);
  // Masks clip in screen pixels (origin bottom-left, like the GL window); the framebuffer
  // may be larger than the screen the UI lays out on.
  const float sx = static_cast<float>(w) / static_cast<float>(std::max(1, e.device().width()));
  const float sy = static_cast<float>(h) / static_cast<float>(std::max(1, e.device().height()));
  bool clipping = false;
  for (engine::UiGraphic* g : list) {
    if (const auto clip = engine::uiClipRect(g->object())) {
      glEnable(GL_SCISSOR_TEST);
      clipping = true;
      const int x0 = static_cast<int>(std::floor(clip->min.x * sx)),
                y0 = static_cast<int>(std::floor(clip->min.y * sy));
      const int x1 = static_cast<int>(std::ceil(clip->max.x * sx)), y1 = static_cast<int>(std::ceil(clip->max.y * sy));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (clipping) {
      glDisable(GL_SCISSOR_TEST);
      clipping = false;
    }
    if (auto* t = dynamic_cast<engine::UiText*>(g))
      drawText(*t);
    else if (auto* r = dynamic_cast<engine::UiRawImage*>(g))
      drawRaw(*r);
    else if (auto* i = dynamic_cast<engine::UiImage*>(g))
      drawImage(*i);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void UiRenderer::submit(const Vertex* v, size_t n, vec4 color, int texMode, GLuint tex, SpriteShape shape,
                        vec2 sizePx) {
  if (n == 0) return;
  program_.set("uColor", color);
  program_.set("uTexMode", texMode);
  program_.set("uShape", static_cast<int>(shape));
  program_.set("uSizePx", sizePx);
  glBindTexture(GL_TEXTURE_2D, tex);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(n * sizeof(Vertex));
  if (bytes > 1024 * static_cast<GLsizeiptr>(sizeof(Vertex)))
    glBufferData(GL_ARRAY_BUFFER, bytes, v, GL_DYNAMIC_DRAW);
  else
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
  ++drawCalls_;
}

void UiRenderer::quad(const engine::UiLayout& l, vec2 rectLo, vec2 rectHi, vec2 lo, vec2 hi, vec4 color, int texMode,
                      GLuint tex, SpriteShape shape) {
  const vec2 span = rectHi - rectLo;
  if (span.x == 0.f || span.y == 0.f) return;
  auto vert = [&](vec2 p) { return Vertex{l.toScreen(p), (p - rectLo) / span}; };
  const Vertex a = vert(lo), b = vert({lo.x, hi.y}), c = vert(hi), d = vert({hi.x, lo.y});
  buf_ = {a, b, c, a, c, d};
  const vec2 sizePx(glm::length(l.axisX) * std::fabs(span.x), glm::length(l.axisY) * std::fabs(span.y));
  submit(buf_.data(), buf_.size(), color, texMode, tex, shape, sizePx);
}

void UiRenderer::drawImage(const engine::UiImage& img) {
  const vec4 color = img.drawColor();
  if (color.w <= 0.f) return;
  const engine::UiLayout l = img.layout();
  vec2 lo = l.rectMin, hi = l.rectMax;
  const GlTexture* tex = img.sprite.empty() ? nullptr : textures_.named(img.sprite);
  const SpriteShape shape = tex ? SpriteShape::Rect : shapeForSprite(img.sprite);
  if (tex && img.preserveAspect && tex->width > 0 && tex->height > 0) {
    // Fit the picture inside the rect, centred.
    const vec2 size = hi - lo;
    const float picture = static_cast<float>(tex->width) / static_cast<float>(tex->height);
    vec2 fit = size;
    if (size.x / size.y > picture)
      fit.x = size.y * picture;
    else
      fit.y = size.x / picture;
    lo = (lo + hi) * 0.5f - fit * 0.5f;
    hi = lo + fit;
  }
  const int texMode = tex ? 1 : 0;
  const GLuint id = tex ? tex->id : 0;
  const float f = img.fillAmount();
  if (img.fillMethod == engine::FillMethod::None || f >= 1.f) {
    quad(l, lo, hi, lo, hi, color, texMode, id, shape);
    return;
  }
  if (f <= 0.f) return;
  if (img.fillMethod == engine::FillMethod::Horizontal) {
    quad(l, lo, hi, lo, {lo.x + (hi.x - lo.x) * f, hi.y}, color, texMode, id, shape);
  } else if (img.fillMethod == engine::FillMethod::Vertical) {
    quad(l, lo, hi, lo, {hi.x, lo.y + (hi.y - lo.y) * f}, color, texMode, id, shape);
  } else {
    // A fan from the centre, from straight down round through the left, clockwise.
    const float end = f * 2.f * std::numbers::pi_v<float>;
    std::vector<float> angles;
    for (int i = 0; i <= 64; ++i) angles.push_back(end * static_cast<float>(i) / 64.f);
    for (int c = 0; c < 4; ++c) {
      const float corner = (0.25f + 0.5f * static_cast<float>(c)) * std::numbers::pi_v<float>;
      if (corner < end) angles.push_back(corner);  // keep the rect's corners sharp
    }
    std::sort(angles.begin(), angles.end());
    const vec2 span = hi - lo;
    auto at = [&](vec2 local) { return Vertex{l.toScreen(lo + local * span), local}; };
    buf_.clear();
    const Vertex centre = at({0.5f, 0.5f});
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      vec2 p[2];
      for (int k = 0; k < 2; ++k) {
        const vec2 d(-std::sin(angles[i + k]), -std::cos(angles[i + k]));
        p[k] = d / std::max(std::fabs(d.x), std::fabs(d.y)) * 0.5f + 0.5f;
      }
      buf_.push_back(centre);
      buf_.push_back(at(p[0]));
      buf_.push_back(at(p[1]));
    }
    const vec2 sizePx(glm::length(l.axisX) * std::fabs(span.x), glm::length(l.axisY) * std::fabs(span.y));
    submit(buf_.data(), buf_.size(), color, texMode, id, shape, sizePx);
  }
}

void UiRenderer::drawRaw(const engine::UiRawImage& img) {
  const vec4 color = img.drawColor();
  if (color.w <= 0.f) return;
  const engine::UiLayout l = img.layout();
  const GlTexture* tex = img.image ? textures_.image(img.image) : nullptr;
  if (!tex && !img.texture.empty()) tex = textures_.named(img.texture);
  quad(l, l.rectMin, l.rectMax, l.rectMin, l.rectMax, color, tex ? 1 : 0, tex ? tex->id : 0, SpriteShape::Rect);
}

void UiRenderer::drawText(const engine::UiText& text) {
  const vec4 color = text.drawColor();
  if (color.w <= 0.f || text.text.empty()) return;
  const engine::UiLayout l = text.layout();
  const float sx = glm::length(l.axisX), sy = glm::length(l.axisY);
  if (sx <= 0.f || sy <= 0.f) return;
  TextStyle style;
  style.pixelSize = static_cast<int>(std::lround(text.fontSize * sy));
  if (style.pixelSize < 2) return;
  style.bold = text.bold;
  const int a = static_cast<int>(text.alignment);
  style.align = a % 3 == 0 ? TextHAlign::Left : a % 3 == 1 ? TextHAlign::Center : TextHAlign::Right;
  const vec2 rect = l.size();
  style.wrapWidth = rect.x > 0.f ? static_cast<int>(std::ceil(rect.x * sx)) : 0;
  const GlTexture* tex = textures_.text(text.text, style);
  if (!tex) return;
  const vec2 size(static_cast<float>(tex->width) / sx, static_cast<float>(tex->height) / sy);
  vec2 lo;
  lo.x = a % 3 == 0 ? l.rectMin.x : a % 3 == 1 ? (l.rectMin.x + l.rectMax.x - size.x) * 0.5f : l.rectMax.x - size.x;
  lo.y = a / 3 == 0 ? l.rectMax.y - size.y : a / 3 == 1 ? (l.rectMin.y + l.rectMax.y - size.y) * 0.5f : l.rectMin.y;
  if (l.axisX.y == 0.f && l.axisY.x == 0.f) {
    // Unturned: land on whole pixels so the glyphs stay crisp.
    const vec2 s = l.toScreen(lo);
    lo += (glm::round(s) - s) / vec2(l.axisX.x, l.axisY.y);
  }
  const vec2 hi = lo + size;
  quad(l, lo, hi, lo, hi, color, 2, tex->id, SpriteShape::Rect);
}

}  // namespace platform
