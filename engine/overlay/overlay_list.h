#pragma once
// Overlays that belong to no scene: full-screen ads, banners, the consent form, and the
// in-house windows' close hooks. Their owners publish them here through sources (asked
// every time the list is read); a renderer draws what is drawable, last, over everything.
//
// While a modal overlay is up the list holds the game:
//   - input: the modal overlay's owner gets the frame's input first; the game then sees
//     none (held keys, touches and buttons are withheld, without release edges);
//   - time: the clock's frame time is held at 0 (physics, game-time waits and the drive
//     stand still) while the time scale the game set stays as it is;
//   - sound: the audio system is paused, and its earlier state comes back afterwards.
// Escape (a pad's B reads as Escape) first closes the topmost closable overlay; the key
// then does nothing else in that frame. A modal overlay whose close control is not shown
// yet keeps Escape from everything below it.
//
// Create the list before the other systems (the game does, before building any scene), so
// its frame step comes first. Trace words ("overlay"): "hold <owner> <format>",
// "release <owner> <format>", "escape closes <owner> <format>".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Engine;
class Input;

// Screen pixels, origin bottom-left (the device's resolution).
struct OverlayRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(float px, float py) const {
    return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x + width) &&
           py < static_cast<float>(y + height);
  }
};

enum class OverlayKind {
  FullScreen,  // a card over the whole screen
  Banner,      // a strip or box at its place
  Window,      // drawn by its scene's UI; listed only for Escape
};

struct Overlay {
  OverlayKind kind = OverlayKind::Banner;
  std::string owner;               // who published it ("mobileads", "maxads", "consent", "inhouse")
  std::string format;              // "interstitial", "banner", "mrec", "form", a window's kind, ...
  std::string title;               // the card's heading
  std::vector<std::string> lines;  // shown under the heading
  std::string countdown;           // "" when the format has none
  OverlayRect rect;
  bool modal = false;
  int layer = 0;  // higher is on top
  // A close control: shown when closable; closeRect is where it is drawn (inside rect).
  bool closable = false;
  OverlayRect closeRect;
  std::function<void()> close;
  // Modal overlays: the frame's input, before the game would see it.
  std::function<void(const Input&)> onInput;
};

class OverlayList : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Overlays;
  explicit OverlayList(Engine& engine);
  static OverlayList& of(Engine& engine);
  static OverlayList* find(Engine& engine);

  using Source = std::function<void(std::vector<Overlay>&)>;
  int addSource(Source source);
  void removeSource(int id);

  // Everything published now, bottom to top.
  std::vector<Overlay> current() const;
  bool modalUp() const;
  // Closes the topmost closable overlay; false when there is none.
  bool closeTopmost();

  bool holding() const { return holding_; }

  void beforeFrame(Engine&) override;
  void endOfFrame(Engine&) override;

 private:
  void updateHold();

  Engine& engine_;
  std::vector<std::pair<int, Source>> sources_;
  int lastId_ = 0;
  bool holding_ = false;
  bool audioWasPaused_ = false;
  std::string heldWhat_;
};

}  // namespace engine
