/*
 * Gathers triangles and their paint as commands, regroups them so that commands of equal state
 * share a draw call, and uploads all vertices at once. draw() copies vertices and notes what they
 * need bound; end() runs flush(), which takes the order from batch(), lays the vertices out in
 * that order and draws run by run, with program() compiling shaders as they come up. init() has to
 * succeed first, then each frame goes begin(), draws, end(). Textures are kept by name alone, so
 * they must live until end().
 */
#include "platform/sdl/ui_quads.h"

#include <algorithm>
#include <optional>

#include "engine/log/log.h"

namespace platform {

using engine::vec2;

namespace {

// Maps screen pixels to clip space: on a screen of 800 x 600, (400, 150) becomes (0, -0.5). Colour
// and shape are flat because draw() gives all vertices of a command the same values. The locations
// must match the attribute calls in init().
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vShape;
void main() {
  vLocal = aLocal;
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Put after "#define SHAPE n" and "#define TEX_MODE m" (UiPaint's numbers).
constexpr const char* kFragment = R"(
in vec2 vLocal;        // 0..1 across the shape
in vec2 vUv;           // the texture coordinate
flat in vec4 vColor;
flat in vec4 vShape;   // the shape in pixels (xy), corner radius in pixels (z; < 0 picks
                       // one from the size), shadow fade in pixels (w)
uniform sampler2D uTex;
out vec4 fragColor;
#define uColor vColor
#define uSizePx vShape.xy
#define uRadius vShape.z
#define uBlur vShape.w
float roundedDistance(vec2 px, vec2 size, float r) {
  vec2 q = abs(px - size * 0.5) - (size * 0.5 - vec2(r));
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = uColor;
#if TEX_MODE == 1
  c *= texture(uTex, vUv);
#elif TEX_MODE == 2
  c.a *= texture(uTex, vUv).a;  // coverage only (text)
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

// Counted in vertices: room for 170 rects of six before the buffer has to grow.
constexpr size_t kStartCapacity = 1024;

}  // namespace

UiQuads::~UiQuads() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

GlProgram* UiQuads::program(UiPaint::Shape shape, UiPaint::Tex tex) {
  // Rounded with Alpha gives 3 * 3 + 2 = 11; flush() takes the number apart again with / and %.
  const size_t i = static_cast<size_t>(shape) * kTexModes + static_cast<size_t>(tex);
  // The range test comes first, as it guards the read of failed_. A program that failed once is
  // not compiled again.
  if (i >= programs_.size() || failed_[i]) return nullptr;
  auto& slot = programs_[i];
  if (!slot) {
    // GLSL wants #version ahead of everything but comments and blank space, so the head goes
    // before the shared body.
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
    // A uniform stays with its program, so the sampler is set once here; flush() binds textures on
    // unit 0 to match.
    p->set("uTex", 0);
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
    // Slot 0 is Rect with no texture, the index program() works out for that pair, so it will find
    // this one ready.
    programs_[0] = std::move(p);
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // Must be bound before the attribute calls: glVertexAttribPointer takes its buffer from this
  // binding and records it in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  capacity_ = kStartCapacity;
  // A null pointer reserves the storage without filling it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  auto attribute = [](GLuint i, GLint n, size_t offset) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, pos));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 2, offsetof(Vertex, uv));
  attribute(3, 4, offsetof(Vertex, color));
  attribute(4, 4, offsetof(Vertex, shape));
  glBindVertexArray(0);
  return true;
}

void UiQuads::begin(int w, int h, vec2 screen) {
  drawCalls_ = 0;
  glViewport(0, 0, w, h);
  screen_ = screen;
  // A clip left set in the last frame does not carry over into this one.
  clipped_ = false;
  vertices_.clear();
  commands_.clear();
}

void UiQuads::end() { flush(); }

// The rect is copied, so the caller's may go away after the call. With nullptr the old clip_ stays
// behind, but it is ignored while clipped_ is false.
void UiQuads::clip(const UiClip* rect) {
  clipped_ = rect != nullptr;
  if (rect) clip_ = *rect;
}

// n should be a multiple of three: commands of a run are joined end to end and drawn as
// GL_TRIANGLES, so a spare vertex would shift the triangles after it.
void UiQuads::draw(const UiVertex* v, size_t n, const UiPaint& paint) {
  if (n == 0) return;
  Command c;
  c.program = static_cast<int>(paint.shape) * kTexModes + static_cast<int>(paint.texMode);
  // A texture set on an untextured paint is dropped, since it would needlessly keep the command
  // from joining others.
  c.tex = paint.texMode == UiPaint::Tex::None ? 0 : paint.tex;
  c.clipped = clipped_;
  c.clip = clip_;
  c.first = vertices_.size();
  c.count = n;
  c.lo = c.hi = v[0].pos;
  // Local 0.5 with uvLo 0.25 and uvHi 0.75 samples at 0.5. A uvHi below uvLo gives a negative
  // span, which mirrors the texture.
  const vec2 uvSpan = paint.uvHi - paint.uvLo;
  const engine::vec4 shape(paint.sizePx, paint.radius, paint.blur);
  for (size_t i = 0; i < n; ++i) {
    c.lo = glm::min(c.lo, v[i].pos);
    c.hi = glm::max(c.hi, v[i].pos);
    vertices_.push_back(Vertex{v[i].pos, v[i].local, paint.uvLo + v[i].local * uvSpan, paint.color, shape});
  }
  commands_.push_back(c);
}

// Say A and C share a texture and B, drawn between them, has another. If C overlaps neither, the
// runs are {A, C}, {B}. If C overlaps B, the search puts it after B's run and the result is {A},
// {B}, {C}.
std::vector<std::vector<size_t>> UiQuads::batch(const std::vector<Command>& commands) {
  std::vector<std::vector<size_t>> runs;
  // Touching boxes count as overlapping: their smooth edges share pixels.
  auto overlap = [](const Command& a, const Command& b) {
    // The slack is one pixel: boxes ending at x = 10 and starting at x = 11 overlap, one starting
    // at 12 does not.
    return a.lo.x <= b.hi.x + 1.f && b.lo.x <= a.hi.x + 1.f && a.lo.y <= b.hi.y + 1.f && b.lo.y <= a.hi.y + 1.f;
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    // The last run holding something c overlaps: c is drawn after all of that run, at
    // its end or in a later run (one draw call paints its triangles in order).
    size_t from = 0;
    // Searched from the back, because being placed after the last run it hits also puts c after
    // any earlier one.
    for (size_t r = runs.size(); r-- > 0;) {
      const bool hit = std::any_of(runs[r].begin(), runs[r].end(), [&](size_t k) { return overlap(commands[k], c); });
      if (hit) {
        from = commands[runs[r].front()].sameState(c) ? r : r + 1;
        break;
      }
    }
    size_t join = runs.size();
    // Joining here can move c ahead of commands gathered before it, but only of ones in later
    // runs, and the search above found none of those touching it.
    for (size_t r = from; r < runs.size(); ++r)
      if (commands[runs[r].front()].sameState(c)) {
        join = r;
        break;
      }
    if (join == runs.size()) runs.emplace_back();
    runs[join].push_back(i);
  }
  return runs;
}

// Reads the gathered lists without emptying them; begin() does that. Runs are drawn in the order
// batch() returns, which carries the picture's layering now that depth testing is off.
void UiQuads::flush() {
  if (commands_.empty()) return;
  const std::vector<std::vector<size_t>> runs = batch(commands_);
  // The vertices in drawing order, sent in one go.
  ordered_.clear();
  std::vector<std::pair<size_t, size_t>> spans;  // each run's first vertex and count
  for (const auto& run : runs) {
    const size_t first = ordered_.size();
    for (size_t k : run) {
      const Command& c = commands_[k];
      ordered_.insert(ordered_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(c.first),
                      vertices_.begin() + static_cast<std::ptrdiff_t>(c.first + c.count));
    }
    spans.emplace_back(first, ordered_.size() - first);
  }
  glDisable(GL_DEPTH_TEST);
  // rect() winds its triangles clockwise, which GL treats as back faces by default, so culling
  // would remove them.
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5
  // = 1, where GL_SRC_ALPHA for both would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glActiveTexture(GL_TEXTURE0);
  const auto bytes = static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex));
  // Grows to just what this frame needs and never shrinks; smaller frames overwrite the start of
  // the buffer.
  if (ordered_.size() > capacity_) {
    capacity_ = ordered_.size();
    glBufferData(GL_ARRAY_BUFFER, bytes, ordered_.data(), GL_DYNAMIC_DRAW);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, ordered_.data());
  }
  // These mirror the GL state so that unchanged state is not set again. They start out matching
  // what was set above, with scissoring off.
  GlProgram* inUse = nullptr;
  GLuint boundTex = 0;
  bool scissor = false;
  // Empty at first, so the first clipped run sets its rect even if that equals a default UiClip.
  std::optional<UiClip> scissorRect;
  for (size_t r = 0; r < runs.size(); ++r) {
    // Any command could stand for its run, as batch() joins those with sameState() alone.
    const Command& c = commands_[runs[r].front()];
    GlProgram* p =
        program(static_cast<UiPaint::Shape>(c.program / kTexModes), static_cast<UiPaint::Tex>(c.program % kTexModes));
    // A program that cannot be built costs the picture its own runs; the others are still drawn.
    if (!p) continue;
    if (p != inUse) {
      p->use();
      // Each program holds its own uScreen, so it is set again at every switch.
      p->set("uScreen", screen_);
      inUse = p;
    }
    if (c.tex && c.tex != boundTex) {
      glBindTexture(GL_TEXTURE_2D, c.tex);
      boundTex = c.tex;
    }
    if (c.clipped != scissor) {
      if (c.clipped)
        glEnable(GL_SCISSOR_TEST);
      else
        glDisable(GL_SCISSOR_TEST);
      scissor = c.clipped;
    }
    // GL keeps the scissor rect while the test is disabled, so an unclipped run in between does
    // not force it to be set again.
    if (c.clipped && scissorRect != c.clip) {
      glScissor(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
      scissorRect = c.clip;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(spans[r].first), static_cast<GLsizei>(spans[r].second));
    ++drawCalls_;
  }
  // Depth testing and culling stay off, and the last program and texture stay bound; what draws
  // next has to set what it needs.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Local (0, 0) sits at lo, the bottom left, in line with textures stored bottom row first. The
// paint is copied because its sizePx is replaced by hi - lo, whatever the caller put there.
void UiQuads::rect(vec2 lo, vec2 hi, const UiPaint& paint) {
  const UiVertex a{lo, {0.f, 0.f}}, b{{lo.x, hi.y}, {0.f, 1.f}}, c{hi, {1.f, 1.f}}, d{{hi.x, lo.y}, {1.f, 0.f}};
  const UiVertex v[6] = {a, b, c, a, c, d};
  UiPaint p = paint;
  p.sizePx = hi - lo;
  draw(v, 6, p);
}

}  // namespace platform
