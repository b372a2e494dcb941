#pragma once
// Text to pixels with SDL2_ttf: white glyphs whose coverage is the alpha, so a shader
// tints them with any colour. Lines break at '\n' and, given a width, between words.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/image.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class TextHAlign { Left, Center, Right };

struct TextStyle {
  int pixelSize = 16;
  bool bold = false;
  TextHAlign align = TextHAlign::Left;
  float lineSpacing = 1.f;
  int wrapWidth = 0;  // pixels; 0 = only at '\n'
};

class TextRaster {
 public:
  static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit TextRaster(std::string fontPath = kFont, std::string boldPath = kBoldFont);
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // False when the font cannot be opened; error() says why.
  bool ok();
  const std::string& error() const { return error_; }

  // Empty image for text with nothing to show.
  engine::Image render(const std::string& utf8, const TextStyle& style);
  // The lines the text breaks into at this style.
  std::vector<std::string> lines(const std::string& utf8, const TextStyle& style);
  int lineHeight(int pixelSize, bool bold);

 private:
  TTF_Font* font(int pixelSize, bool bold);
  int widthOf(TTF_Font* f, const std::string& s);

  std::string path_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::string error_;
  bool ownsTtf_ = false;
};

}  // namespace platform
