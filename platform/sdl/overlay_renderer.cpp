/*
 * Turns the engine's current overlays into flat quads and text quads. Each frame render() fetches
 * the list, opens one quad batch, hands full-screen overlays to fullScreen() and banners to
 * banner(), then closes the batch. Both lay out from the top down with y growing upward: box()
 * adds the backgrounds, text() adds a line and returns its height, and the caller lowers its `top`
 * by that. Backgrounds go in before what lies on them, and init() has to come before the first
 * render().
 */
#include "platform/sdl/overlay_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/overlay/overlay_list.h"

namespace platform {

using engine::vec2;
using engine::vec4;

namespace {
constexpr UiPaint::Shape kRect = UiPaint::Shape::Rect, kDisc = UiPaint::Shape::Disc, kRounded = UiPaint::Shape::Rounded;
}  // namespace

// The cache is held by reference, so it must outlive this renderer.
OverlayRenderer::OverlayRenderer(TextureCache& textures) : textures_(textures) {}

// Most screens show no ad: the program waits for the first one.
bool OverlayRenderer::init(std::string* error) { return quads_.init("overlay", error, false); }

void OverlayRenderer::render(engine::Engine& e, int w, int h) {
  auto* list = engine::OverlayList::find(e);
  if (!list) return;
  const std::vector<engine::Overlay> all = list->current();
  bool any = false;
  // In-house windows alone do not open a batch, so such a frame costs no quad work here.
  for (const auto& o : all) any = any || o.kind != engine::OverlayKind::Window;
  if (!any) return;
  quads_.begin(w, h, vec2(static_cast<float>(e.device().width()), static_cast<float>(e.device().height())));
  for (const auto& o : all) {
    if (o.kind == engine::OverlayKind::FullScreen)
      fullScreen(o);
    else if (o.kind == engine::OverlayKind::Banner)
      banner(o);
  }
  quads_.end();
}

void OverlayRenderer::box(vec2 lo, vec2 hi, vec4 color, UiPaint::Shape shape) {
  quads_.rect(lo, hi, {.color = color, .shape = shape});
}

// Returns the height drawn, wrapped rows included, or 0 when nothing was, so a skipped line moves
// the caller down by its own gap alone.
float OverlayRenderer::text(const std::string& s, vec2 at, float top, int pixelSize, bool bold, vec4 color, int align,
                            int wrapWidth) {
  if (s.empty() || pixelSize < 2) return 0.f;
  TextStyle style;
  style.pixelSize = pixelSize;
  style.bold = bold;
  style.align = align == 1 ? TextHAlign::Center : TextHAlign::Left;
  style.wrapWidth = wrapWidth;
  const GlTexture* tex = textures_.text(s, style);
  if (!tex) return 0.f;
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  // Whole pixels keep the glyphs sharp: centred on 100, a texture 33 wide starts at 83.5, rounded
  // to 84.
  const float x = std::round(align == 1 ? at.x - tw * 0.5f : at.x);
  const float y = std::round(top - th);
  quads_.rect(vec2(x, y), vec2(x + tw, y + th), {.color = color, .texMode = UiPaint::Tex::Alpha, .tex = tex->id});
  return th;
}

void OverlayRenderer::fullScreen(const engine::Overlay& o) {
  const vec2 lo(static_cast<float>(o.rect.x), static_cast<float>(o.rect.y));
  const vec2 size(static_cast<float>(o.rect.width), static_cast<float>(o.rect.height));
  box(lo, lo + size, vec4(0.02f, 0.03f, 0.05f, 0.96f), kRect);
  // The card: most of the screen, centred.
  const vec2 cardSize = size * vec2(0.7f, 0.64f);
  // A 1000 x 500 overlay gets a 700 x 320 card at (150, 90) from its corner.
  const vec2 cardLo = lo + (size - cardSize) * 0.5f;
  box(cardLo - vec2(4.f), cardLo + cardSize + vec2(4.f), vec4(1.f, 0.8f, 0.15f, 1.f), kRounded);
  box(cardLo, cardLo + cardSize, vec4(0.1f, 0.12f, 0.17f, 1.f), kRounded);
  // Text scales with the height: 720 gives a unit of 20 and a 52 pixel title. Below 360 the unit
  // stays at 10 to remain readable.
  const float unit = std::max(10.f, size.y / 36.f);
  const float cx = cardLo.x + cardSize.x * 0.5f;
  float top = cardLo.y + cardSize.y - unit * 1.4f;
  top -=
      text(o.title, {cx, 0.f}, top, static_cast<int>(unit * 2.6f), true, vec4(1.f, 0.82f, 0.2f, 1.f), 1) + unit * 0.8f;
  const int wrap = static_cast<int>(cardSize.x * 0.9f);
  for (size_t i = 0; i < o.lines.size(); ++i) {
    const vec4 colour = i == 0 ? vec4(0.85f, 0.88f, 0.95f, 1.f) : vec4(1.f);
    top -= text(o.lines[i], {cx, 0.f}, top, static_cast<int>(unit * (i == 0 ? 1.1f : 1.35f)), i != 0, colour, 1, wrap) +
           unit * 0.5f;
  }
  if (!o.countdown.empty()) {
    top -= unit * 0.6f;
    text(o.countdown, {cx, 0.f}, top, static_cast<int>(unit * 1.8f), true, vec4(0.4f, 0.9f, 0.45f, 1.f), 1);
  }
  if (o.closable) {
    const vec2 clo(static_cast<float>(o.closeRect.x), static_cast<float>(o.closeRect.y));
    const vec2 csz(static_cast<float>(o.closeRect.width), static_cast<float>(o.closeRect.height));
    box(clo, clo + csz, vec4(0.85f, 0.15f, 0.12f, 1.f), kDisc);
    const int px = static_cast<int>(csz.y * 0.6f);
    // `top` is the text's upper edge, so it starts above the disc's middle: a 50 pixel disc gives
    // px 30 and a top 18 above it.
    text("X", {clo.x + csz.x * 0.5f, 0.f}, clo.y + csz.y * 0.5f + static_cast<float>(px) * 0.6f, px, true, vec4(1.f),
         1);
    text("close", {clo.x + csz.x * 0.5f, 0.f}, clo.y - 2.f, static_cast<int>(unit * 0.9f), false,
         vec4(0.9f, 0.9f, 0.9f, 1.f), 1);
  }
}

void OverlayRenderer::banner(const engine::Overlay& o) {
  const vec2 lo(static_cast<float>(o.rect.x), static_cast<float>(o.rect.y));
  const vec2 size(static_cast<float>(o.rect.width), static_cast<float>(o.rect.height));
  if (size.x <= 0.f || size.y <= 0.f) return;
  box(lo, lo + size, vec4(0.12f, 0.1f, 0.02f, 1.f), kRect);
  // Inset by 2 pixels, so the darker box beneath shows as a border.
  box(lo + vec2(2.f), lo + size - vec2(2.f), vec4(1.f, 0.85f, 0.2f, 1.f), kRect);
  const float cx = lo.x + size.x * 0.5f;
  const int lines = 1 + static_cast<int>(o.lines.size());
  // One share more than there are lines leaves a margin: 60 pixels with a title and one line give
  // 20 each. The first top is then 22 above the middle.
  const float line = std::min(size.y / static_cast<float>(lines + 1), 22.f);
  float top = lo.y + size.y * 0.5f + line * static_cast<float>(lines) * 0.55f;
  const int wrap = static_cast<int>(size.x * 0.95f);
  top -= text(o.title, {cx, 0.f}, top, static_cast<int>(line), true, vec4(0.1f, 0.08f, 0.02f, 1.f), 1, wrap);
  for (const auto& l : o.lines)
    top -= text(l, {cx, 0.f}, top, static_cast<int>(line * 0.85f), false, vec4(0.15f, 0.12f, 0.05f, 1.f), 1, wrap);
}

}  // namespace platform
