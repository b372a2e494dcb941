#pragma once
// How wide a line of text comes out, estimated without the font: the advance widths of
// the UI font (DejaVu Sans) for the characters texts mostly use, a little generous, so a
// size chosen with it fits. Lets game code shrink a text to its rect before any backend
// has drawn it, headless included.
#include <string_view>

namespace engine {

// Width of one line of text at fontSize (canvas units); '\n' is not expected.
float uiTextWidth(std::string_view text, float fontSize);
// The largest size, from maxSize down to minSize, at which the text fits width on one
// line; minSize when none does (the renderer then wraps it between words).
float uiFitFontSize(std::string_view text, float width, float maxSize, float minSize);

}  // namespace engine
