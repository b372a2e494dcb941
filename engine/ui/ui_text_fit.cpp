/*
 * Estimates a line's width by adding up an advance for each byte, then works backwards from a
 * width to a font size. The estimate grows in proportion to the size, so one measurement at size 1
 * and a division find the fit without a search.
 */
#include "engine/ui/ui_text_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Advance widths in ems.
float advance(unsigned char c) {
  static constexpr float kUpper[26] = {0.684f, 0.686f, 0.698f, 0.770f, 0.632f, 0.575f, 0.775f, 0.752f, 0.295f,
                                       0.295f, 0.656f, 0.557f, 0.863f, 0.748f, 0.787f, 0.603f, 0.787f, 0.695f,
                                       0.635f, 0.611f, 0.732f, 0.684f, 0.989f, 0.685f, 0.611f, 0.685f};
  if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
  if (c >= '0' && c <= '9') return 0.636f;
  if (c >= 'a' && c <= 'z') return c == 'm' || c == 'w' ? 0.93f : 0.62f;
  switch (c) {
    case ' ':
    case '.':
    case ',':
    case ':':
    case ';': return 0.318f;
    case '!':
    case '\'':
    case '|': return 0.401f;
    case '(':
    case ')':
    case '[':
    case ']': return 0.390f;
    case '-': return 0.361f;
    // UTF-8 is summed byte by byte, so a two-byte letter counts 0.8 em and a three-byte one 1.2.
    default: return c >= 0x80 ? 0.4f : 0.838f;  // a byte of a longer character; anything else: wide
  }
}

}  // namespace

float uiTextWidth(std::string_view text, float fontSize) {
  float ems = 0.f;
  for (unsigned char c : text) ems += advance(c);
  return ems * fontSize * 1.04f;  // the margin keeps rounding of glyph sizes inside
}

float uiFitFontSize(std::string_view text, float width, float maxSize, float minSize) {
  const float at1 = uiTextWidth(text, 1.f);
  if (at1 <= 0.f || width <= 0.f) return maxSize;
  // Rounding down keeps the line within width: 100 over 7.3 gives 13. The inner min keeps the
  // clamp's bounds in order when minSize exceeds maxSize; maxSize then wins.
  return std::clamp(std::floor(width / at1), std::min(minSize, maxSize), maxSize);
}

}  // namespace engine
