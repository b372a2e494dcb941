#pragma once
// The UI's texts packed into a few shared textures (pages), so a screen of labels is
// drawn with one texture bound instead of one per label. A page is one channel of
// coverage; sampled, it reads as white with the coverage in alpha, like a text texture of
// its own.
//
// Pages fill shelf by shelf and are never repacked: when the current page is full a new
// one starts, and a text still in use on an older page is placed again on the current one
// the next time it is asked for. An older page is freed once nothing is left on it, so
// what a frame has already been given stays valid until the frame ends.
#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/image.h"

namespace platform {

class TextAtlas {
 public:
  struct Place {
    GLuint tex = 0;
    int width = 0, height = 0;  // pixels
    engine::vec2 uvLo{0.f}, uvHi{0.f};
  };
  // Rasterises a text (white, coverage in alpha, rows top-down) when it is not held.
  using Render = std::function<engine::Image()>;

  explicit TextAtlas(int pageSize = 1024) : pageSize_(pageSize) {}
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // Where the text of this key is; nullptr when it has nothing to show.
  const Place* find(const std::string& key, const Render& render);
  // Forgets texts unused for keepFrames frames and frees the pages left empty.
  void endFrame(uint64_t keepFrames);

  size_t pageCount() const { return pages_.size(); }
  size_t textCount() const { return entries_.size(); }

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  struct Page {
    GLuint tex = 0;
    int width = 0, height = 0;
    int top = 0;  // where the next shelf starts
    std::vector<Shelf> shelves;
    int texts = 0;
    bool single = false;  // made for one text too big for a page
  };
  struct Entry {
    Place place;
    Page* page = nullptr;
    uint64_t lastUsed = 0;
  };

  Page* newPage(int width, int height, bool single);
  // Room for w x h pixels on the page, or false.
  static bool allocate(Page& page, int w, int h, int& x, int& y);
  // Puts the image somewhere and fills in the place; false for an empty image.
  bool place(const engine::Image& image, Entry& entry);

  int pageSize_;
  uint64_t frame_ = 0;
  std::vector<std::unique_ptr<Page>> pages_;  // the last shared one takes new texts
  Page* current_ = nullptr;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace platform
