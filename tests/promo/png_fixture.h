#pragma once
// Real PNG and JPEG bytes for the icon tests.
#include <string>

namespace promo_test {

// A w x h picture whose pixels are all (r, g, b, 255).
std::string pngBytes(int w, int h, unsigned char r = 200, unsigned char g = 40, unsigned char b = 10);
std::string jpegBytes(int w, int h);

}  // namespace promo_test
