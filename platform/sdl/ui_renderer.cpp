/*
 * Turns the engine's UI draw list into screen-space triangles handed to quads_. After init() has
 * set up quads_, render() opens a pass, sets the mask clip for each element and dispatches on its
 * type. The draw functions find a texture or a fallback shape, work out a rect in the layout's
 * local units and mostly go through quad(), which maps the corners to the screen. Shadows with a
 * hole and radial fills build their own triangle lists instead. These paths share buf_ as scratch
 * space, so its contents matter only until the draw call that follows.
 */
#include "platform/sdl/ui_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_scroll.h"

namespace platform {

using engine::vec2;
using engine::vec4;

// Matches substrings in a fixed order, so the first group that hits wins: "button_circle" comes
// out as a disc because the disc words are tested before "button". An empty name matches nothing
// and gives the plain rect.
SpriteShape shapeForSprite(const std::string& name) {
  std::string n = name;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // outside ASCII can be where char is signed.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  if (has("ring") || has("wheel")) return SpriteShape::Ring;
  if (has("circle") || has("disc") || has("dot") || has("knob") || has("ball")) return SpriteShape::Disc;
  if (has("button") || has("panel") || has("rounded")) return SpriteShape::Rounded;
  return SpriteShape::Rect;
}

UiRenderer::UiRenderer(TextureCache& textures) : textures_(textures) {}

bool UiRenderer::init(std::string* error) { return quads_.init("ui", error); }

void UiRenderer::render(engine::Engine& e, int w, int h) {
  // Reset before the early return, so a frame without UI reports zero draw calls and not the count
  // of the frame before.
  quads_.resetDrawCalls();
  const std::vector<engine::UiGraphic*> list = engine::uiDrawList(e);
  if (list.empty()) return;
  quads_.begin(w, h, vec2(static_cast<float>(e.device().width()), static_cast<float>(e.device().height())));
  // Masks clip in screen pixels (origin bottom-left, like the GL window); the framebuffer
  // may be larger than the screen the UI lays out on.
  const float sx = static_cast<float>(w) / static_cast<float>(std::max(1, e.device().width()));
  const float sy = static_cast<float>(h) / static_cast<float>(std::max(1, e.device().height()));
  for (engine::UiGraphic* g : list) {
    // The clip is set anew for every graphic, with nullptr when no mask applies, so one element's
    // mask does not carry over to the next in the list.
    if (const auto clip = engine::uiClipRect(g->object())) {
      // Rounded outwards so that partly covered edge pixels stay visible. With sx = 2, a mask from
      // x = 10.3 to 50.2 spans 20.6 to 100.4 and becomes x0 = 20, x1 = 101, a width of 81.
      const int x0 = static_cast<int>(std::floor(clip->min.x * sx)),
                y0 = static_cast<int>(std::floor(clip->min.y * sy));
      const int x1 = static_cast<int>(std::ceil(clip->max.x * sx)), y1 = static_cast<int>(std::ceil(clip->max.y * sy));
      // Masks that do not overlap can give max below min; the clamp turns that into an empty clip
      // instead of a negative size.
      const UiClip rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      quads_.clip(&rect);
    } else {
      quads_.clip(nullptr);
    }
    // A graphic that is none of these three types is passed over without drawing.
    if (auto* t = dynamic_cast<engine::UiText*>(g))
      drawText(*t);
    else if (auto* r = dynamic_cast<engine::UiRawImage*>(g))
      drawRaw(*r);
    else if (auto* i = dynamic_cast<engine::UiImage*>(g))
      drawImage(*i);
  }
  quads_.end();
}

// Texture coordinates are measured against the whole rect, not the drawn part, so a half-filled
// bar shows half of its picture rather than a squeezed one. The size in pixels is likewise that of
// the whole rect.
void UiRenderer::quad(const engine::UiLayout& l, vec2 rectLo, vec2 rectHi, vec2 lo, vec2 hi, UiPaint paint) {
  const vec2 span = rectHi - rectLo;
  // Guards the division by span below. A negative span passes, which is why the pixel size takes
  // absolute values.
  if (span.x == 0.f || span.y == 0.f) return;
  auto vert = [&](vec2 p) { return UiVertex{l.toScreen(p), (p - rectLo) / span}; };
  const UiVertex a = vert(lo), b = vert({lo.x, hi.y}), c = vert(hi), d = vert({hi.x, lo.y});
  buf_ = {a, b, c, a, c, d};
  paint.sizePx = vec2(glm::length(l.axisX) * std::fabs(span.x), glm::length(l.axisY) * std::fabs(span.y));
  quads_.draw(buf_.data(), buf_.size(), paint);
}

void UiRenderer::shadow(const engine::UiImage& img, const engine::UiLayout& l, vec2 lo, vec2 hi, bool opaque) {
  // Cast down and a little to the right, as from a light above the screen's top left.
  const float reach = img.shadow;
  const vec2 offset(reach * 0.25f, -reach * 0.45f);
  // The rect grows by reach on every side after the shift. With reach = 20 the offset is (5, -9),
  // so the shadow extends 15 units past the panel on the left, 25 on the right, 29 below and 11
  // above.
  const vec2 slo = lo + offset - vec2(reach), shi = hi + offset + vec2(reach);
  const float unit = glm::length(l.axisY);
  const UiPaint paint{.color = vec4(0.f, 0.f, 0.f, 0.5f * img.drawColor().w),
                      .shape = UiPaint::Shape::Shadow,
                      .radius = img.cornerRadius * unit,
                      .blur = reach * unit};
  // Under an opaque panel the middle of its shadow is never seen: only the band around
  // it is drawn, the panel's rect less its corners and smooth edge (at most 16 pixels
  // of automatic rounding, two of edge).
  const float ux = glm::length(l.axisX);
  const float edgePx = (img.cornerRadius > 0.f ? img.cornerRadius * unit : 16.f) + 2.f;
  // Converts the edge from pixels to local units per axis: without a corner radius edgePx is 18,
  // which at 2 pixels per unit is an inset of 9. The tiny floor avoids dividing by zero on a
  // collapsed axis.
  const vec2 inset = edgePx / vec2(std::max(ux, 1e-6f), std::max(unit, 1e-6f));
  const vec2 clo = glm::max(lo + inset, slo), chi = glm::min(hi - inset, shi);
  // A panel that lets its shadow show through, or one too small to leave a hole after the inset,
  // gets the whole shadow as one quad.
  if (!opaque || clo.x >= chi.x || clo.y >= chi.y) {
    quad(l, slo, shi, slo, shi, paint);
    return;
  }
  const vec2 span = shi - slo;
  if (span.x == 0.f || span.y == 0.f) return;
  // Coordinates stay relative to the full shadow rect, so the four pieces continue one falloff
  // without seams.
  auto vert = [&](vec2 p) { return UiVertex{l.toScreen(p), (p - slo) / span}; };
  buf_.clear();
  auto piece = [&](vec2 a, vec2 b) {
    if (a.x >= b.x || a.y >= b.y) return;
    const UiVertex v0 = vert(a), v1 = vert({a.x, b.y}), v2 = vert(b), v3 = vert({b.x, a.y});
    buf_.insert(buf_.end(), {v0, v1, v2, v0, v2, v3});
  };
  // The pieces must not overlap, since the shadow is translucent and a doubled area would look
  // darker. The lower and upper strips take the full width, the side strips only the height
  // between them.
  piece(slo, {shi.x, clo.y});             // below the hole
  piece({slo.x, chi.y}, shi);             // above it
  piece({slo.x, clo.y}, {clo.x, chi.y});  // left of it
  piece({chi.x, clo.y}, {shi.x, chi.y});  // right of it
  UiPaint band = paint;
  band.sizePx = vec2(ux * std::fabs(span.x), unit * std::fabs(span.y));
  quads_.draw(buf_.data(), buf_.size(), band);
}

void UiRenderer::drawImage(const engine::UiImage& img) {
  const vec4 color = img.drawColor();
  if (color.w <= 0.f) return;
  const engine::UiLayout l = img.layout();
  vec2 lo = l.rectMin, hi = l.rectMax;
  const GlTexture* tex = nullptr;
  if (auto icon = engine::uiIconForSprite(img.sprite))
    tex = textures_.image(icon);
  else if (!img.sprite.empty())
    tex = textures_.named(img.sprite);
  // A texture is drawn on a plain rect; the shape guessed from the name is used only when no
  // texture was found.
  SpriteShape shape = tex ? SpriteShape::Rect : shapeForSprite(img.sprite);
  if (!tex && img.cornerRadius > 0.f) shape = SpriteShape::Rounded;
  const bool whole = img.fillMethod == engine::FillMethod::None || img.fillAmount() >= 1.f;
  // Discs and rings leave parts of their rect uncovered, and a partial fill or translucent colour
  // does too, so these keep the full shadow behind them.
  const bool opaque = color.w >= 1.f && whole && (shape == SpriteShape::Rect || shape == SpriteShape::Rounded);
  if (img.shadow > 0.f && !tex) shadow(img, l, lo, hi, opaque);
  if (tex && img.preserveAspect && tex->width > 0 && tex->height > 0) {
    // Fit the picture inside the rect, centred.
    const vec2 size = hi - lo;
    const float picture = static_cast<float>(tex->width) / static_cast<float>(tex->height);
    vec2 fit = size;
    // A rect wider than the picture limits the width, otherwise the height is limited. A square
    // picture in a 200 by 100 rect has 2 > 1, so it becomes 100 by 100 with 50 units free on
    // either side.
    if (size.x / size.y > picture)
      fit.x = size.y * picture;
    else
      fit.y = size.x / picture;
    lo = (lo + hi) * 0.5f - fit * 0.5f;
    hi = lo + fit;
  }
  // The cast carries the enum's number over, so the values of SpriteShape have to stay in step
  // with UiPaint::Shape.
  const UiPaint paint{.color = color,
                      .texMode = tex ? UiPaint::Tex::Rgba : UiPaint::Tex::None,
                      .tex = tex ? tex->id : 0,
                      .shape = static_cast<UiPaint::Shape>(shape),
                      .radius = img.cornerRadius > 0.f ? img.cornerRadius * glm::length(l.axisY) : -1.f};
  const float f = img.fillAmount();
  if (img.fillMethod == engine::FillMethod::None || f >= 1.f) {
    quad(l, lo, hi, lo, hi, paint);
    return;
  }
  if (f <= 0.f) return;
  if (img.fillMethod == engine::FillMethod::Horizontal) {
    quad(l, lo, hi, lo, {lo.x + (hi.x - lo.x) * f, hi.y}, paint);
  } else if (img.fillMethod == engine::FillMethod::Vertical) {
    quad(l, lo, hi, lo, {hi.x, lo.y + (hi.y - lo.y) * f}, paint);
  } else {
    // A fan from the centre, from straight down round through the left, clockwise.
    const float end = f * 2.f * std::numbers::pi_v<float>;
    std::vector<float> angles;
    for (int i = 0; i <= 64; ++i) angles.push_back(end * static_cast<float>(i) / 64.f);
    for (int c = 0; c < 4; ++c) {
      // The corners lie at 45, 135, 225 and 315 degrees of the unit square. At f = 0.5 the fan
      // ends at 180 degrees, so the first two are added to the 65 even steps.
      const float corner = (0.25f + 0.5f * static_cast<float>(c)) * std::numbers::pi_v<float>;
      if (corner < end) angles.push_back(corner);  // keep the rect's corners sharp
    }
    std::sort(angles.begin(), angles.end());
    const vec2 span = hi - lo;
    auto at = [&](vec2 local) { return UiVertex{l.toScreen(lo + local * span), local}; };
    buf_.clear();
    const UiVertex centre = at({0.5f, 0.5f});
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      vec2 p[2];
      for (int k = 0; k < 2; ++k) {
        const vec2 d(-std::sin(angles[i + k]), -std::cos(angles[i + k]));
        // Dividing by the larger component pushes the direction out to the edge of a square, then
        // maps it to 0..1. Angle 0 gives (0.5, 0), the middle of the bottom edge; 45 degrees gives
        // (0, 0), the bottom-left corner.
        p[k] = d / std::max(std::fabs(d.x), std::fabs(d.y)) * 0.5f + 0.5f;
      }
      buf_.push_back(centre);
      buf_.push_back(at(p[0]));
      buf_.push_back(at(p[1]));
    }
    UiPaint fan = paint;
    fan.sizePx = vec2(glm::length(l.axisX) * std::fabs(span.x), glm::length(l.axisY) * std::fabs(span.y));
    quads_.draw(buf_.data(), buf_.size(), fan);
  }
}

