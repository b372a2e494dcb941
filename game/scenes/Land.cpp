#include "game/scenes/Land.h"

#include <algorithm>
#include <cmath>

#include "engine/path/path_curve.h"
#include "game/scenes/Props.h"

namespace game::land {

using engine::vec3;
using engine::vec4;

namespace {

constexpr float kLength = 500.f;

uint32_t hash(int x, int z, unsigned seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float lattice(int x, int z, unsigned seed) { return static_cast<float>(hash(x, z, seed) & 0xffffu) / 65535.f; }

// Smooth value noise in [0, 1], one feature per `cell` metres.
float noise(float x, float z, float cell, unsigned seed) {
  const float fx = x / cell, fz = z / cell;
  const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
  float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  tx = tx * tx * (3.f - 2.f * tx);
  tz = tz * tz * (3.f - 2.f * tz);
  const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float smooth(float a, float b, float v) {
  const float t = engine::clamp01((v - a) / (b - a));
  return t * t * (3.f - 2.f * t);
}

}  // namespace

RoadLine::RoadLine(const RoadPieceData& piece) : half_(props::roadHalfWidth(piece.lanes)) {
  // Dense samples of the curve, then read off at even z.
  std::vector<vec3> s;
  for (int i = 0; i <= 400; ++i) s.push_back(engine::pointOnPath(piece.points, static_cast<float>(i) / 400.f));
  const int n = static_cast<int>(kLength / kStep) + 1;
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    const float z = static_cast<float>(i) * kStep;
    while (k + 2 < s.size() && s[k + 1].z < z) ++k;
    const vec3 &a = s[k], &b = s[k + 1];
    const float t = b.z > a.z ? engine::clamp01((z - a.z) / (b.z - a.z)) : 0.f;
    x_.push_back(a.x + (b.x - a.x) * t);
    y_.push_back(a.y + (b.y - a.y) * t);
  }
}

float RoadLine::xAt(float z) const {
  const float f = std::clamp(z / kStep, 0.f, static_cast<float>(x_.size() - 1));
  const size_t i = std::min(static_cast<size_t>(f), x_.size() - 2);
  return x_[i] + (x_[i + 1] - x_[i]) * (f - static_cast<float>(i));
}

float RoadLine::yAt(float z) const {
  const float f = std::clamp(z / kStep, 0.f, static_cast<float>(y_.size() - 1));
  const size_t i = std::min(static_cast<size_t>(f), y_.size() - 2);
  return y_[i] + (y_[i + 1] - y_[i]) * (f - static_cast<float>(i));
}

float hilliness(const RoadPieceData& piece) {
  // The open country of the first stretch rolls gently, the middle climbs through hills,
  // the last runs across a plateau toward the big cities.
  return piece.lanes <= 2 ? 14.f : (piece.lanes == 3 ? 30.f : 9.f);
}

float heightAt(const RoadLine& line, float hills, unsigned seed, float x, float z) {
  const float side = line.sideOf(x, z);
  const float e = std::fabs(side) - line.landStart();  // metres beyond the shoulder
  const float road = line.yAt(z);
  // A shallow ditch right by the shoulder keeps the land under the road's level there.
  const float ditch = -0.35f - 0.55f * smooth(0.f, 3.f, e) + 0.55f * smooth(6.f, 12.f, e);
  // Shared hills repeat every 500 m, so any two pieces meet; the piece's own fade in
  // away from its ends.
  const float zp = z / kLength * 6.2831853f;
  const float shared = 0.5f + 0.25f * std::sin(zp + x * 0.013f) + 0.25f * std::sin(2.f * zp - x * 0.021f + 1.3f);
  const float ends = smooth(0.f, 90.f, z) * smooth(0.f, 90.f, kLength - z);
  const float own = noise(x, z, 90.f, seed) * 0.7f + noise(x, z, 33.f, seed + 7u) * 0.3f;
  const float rise = smooth(8.f, 120.f, e);
  return road + ditch + rise * hills * (0.55f * shared + 0.45f * (shared + (own - 0.5f) * 1.6f * ends));
}

engine::Mesh terrain(const RoadPieceData& piece, unsigned seed) {
  const RoadLine line(piece);
  const float hills = hilliness(piece);
  engine::Mesh m;
  m.name = "Land";
  // Columns crowd near the road, where the ditch and the first rise are, and spread out
  // toward the fog.
  const float cols[] = {0.f, 2.f, 5.f, 10.f, 18.f, 30.f, 48.f, 75.f, 110.f, 160.f, 230.f, 320.f};
  constexpr int kCols = sizeof(cols) / sizeof(cols[0]);
  constexpr float kRow = 10.f;
  const int rows = static_cast<int>(kLength / kRow) + 1;
  const vec4 grass(0.37f, 0.56f, 0.25f, 1.f), dry(0.62f, 0.6f, 0.3f, 1.f), field(0.72f, 0.62f, 0.3f, 1.f),
      ploughed(0.46f, 0.34f, 0.22f, 1.f), rock(0.52f, 0.5f, 0.47f, 1.f), gravel(0.5f, 0.47f, 0.42f, 1.f);
  for (float side : {-1.f, 1.f}) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r < rows; ++r) {
      const float z = static_cast<float>(r) * kRow;
      for (int c = 0; c < kCols; ++c) {
        const float x = line.xAt(z) + side * (line.landStart() + cols[c]);
        const float y = heightAt(line, hills, seed, x, z);
        m.positions.emplace_back(x, y, z);
        // Colour: gravel by the shoulder, then grass with patches of fields, rock
        // where it is high.
        vec4 col = grass;
        const float e = cols[c];
        const float patch = noise(x, z, 60.f, seed + 31u);
        if (e < 1.f)
          col = gravel;
        else if (y - line.yAt(z) > hills * 0.8f)
          col = glm::mix(grass, rock, 0.8f);
        else if (e > 12.f && patch > 0.66f)
          col = field;
        else if (e > 12.f && patch < 0.25f)
          col = ploughed;
        else
          col = glm::mix(grass, dry, noise(x, z, 25.f, seed + 3u) * 0.6f);
        m.colors.push_back(col);
        m.uvs.emplace_back(x * 0.1f, z * 0.1f);
      }
    }
    for (int r = 0; r + 1 < rows; ++r)
      for (int c = 0; c + 1 < kCols; ++c) {
        const uint32_t a = base + static_cast<uint32_t>(r * kCols + c), b = a + 1;
        const uint32_t d = a + static_cast<uint32_t>(kCols), e = d + 1;
        // Front faces look up: wound clockwise seen from above.
        auto tri = [&](uint32_t i, uint32_t j, uint32_t k) {
          const vec3 n = glm::cross(m.positions[j] - m.positions[i], m.positions[k] - m.positions[i]);
          if (n.y < 0.f) std::swap(j, k);
          m.indices.insert(m.indices.end(), {i, j, k});
        };
        tri(a, b, e);
        tri(a, e, d);
      }
  }
  // No normals: the renderer gives each face its own (the faceted look).
  return m;
}

}  // namespace game::land
