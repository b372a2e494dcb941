/*
 * Draws the named icons from code and hands out shared pictures of them. A name becomes an ordered
 * list of shapes, each a test of whether a point lies inside it; the list is sampled over a pixel
 * grid to give a white picture with soft alpha, which a static map keeps for later requests. A new
 * icon takes two edits that must agree, a branch that builds its shapes and an entry in the name
 * list, since nothing ties the two together.
 */
#include "engine/ui/ui_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "engine/math/math.h"

namespace engine {

namespace {

// An icon is a few filled shapes on a square from -1 to 1 (y up), each added to or cut
// out of what is there so far.
using Inside = std::function<bool(vec2)>;
// Steps apply in list order, so a cut removes only what earlier steps put down, and a shape added
// later can fill the hole again.
struct Step {
  bool add;
  Inside shape;
};
using Drawing = std::vector<Step>;

Inside disc(vec2 c, float r) {
  return [=](vec2 p) { return glm::length(p - c) <= r; };
}
// The rounding stays within half, so the outer size does not grow. A pause bar with half (0.15,
// 0.62) and round 0.06 has a core of (0.09, 0.56); its extreme corner gives q = (0.06, 0.06),
// length about 0.085, which is over 0.06 and so falls outside.
Inside box(vec2 c, vec2 half, float round = 0.f) {
  return [=](vec2 p) {
    const vec2 q = glm::abs(p - c) - (half - vec2(round));
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) <= round;
  };
}
// A stroke of half-width w from a to b with round ends.
Inside line(vec2 a, vec2 b, float w) {
  return [=](vec2 p) {
    const vec2 ab = b - a;
    // Clamping t to the ends of the segment is what rounds them. The two ends must differ, or this
    // divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t)) <= w;
  };
}
// A band between radii r0 and r1 from angle a0 to a1 (degrees, anticlockwise from +x).
Inside arc(vec2 c, float r0, float r1, float a0, float a1) {
  return [=](vec2 p) {
    const vec2 d = p - c;
    const float r = glm::length(d);
    if (r < r0 || r > r1) return false;
    // atan2 gives -180 to 180, so the angle is raised by full turns until it reaches a0. For the
    // cruise dial (-35 to 215), a point at -160 becomes 200 and is in, while one at -90 becomes
    // 270 and is out, leaving the gap at the bottom.
    float a = std::atan2(d.y, d.x) * 180.f / std::numbers::pi_v<float>;
    while (a < a0) a += 360.f;
    return a <= a1;
  };
}
// A convex polygon, its corners in either order.
Inside poly(std::vector<vec2> pts) {
  float area = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, negative for clockwise corners. Its sign flips the edge test
  // below, so inside points give zero or more for either winding; points on an edge count as
  // inside.
  const float turn = area < 0.f ? -1.f : 1.f;
  return [=](vec2 p) {
    for (size_t i = 0; i < pts.size(); ++i) {
      const vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      const vec2 e = b - a, f = p - a;
      if ((e.x * f.y - e.y * f.x) * turn < 0.f) return false;
    }
    return true;
  };
}
// Mirroring reverses the winding: the first chevron sums to about -0.83 and its mirror to +0.83,
// so this relies on poly accepting both.
std::vector<vec2> mirrored(std::vector<vec2> pts) {
  for (vec2& p : pts) p.x = -p.x;
  return pts;
}

Drawing speaker() {
  return {{true, box({-0.58f, 0.f}, {0.16f, 0.24f}, 0.04f)},
          {true, poly({{-0.45f, 0.24f}, {-0.1f, 0.58f}, {-0.1f, -0.58f}, {-0.45f, -0.24f}})}};
}

// A name with no branch gives an empty drawing, which uiIcon turns into null.
Drawing drawingOf(std::string_view name) {
  if (name == "pause")
    return {{true, box({-0.32f, 0.f}, {0.15f, 0.62f}, 0.06f)}, {true, box({0.32f, 0.f}, {0.15f, 0.62f}, 0.06f)}};
  if (name == "menu")
    return {{true, box({0.f, 0.45f}, {0.68f, 0.1f}, 0.08f)},
            {true, box({0.f, 0.f}, {0.68f, 0.1f}, 0.08f)},
            {true, box({0.f, -0.45f}, {0.68f, 0.1f}, 0.08f)}};
  if (name == "camera")
    return {{true, box({0.f, -0.12f}, {0.82f, 0.52f}, 0.14f)},
            {true, box({-0.28f, 0.44f}, {0.26f, 0.14f}, 0.05f)},
            {false, disc({0.f, -0.12f}, 0.34f)},
            {true, disc({0.f, -0.12f}, 0.2f)},
            {false, disc({0.56f, 0.2f}, 0.07f)}};
  if (name == "cruise")  // a speedometer with the needle held
    return {{true, arc({0.f, -0.15f}, 0.62f, 0.78f, -35.f, 215.f)},
            {true, line({0.f, -0.15f}, {0.36f, 0.3f}, 0.09f)},
            {true, disc({0.f, -0.15f}, 0.15f)},
            {true, box({0.f, -0.78f}, {0.42f, 0.08f}, 0.06f)}};
  if (name == "radio")
    return {{true, box({0.f, -0.2f}, {0.82f, 0.52f}, 0.12f)},
            {false, disc({-0.36f, -0.2f}, 0.3f)},
            {true, disc({-0.36f, -0.2f}, 0.13f)},
            {false, box({0.4f, -0.02f}, {0.22f, 0.055f})},
            {false, box({0.4f, -0.38f}, {0.22f, 0.055f})},
            {true, line({-0.55f, 0.32f}, {0.45f, 0.88f}, 0.055f)}};
  if (name == "seat")  // a car seat from the side, facing right
    return {{true, line({-0.42f, -0.38f}, {-0.2f, 0.48f}, 0.16f)},
            {true, box({-0.12f, 0.76f}, {0.16f, 0.13f}, 0.07f)},
            {true, line({-0.36f, -0.44f}, {0.48f, -0.4f}, 0.15f)},
            {true, line({0.02f, -0.58f}, {0.02f, -0.82f}, 0.07f)},
            {true, line({-0.36f, -0.84f}, {0.42f, -0.84f}, 0.06f)}};
  if (name == "mute") {
    Drawing d = speaker();
    d.push_back({true, line({0.18f, 0.3f}, {0.74f, -0.3f}, 0.085f)});
    d.push_back({true, line({0.18f, -0.3f}, {0.74f, 0.3f}, 0.085f)});
    return d;
  }
  if (name == "sound") {
    Drawing d = speaker();
    d.push_back({true, arc({-0.1f, 0.f}, 0.3f, 0.42f, -50.f, 50.f)});
    d.push_back({true, arc({-0.1f, 0.f}, 0.6f, 0.72f, -50.f, 50.f)});
    return d;
  }
  if (name == "hazard")  // the warning triangle: two nested outlines
    return {{true, poly({{0.f, 0.9f}, {-0.92f, -0.7f}, {0.92f, -0.7f}})},
            {false, poly({{0.f, 0.6f}, {-0.66f, -0.54f}, {0.66f, -0.54f}})},
            {true, poly({{0.f, 0.34f}, {-0.42f, -0.4f}, {0.42f, -0.4f}})},
            {false, poly({{0.f, 0.12f}, {-0.22f, -0.28f}, {0.22f, -0.28f}})}};
  // The box cuts x from -0.22 to 0.82, leaving the left half of the disc. The beams start at x
  // 0.18, so they have to come after the cut or most of their length would be erased.
  if (name == "lights")  // a headlamp throwing its beams to the right
    return {{true, disc({-0.22f, 0.f}, 0.52f)},
            {false, box({0.3f, 0.f}, {0.52f, 0.7f})},
            {true, box({-0.12f, 0.f}, {0.1f, 0.52f}, 0.04f)},
            {true, line({0.18f, 0.4f}, {0.86f, 0.3f}, 0.07f)},
            {true, line({0.18f, 0.f}, {0.86f, -0.1f}, 0.07f)},
            {true, line({0.18f, -0.4f}, {0.86f, -0.5f}, 0.07f)}};
  if (name == "roof")  // a car from the side with its roof lifting
    return {{true, box({0.f, -0.38f}, {0.9f, 0.2f}, 0.1f)},
            {true, poly({{-0.52f, -0.2f}, {-0.3f, 0.22f}, {0.36f, 0.22f}, {0.58f, -0.2f}})},
            {false, poly({{-0.38f, -0.2f}, {-0.22f, 0.1f}, {0.28f, 0.1f}, {0.44f, -0.2f}})},
            {false, disc({-0.5f, -0.6f}, 0.2f)},
            {false, disc({0.5f, -0.6f}, 0.2f)},
            {true, disc({-0.5f, -0.6f}, 0.14f)},
            {true, disc({0.5f, -0.6f}, 0.14f)},
            {true, line({0.f, 0.38f}, {0.f, 0.7f}, 0.07f)},
            {true, poly({{0.f, 0.98f}, {-0.24f, 0.66f}, {0.24f, 0.66f}})}};
  const std::vector<vec2> chevron = {{-0.78f, 0.56f}, {-0.04f, 0.f}, {-0.78f, -0.56f}};
  const std::vector<vec2> chevron2 = {{0.04f, 0.56f}, {0.78f, 0.f}, {0.04f, -0.56f}};
  if (name == "next") return {{true, poly(chevron)}, {true, poly(chevron2)}};
  if (name == "prev") return {{true, poly(mirrored(chevron))}, {true, poly(mirrored(chevron2))}};
  return {};
}

// White, with each pixel's alpha the share of 4 x 4 samples inside the drawing.
std::shared_ptr<const Image> rasterise(const Drawing& d) {
  constexpr int n = kUiIconSize, ss = 4;
  auto img = std::make_shared<Image>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int hits = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // Samples sit at the centres of the sub-cells, and y is flipped because row 0 is the top
          // of the picture: the first sample is near (-0.997, 0.997).
          const vec2 p(((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / ss) / n) * 2.f - 1.f,
                       1.f - ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / ss) / n) * 2.f);
          bool in = false;
          // The point starts outside, so a cut placed first would do nothing.
          for (const Step& s : d) in = s.add ? (in || s.shape(p)) : (in && !s.shape(p));
          hits += in ? 1 : 0;
        }
      uint8_t* px = &img->rgba[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
      px[0] = px[1] = px[2] = 255;
      // Integer division rounds down: 8 hits of 16 give alpha 127, and 16 give 255.
      px[3] = static_cast<uint8_t>(hits * 255 / (ss * ss));
    }
  return img;
}

}  // namespace

const std::vector<std::string_view>& uiIconNames() {
  static const std::vector<std::string_view> names = {"pause", "menu",   "camera", "cruise", "radio", "seat", "mute",
                                                      "sound", "hazard", "lights", "roof",   "next",  "prev"};
  return names;
}

// The lock is held while drawing too, so threads asking for the same new icon draw it once and get
// the same picture. The map keeps its own reference, so a picture outlives its callers. Unknown
// names are not stored and are looked up afresh each time.
std::shared_ptr<const Image> uiIcon(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const Image>, std::less<>> made;
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  const Drawing d = drawingOf(name);
  if (d.empty()) return nullptr;
  return made.emplace(std::string(name), rasterise(d)).first->second;
}

std::shared_ptr<const Image> uiIconForSprite(std::string_view sprite) {
  if (!sprite.starts_with(kUiIconPrefix)) return nullptr;
  return uiIcon(sprite.substr(kUiIconPrefix.size()));
}

}  // namespace engine
