#include "platform/sdl/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace platform::proc {
namespace {

uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float cell(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return static_cast<float>(hash(x, y, seed) & 0xffffu) / 65535.f;
}

// Value noise that repeats every `period` cells; u, v in cells.
float tiled(float u, float v, int period, uint32_t seed) {
  const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
  float tx = u - static_cast<float>(x), ty = v - static_cast<float>(y);
  tx = tx * tx * (3.f - 2.f * tx);
  ty = ty * ty * (3.f - 2.f * ty);
  const float a = cell(x, y, period, seed), b = cell(x + 1, y, period, seed);
  const float c = cell(x, y + 1, period, seed), d = cell(x + 1, y + 1, period, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float fbm(float fx, float fy, int basePeriod, int octaves, uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * tiled(fx * static_cast<float>(period), fy * static_cast<float>(period), period,
                       seed + static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

std::vector<uint8_t> asphaltPixels(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(size),
                  fy = static_cast<float>(y) / static_cast<float>(size);
      // Patches of older and newer tarmac, fine grain, a few light stones.
      float v = 0.78f + 0.22f * fbm(fx, fy, 4, 3, 11u);
      v += 0.18f * (cell(x, y, size, 5u) - 0.5f);
      if ((hash(x, y, 9u) & 0xffu) < 6u) v += 0.35f;
      const size_t i = static_cast<size_t>((y * size + x) * 4);
      px[i] = byte(v);
      px[i + 1] = byte(v);
      px[i + 2] = byte(v * 1.02f);
      px[i + 3] = 255;
    }
  return px;
}

namespace {

std::vector<uint8_t> makeCloudPixels(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(size),
                  fy = static_cast<float>(y) / static_cast<float>(size);
      const float n = fbm(fx, fy, 4, 5, 23u);
      // Puffy tops, flat-ish bases: cover from a threshold, shading from the noise.
      const float cover = std::clamp((n - 0.5f) * 4.f, 0.f, 1.f);
      const float shade = 0.78f + 0.22f * std::clamp((n - 0.5f) * 3.f, 0.f, 1.f);
      const size_t i = static_cast<size_t>((y * size + x) * 4);
      px[i] = byte(shade);
      px[i + 1] = byte(shade);
      px[i + 2] = byte(shade * 1.03f);
      px[i + 3] = byte(cover);
    }
  return px;
}

struct CloudPrefetch {
  std::mutex mutex;
  int size = 0;
  std::future<std::vector<uint8_t>> pixels;
};

CloudPrefetch& cloudPrefetch() {
  static CloudPrefetch p;
  return p;
}

}  // namespace

void prefetchCloudPixels(int size) {
  CloudPrefetch& p = cloudPrefetch();
  std::lock_guard lock(p.mutex);
  if (p.pixels.valid()) return;
  p.size = size;
  p.pixels = std::async(std::launch::async, makeCloudPixels, size);
}

std::vector<uint8_t> cloudPixels(int size) {
  CloudPrefetch& p = cloudPrefetch();
  {
    std::lock_guard lock(p.mutex);
    if (p.pixels.valid() && p.size == size) return p.pixels.get();
  }
  return makeCloudPixels(size);
}

float facadeRoomTurn(int x, int y) {
  // The cells in a shuffled order, so the turns are spread evenly: a level of 0.3 lights
  // very nearly 30 % of the rooms, and neighbours rarely light one after the other.
  constexpr int kRooms = kFacadeCells * kFacadeCells;
  const int me = (((y % kFacadeCells) + kFacadeCells) % kFacadeCells) * kFacadeCells +
                 (((x % kFacadeCells) + kFacadeCells) % kFacadeCells);
  int rank = 0;
  const uint32_t mine = hash(me, 0, 41u);
  for (int other = 0; other < kRooms; ++other) {
    const uint32_t h = hash(other, 0, 41u);
    if (h < mine || (h == mine && other < me)) ++rank;
  }
  return (static_cast<float>(rank) + 0.5f) / static_cast<float>(kRooms);
}

std::vector<uint8_t> facadePixels(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  const int cellPx = std::max(4, size / kFacadeCells);
  float turns[kFacadeCells][kFacadeCells];
  for (int cy = 0; cy < kFacadeCells; ++cy)
    for (int cx = 0; cx < kFacadeCells; ++cx) turns[cy][cx] = facadeRoomTurn(cx, cy);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int cx = (x / cellPx) % kFacadeCells, cy = (y / cellPx) % kFacadeCells;
      // Where in its cell: a window with a frame round it, a floor slab at the bottom.
      const float fx = static_cast<float>(x % cellPx) / static_cast<float>(cellPx),
                  fy = static_cast<float>(y % cellPx) / static_cast<float>(cellPx);
      const bool window = fx > 0.16f && fx < 0.84f && fy > 0.24f && fy < 0.88f;
      const bool mullion = window && std::fabs(fx - 0.5f) < 0.03f;
      const float grain = 0.06f * (cell(x, y, size, 77u) - 0.5f);
      float r, g, b, turn = 1.f;
      if (!window || mullion) {
        const float v = (fy < 0.1f ? 0.8f : 0.93f) + grain;  // concrete, the slab a shade darker
        r = g = b = v;
      } else {
        // Glass reflecting the sky: lighter toward the top, now and then a drawn blind
        // (the shader lights a room behind a blind a cooler white).
        const bool blind = (hash(cx, cy, 47u) & 0xffu) < 40u;
        const float k = 0.3f + 0.35f * (fy - 0.24f);
        r = blind ? 0.66f : k * 0.85f;
        g = blind ? 0.64f : k * 1.0f;
        b = blind ? 0.58f : k * 1.25f;
        turn = turns[cy][cx];
      }
      const size_t i = static_cast<size_t>((y * size + x) * 4);
      px[i] = byte(r);
      px[i + 1] = byte(g);
      px[i + 2] = byte(b);
      // A room's turn stays below the walls' 255 so it always lights before the level's end.
      px[i + 3] = turn >= 1.f ? 255 : static_cast<uint8_t>(std::min(254.f, turn * 255.f));
    }
  return px;
}

std::vector<uint8_t> halveTiling(const std::vector<uint8_t>& rgba, int size) {
  const int half = std::max(1, size / 2);
  std::vector<uint8_t> out(static_cast<size_t>(half) * half * 4);
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x)
      for (int c = 0; c < 4; ++c) {
        // The 2x2 texels under this one; a 1-wide level repeats its edge (it tiles).
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int sx = std::min(2 * x + dx, size - 1), sy = std::min(2 * y + dy, size - 1);
            sum += rgba[(static_cast<size_t>(sy) * size + sx) * 4 + c];
          }
        out[(static_cast<size_t>(y) * half + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return out;
}

GlTexture uploadTiling(const std::vector<uint8_t>& rgba, int size) {
  GlTexture t;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The mipmaps by box filter here: software GL builds them with a shader of its own,
  // compiled on first use, which costs the first frame more than the pixels do.
  std::vector<uint8_t> level = rgba;
  int levelSize = size;
  for (int l = 1; levelSize > 1; ++l) {
    level = halveTiling(level, levelSize);
    levelSize = std::max(1, levelSize / 2);
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, levelSize, levelSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  // One mip level per lookup (four texels, not eight): the grain, walls and clouds are
  // soft enough that the step between levels does not show.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  t.width = t.height = size;
  return t;
}

}  // namespace platform::proc