void UiRenderer::drawRaw(const engine::UiRawImage& img) {
  const vec4 color = img.drawColor();
  if (color.w <= 0.f) return;
  const engine::UiLayout l = img.layout();
  const GlTexture* tex = img.image ? textures_.image(img.image) : nullptr;
  if (!tex && !img.texture.empty()) tex = textures_.named(img.texture);
  quad(l, l.rectMin, l.rectMax, l.rectMin, l.rectMax,
       {.color = color, .texMode = tex ? UiPaint::Tex::Rgba : UiPaint::Tex::None, .tex = tex ? tex->id : 0});
}

void UiRenderer::drawText(const engine::UiText& text) {
  const vec4 color = text.drawColor();
  if (color.w <= 0.f || text.text.empty()) return;
  const engine::UiLayout l = text.layout();
  const float sx = glm::length(l.axisX), sy = glm::length(l.axisY);
  if (sx <= 0.f || sy <= 0.f) return;
  TextStyle style;
  // Text is rasterised at its final screen size: a font size of 20 on an axis of 1.5 pixels per
  // unit gives 30 pixels.
  style.pixelSize = static_cast<int>(std::lround(text.fontSize * sy));
  if (style.pixelSize < 2) return;
  style.bold = text.bold;
  // The alignment counts row by row from the top left, so the remainder by 3 is the column and the
  // quotient the row: 5 means right column, middle row.
  const int a = static_cast<int>(text.alignment);
  style.align = a % 3 == 0 ? TextHAlign::Left : a % 3 == 1 ? TextHAlign::Center : TextHAlign::Right;
  const vec2 rect = l.size();
  style.wrapWidth = rect.x > 0.f ? static_cast<int>(std::ceil(rect.x * sx)) : 0;
  const TextAtlas::Place* tex = textures_.atlasText(text.text, style);
  if (!tex) return;
  // The atlas measures in pixels, so its size is divided by the axis lengths to get back to local
  // units, where quad() works.
  const vec2 size(static_cast<float>(tex->width) / sx, static_cast<float>(tex->height) / sy);
  vec2 lo;
  lo.x = a % 3 == 0 ? l.rectMin.x : a % 3 == 1 ? (l.rectMin.x + l.rectMax.x - size.x) * 0.5f : l.rectMax.x - size.x;
  lo.y = a / 3 == 0 ? l.rectMax.y - size.y : a / 3 == 1 ? (l.rectMin.y + l.rectMax.y - size.y) * 0.5f : l.rectMin.y;
  if (l.axisX.y == 0.f && l.axisY.x == 0.f) {
    // Unturned: land on whole pixels so the glyphs stay crisp.
    const vec2 s = l.toScreen(lo);
    // The pixel correction is divided by the signed axis, which also suits mirrored layouts. An x
    // of 10.4 pixels on an axis of 2 moves by -0.2 units to land on 10.
    lo += (glm::round(s) - s) / vec2(l.axisX.x, l.axisY.y);
  }
  const vec2 hi = lo + size;
  quad(l, lo, hi, lo, hi,
       {.color = color, .texMode = UiPaint::Tex::Alpha, .tex = tex->tex, .uvLo = tex->uvLo, .uvHi = tex->uvHi});
}

}  // namespace platform
