#pragma once
// The part of every stand-in SDK that the real ones get from the phone: a main-thread
// queue that SDK work "happening elsewhere" (network latency, timers) completes through,
// the screen that a full-screen ad takes over until it is closed, the list of banners
// on screen, and the app's focus changes.
//
// The queue is pumped once per frame, before the frame steps, so every SDK event and
// callback reaches the game on the main thread inside a frame, never during the call
// that asked for it. Delays run on real (unscaled) time: ads load while the game is
// paused.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/overlay/overlay_list.h"
#include "sdk/core/event.h"

namespace engine {
class Engine;
class Device;
class Input;
}  // namespace engine

namespace sdk {

// Timeout: the ad ran its length; Input: the player closed it; Forced: code closed it.
enum class CloseReason { Timeout, Input, Forced };
// Whether a closed full-screen view counts as watched to the end: it ran its length, was
// closed by code, or had no length of its own. Only a watched rewarded ad rewards.
bool watchedToEnd(CloseReason reason, double holdSeconds, double shownFor);

// How a full-screen view is closed when no one calls closeFullScreen(): after
// holdSeconds of real time (<= 0: never by itself), on a key of closeKeys pressed,
// or on a touch / click when closeOnTouch. A key of clickKeys taps the ad.
struct ScreenRules {
  double holdSeconds = 5.0;
  double closeAfterSeconds = 0.0;  // the close control appears after this long
  std::vector<std::string> closeKeys{"escape", "backspace"};
  std::vector<std::string> clickKeys{"return"};
  bool closeOnTouch = true;
};

// What holds the screen. The callbacks run from the queue.
struct FullScreenView {
  std::string network;  // trace words: "mobileads", "maxads", "consent"
  std::string format;   // "interstitial", "rewarded", "rewarded_interstitial", "app_open", "form"
  std::string unit;
  ScreenRules rules;
  bool countdown = false;  // the card counts down to the end (rewarded formats)
  std::function<void()> onClick;
  std::function<void(CloseReason)> onClosed;
  // With how it ended: watched to the end (see watchedToEnd) or closed early.
  std::function<void(CloseReason, bool watched)> onEnded;
};

// A banner on screen, for a renderer: rectangle in screen pixels, origin bottom-left.
struct BannerOnScreen {
  std::string network;
  std::string format;  // "banner", "mrec"
  std::string unit;
  int x = 0, y = 0, width = 0, height = 0;
};

class SdkHost : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Services;
  explicit SdkHost(engine::Engine& engine);
  ~SdkHost() override;
  static SdkHost& of(engine::Engine& engine);
  engine::Engine& engine() const { return engine_; }

  // Real seconds since the engine started.
  double now() const;

  // Main-thread queue. post() may be called from any thread and runs at the next pump;
  // postAfter() is for the main thread and runs at the first pump at least `seconds`
  // of real time later. Work posted while the queue is being pumped waits for the next
  // frame. A callback that throws is reported as an engine error; the rest still run.
  void post(std::function<void()> fn);
  void postAfter(double seconds, std::function<void()> fn);
  size_t pendingCount() const;
  void pump();

  // The full-screen view. showFullScreen() takes the screen at once and traces
  // "shown <network> <format> <unit>"; false (nothing changes) when another view holds
  // it. Closing traces "hidden ... watched|closed-early" and queues onClosed.
  // The view and the banners are published to the engine's overlay list (drawn over
  // everything, the view holding the game's input, time and sound while it is up).
  bool isShowingFullScreen() const { return view_.has_value(); }
  const FullScreenView* fullScreen() const { return view_ ? &*view_ : nullptr; }
  bool showFullScreen(FullScreenView view);
  void closeFullScreen(CloseReason reason = CloseReason::Forced);
  // Seconds the view has been up; whether its close control is shown.
  double fullScreenAge() const { return view_ ? now() - viewSince_ : 0.0; }
  bool fullScreenClosable() const;
  void clickFullScreen();

  // Banners register a query that says where they are while on screen.
  int addBanner(std::function<std::optional<BannerOnScreen>()> where);
  void removeBanner(int id);
  std::vector<BannerOnScreen> bannersOnScreen() const;

  // "<verb> <network> <format>[ <unit>][ <detail>]" under the trace word "ad".
  void traceAd(std::string_view verb, std::string_view network, std::string_view format, std::string_view unit,
               std::string_view detail = {});

  // The app gained (true) or lost (false) focus; raised from the queue.
  Event<bool> onFocus;
  void focusChanged(bool focused);  // fed by a small behaviour kept across loads

  void beforeFrame(engine::Engine&) override;

 private:
  struct Item {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  void updateFullScreen();
  void fullScreenInput(const engine::Input& in);
  void publish(std::vector<engine::Overlay>& out) const;

  engine::Engine& engine_;
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  uint64_t nextSeq_ = 0;
  double lastPump_ = 0;
  std::optional<FullScreenView> view_;
  double viewSince_ = 0;
  uint64_t viewFrame_ = 0;
  std::vector<std::pair<int, std::function<std::optional<BannerOnScreen>()>>> banners_;
  int lastBannerId_ = 0;
  int overlaySource_ = 0;
};

// Pixels per density-independent unit (dp) on this device: dpi / 160, 1 when the
// density is unknown.
float pixelsPerDp(const engine::Device& device);

// True while an ad (or a consent form) holds the screen; for a renderer's overlay.
bool isShowingFullScreen(engine::Engine& engine);

}  // namespace sdk
