#pragma once
// Textures the renderer makes itself at start, so the game ships no art: the asphalt's
// grain (materials name it "@asphalt"), the cloud layer of the sky and the city buildings'
// facades by day and lit up at dusk ("@facade", "@facade_night"). All tile.
#include <cstdint>
#include <vector>

#include "platform/sdl/texture_cache.h"

namespace platform::proc {

// RGBA pixels, size x size, tiling seamlessly.
std::vector<uint8_t> asphaltPixels(int size);
std::vector<uint8_t> cloudPixels(int size);
// kFacadeCells x kFacadeCells windows (one per floor and bay) on a light wall; bottom row
// first. At night about a third of the windows glow (warm, a few cool) on a darker wall.
// The window cell (x, y) of a tile is lit when facadeWindowLit(x, y).
inline constexpr int kFacadeCells = 8;
std::vector<uint8_t> facadePixels(int size, bool night);
bool facadeWindowLit(int x, int y);

// Uploaded with mipmaps and repeat wrapping.
GlTexture uploadTiling(const std::vector<uint8_t>& rgba, int size);

}  // namespace platform::proc
