/*
 * Packs the alpha of rendered texts into shared one-channel GL textures and hands out, per key,
 * the texture and uv rectangle to draw from. A lookup renders and places a text only when its key
 * is new or its shared page is no longer the current one. Each page counts the entries pointing at
 * it and each entry keeps the frame of its last lookup; the end-of-frame pass uses both to drop
 * stale texts and then empty pages. It must run after the frame's drawing, with the GL context
 * current.
 */
#include "platform/sdl/text_atlas.h"

#include <algorithm>

namespace platform {

namespace {
// Clear texels around every text, so smooth sampling at its edge reads no neighbour.
constexpr int kPad = 1;
}  // namespace

TextAtlas::~TextAtlas() {
  for (auto& p : pages_)
    if (p->tex) glDeleteTextures(1, &p->tex);
}

TextAtlas::Page* TextAtlas::newPage(int width, int height, bool single) {
  auto page = std::make_unique<Page>();
  page->width = width;
  page->height = height;
  page->single = single;
  // Zeroed texels matter because the padding around a text is never uploaded, yet linear filtering
  // can read it.
  const std::vector<uint8_t> clear(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  glGenTextures(1, &page->tex);
  glBindTexture(GL_TEXTURE_2D, page->tex);
  // Rows are tightly packed bytes; the default alignment of 4 would skew widths that are not
  // multiples of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Read as a white text texture: coverage in alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

bool TextAtlas::allocate(Page& page, int w, int h, int& x, int& y) {
  // The lowest shelf it fits on without wasting much of the shelf's height.
  for (Shelf& s : page.shelves) {
    // A shelf 20 high takes heights 15 to 20; 14 gives 56 against 60 and is passed over.
    if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= page.width) {
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  }
  if (page.top + h > page.height || w > page.width) return false;
  page.shelves.push_back(Shelf{page.top, h, w});
  x = 0;
  y = page.top;
  page.top += h;
  return true;
}

bool TextAtlas::place(const engine::Image& img, Entry& entry) {
  if (img.empty()) return false;
  const int w = img.width + 2 * kPad, h = img.height + 2 * kPad;
  int x = 0, y = 0;
  Page* page = nullptr;
  // An oversized text gets a page of its own at 0,0, and current_ stays open for smaller ones.
  if (w > pageSize_ || h > pageSize_) {
    page = newPage(w, h, true);
  } else {
    if (!current_ || !allocate(*current_, w, h, x, y)) {
      current_ = newPage(pageSize_, pageSize_, false);
      // Cannot fail: the page is empty and the text was checked against pageSize_.
      allocate(*current_, w, h, x, y);
    }
    page = current_;
  }
  // Bottom row first, as every texture here: uv (0,0) is the text's bottom left.
  std::vector<uint8_t> coverage(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
  for (int row = 0; row < img.height; ++row)
    for (int col = 0; col < img.width; ++col)
      coverage[static_cast<size_t>(img.height - 1 - row) * static_cast<size_t>(img.width) + static_cast<size_t>(col)] =
          img.rgba[(static_cast<size_t>(row) * static_cast<size_t>(img.width) + static_cast<size_t>(col)) * 4 + 3];
  glBindTexture(GL_TEXTURE_2D, page->tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x + kPad, y + kPad, img.width, img.height, GL_RED, GL_UNSIGNED_BYTE,
                  coverage.data());
  ++page->texts;
  entry.page = page;
  entry.place.tex = page->tex;
  entry.place.width = img.width;
  entry.place.height = img.height;
  const engine::vec2 size(static_cast<float>(page->width), static_cast<float>(page->height));
  // The padding stays outside the uvs: 30 texels at x 0 on a 512 page span 1/512 to 31/512.
  entry.place.uvLo = engine::vec2(static_cast<float>(x + kPad), static_cast<float>(y + kPad)) / size;
  entry.place.uvHi =
      engine::vec2(static_cast<float>(x + kPad + img.width), static_cast<float>(y + kPad + img.height)) / size;
  return true;
}

const TextAtlas::Place* TextAtlas::find(const std::string& key, const Render& render) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // An empty image still leaves an entry without a page, so later lookups return null without
    // rendering again.
    it = entries_.emplace(key, Entry{}).first;
    place(render(), it->second);
  } else if (it->second.page && !it->second.page->single && it->second.page != current_) {
    // On an older page: again on the current one, so the old page can empty out. What
    // this frame already drew from the old place stays there until the frame ends.
    Entry moved;
    if (place(render(), moved)) {
      // The old page gives up its count before the entry is repointed; if placing fails, the old
      // place stays valid.
      --it->second.page->texts;
      it->second.page = moved.page;
      it->second.place = moved.place;
    }
  }
  it->second.lastUsed = frame_;
  return it->second.page ? &it->second.place : nullptr;
}

void TextAtlas::endFrame(uint64_t keepFrames) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With keepFrames 2, a text last used in frame 5 goes at the end of frame 8.
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.page) --it->second.page->texts;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs after the entries are dropped, so pages they just emptied go in the same call.
  std::erase_if(pages_, [this](const std::unique_ptr<Page>& p) {
    if (p.get() == current_ || p->texts > 0) return false;
    glDeleteTextures(1, &p->tex);
    return true;
  });
  ++frame_;
}

}  // namespace platform
