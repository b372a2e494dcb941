/*
 * Opens fonts on demand by size and weight, breaks text into lines and copies each rasterised line
 * into one image. render() takes the face from font(), the breaks from lines() and the widths from
 * widthOf(), so wrapping and image size rest on the same measurements. Fonts stay open in fonts_
 * until the destructor, which closes them before it shuts SDL_ttf down. A font that cannot be
 * opened leaves a message in error_ and a null pointer, from which empty images and zero line
 * heights follow.
 */
#include "platform/sdl/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform {

TextRaster::TextRaster(std::string fontPath, std::string boldPath)
    : path_(std::move(fontPath)), boldPath_(std::move(boldPath)) {
  // If SDL_ttf is already running, ownsTtf_ stays false and the destructor leaves the shutdown to
  // whoever started it.
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      error_ = std::string("SDL_ttf: ") + TTF_GetError();
      return;
    }
    ownsTtf_ = true;
  }
}

TextRaster::~TextRaster() {
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ownsTtf_) TTF_Quit();
}

bool TextRaster::ok() { return font(16, false) != nullptr; }

TTF_Font* TextRaster::font(int size, bool bold) {
  // Clamped before the key is made, so sizes 0 and -5 share the entry of size 1.
  size = std::clamp(size, 1, 512);
  auto key = std::make_pair(size, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!TTF_WasInit()) return nullptr;
  TTF_Font* f = nullptr;
  if (bold && std::ifstream(boldPath_).good()) f = TTF_OpenFont(boldPath_.c_str(), size);
  if (!f) {
    f = TTF_OpenFont(path_.c_str(), size);
    if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);  // no bold face: let SDL_ttf embolden
  }
  if (!f) error_ = "cannot open font " + path_ + ": " + TTF_GetError();
  // Failures are stored too, as null, so a missing file is tried once per size and weight and not
  // for every text.
  fonts_[key] = f;
  return f;
}

int TextRaster::widthOf(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextRaster::lineHeight(int pixelSize, bool bold) {
  TTF_Font* f = font(pixelSize, bold);
  return f ? TTF_FontLineSkip(f) : 0;
}

std::vector<std::string> TextRaster::lines(const std::string& text, const TextStyle& style) {
  std::vector<std::string> out;
  TTF_Font* f = font(style.pixelSize, style.bold);
  size_t start = 0;
  // With <=, a trailing break yields a last empty line: "a\n" gives "a" at start 0 and "" at start
  // 2. Empty text gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string para = text.substr(start, end - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (style.wrapWidth <= 0 || !f || widthOf(f, para) <= style.wrapWidth) {
      out.push_back(para);
    } else {
      // Greedy word wrap; a word longer than the width stands on a line of its own.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        // With room for "aa bb" but not "aa bb cc", this emits "aa bb" and goes on with "cc".
        // Testing for an empty line first keeps an overlong word from pushing a blank line ahead
        // of itself.
        if (!line.empty() && widthOf(f, candidate) > style.wrapWidth) {
          out.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        i = j + 1;
      }
      out.push_back(line);
    }
    start = end + 1;
  }
  return out;
}

engine::Image TextRaster::render(const std::string& text, const TextStyle& style) {
  TTF_Font* f = font(style.pixelSize, style.bold);
  if (!f || text.empty()) return {};
  const std::vector<std::string> ls = lines(text, style);
  // At least one pixel, even for zero or negative spacing. A skip of 19 at spacing 1.5 gives
  // lround(28.5) = 29.
  const int skip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(f) * std::max(0.f, style.lineSpacing))));
  const int height = TTF_FontHeight(f);
  int width = 0;
  for (const auto& l : ls) width = std::max(width, widthOf(f, l));
  if (width <= 0) return {};
  // The last line takes the full font height, not a step: three lines at step 20 and height 19
  // need 2 * 20 + 19 = 59 rows.
  engine::Image img(width, skip * static_cast<int>(ls.size() - 1) + height);
  const SDL_Color white{255, 255, 255, 255};
  for (size_t n = 0; n < ls.size(); ++n) {
    if (ls[n].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, ls[n].c_str(), white);
    if (!s) continue;
    // RGBA32 means bytes in the order R, G, B, A on any endianness, as the row copy below needs.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) continue;
    int x0 = 0;
    if (style.align == TextHAlign::Center) x0 = (width - rgba->w) / 2;
    if (style.align == TextHAlign::Right) x0 = width - rgba->w;
    const int y0 = static_cast<int>(n) * skip;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && y0 + y < img.height; ++y) {
      // Rows are found by pitch, which may be larger than four bytes times the width.
      const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      const int w = std::min(rgba->w, img.width - std::max(0, x0));
      if (w <= 0 || x0 < 0) continue;
      uint8_t* dst = img.rgba.data() + (static_cast<size_t>(y0 + y) * img.width + x0) * 4;
      std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }
  return img;
}

}  // namespace platform
