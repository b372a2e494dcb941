#pragma once
// Real PNG and JPEG bytes for the icon tests.
#include <string>

namespace promo_test {

// A w x h picture whose pixels are all (r, g, b, 255).
std::string pngBytes(int w, int h, unsigned char r = 200, unsigned char g = 40, unsigned char b = 10);
std::string jpegBytes(int w, int h);
// A w x h picture of noise, which PNG can't squeeze: about 4 * w * h bytes.
std::string noisyPngBytes(int w, int h, unsigned seed = 1);

}  // namespace promo_test
