#pragma once
// Textures the renderer makes itself at start, so the game ships no art: the asphalt's
// grain (materials name it "@asphalt"), the cloud layer of the sky and the city buildings'
// facades ("@facade"), whose rooms light one by one at dusk. All tile.
#include <cstdint>
#include <vector>

#include "platform/sdl/texture_cache.h"

namespace platform::proc {

inline constexpr int kCloudSize = 256;  // the sky's cloud layer

// RGBA pixels, size x size, tiling seamlessly.
std::vector<uint8_t> asphaltPixels(int size);
std::vector<uint8_t> cloudPixels(int size);
// Starts making cloudPixels(size) on a thread of its own, for the window's start to
// overlap: the next cloudPixels(size) takes them (waiting for the rest, if any).
void prefetchCloudPixels(int size);
// kFacadeCells x kFacadeCells windows (one per floor and bay) on a light wall; bottom row
// first. Alpha gives each room its turn to light up as the dusk deepens (the shader's
// window level, 0 .. 1, lights the rooms whose turn is below it): facadeRoomTurn(x, y)
// for the window cell (x, y), spread evenly over 0 .. 1; the walls and frames are 1 and
// never light.
inline constexpr int kFacadeCells = 8;
std::vector<uint8_t> facadePixels(int size);
float facadeRoomTurn(int x, int y);

// The next mipmap level of a square RGBA image: each texel the mean of the 2x2 under it.
std::vector<uint8_t> halveTiling(const std::vector<uint8_t>& rgba, int size);
// Uploaded with mipmaps and repeat wrapping.
GlTexture uploadTiling(const std::vector<uint8_t>& rgba, int size);

}  // namespace platform::proc
