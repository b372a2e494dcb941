/*
 * Makes small pictures in memory for the promo tests: pixels are filled in as RGBA and encoded by
 * stb_image_write into a string.
 */
#include "promo/png_fixture.h"

#include <random>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace promo_test {

namespace {
// stb may hand over the encoded file in several pieces, so each call adds to the string and never
// replaces it.
void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::vector<unsigned char> pixels(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  // The cast comes first so that the whole product is computed in size_t.
  std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < p.size(); i += 4) {
    p[i] = r;
    p[i + 1] = g;
    p[i + 2] = b;
    p[i + 3] = 255;
  }
  return p;
}
}  // namespace

std::string pngBytes(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  std::string out;
  auto p = pixels(w, h, r, g, b);
  stbi_write_png_to_func(append, &out, w, h, 4, p.data(), w * 4);
  return out;
}

std::string jpegBytes(int w, int h) {
  std::string out;
  auto p = pixels(w, h, 10, 120, 250);
  // JPEG has no alpha channel, so the fourth byte of each pixel is not stored.
  stbi_write_jpg_to_func(append, &out, w, h, 4, p.data(), 90);
  return out;
}

std::string noisyPngBytes(int w, int h, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same picture on every run.
  std::mt19937 random(seed);
  std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
  for (auto& byte : p) byte = static_cast<unsigned char>(random());
  std::string out;
  stbi_write_png_to_func(append, &out, w, h, 4, p.data(), w * 4);
  return out;
}

}  // namespace promo_test
