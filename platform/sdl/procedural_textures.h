#pragma once
// Textures the renderer makes itself at start, so the game ships no art: the asphalt's
// grain (materials name it "@asphalt") and the cloud layer of the sky. Both tile.
#include <cstdint>
#include <vector>

#include "platform/sdl/texture_cache.h"

namespace platform::proc {

// RGBA pixels, size x size, tiling seamlessly.
std::vector<uint8_t> asphaltPixels(int size);
std::vector<uint8_t> cloudPixels(int size);

// Uploaded with mipmaps and repeat wrapping.
GlTexture uploadTiling(const std::vector<uint8_t>& rgba, int size);

}  // namespace platform::proc
