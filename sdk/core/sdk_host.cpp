/*
 * Runs SDK callbacks on the main thread and keeps track of one full-screen view at a time plus the
 * registered banners. Each frame beforeFrame() first closes a view whose time is up, then pumps
 * the queue, so the callbacks of that close run in the same frame. Input reaches the view through
 * the overlay that publish() adds to the engine's list, and a close or click only queues
 * callbacks. The mutex guards the queue and its counters alone; the view and the banner list have
 * no lock and belong to the main thread.
 */
#include "sdk/core/sdk_host.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace sdk {
namespace {

// The engine tells behaviours, not systems, about focus; this one passes it on. Its
// object lives in the scene that survives loads.
class FocusRelay : public engine::Behaviour {
 public:
  explicit FocusRelay(SdkHost& host) : host_(host) {}
  void onFocus(bool focused) override { host_.focusChanged(focused); }

 private:
  SdkHost& host_;
};

}  // namespace

SdkHost::SdkHost(engine::Engine& engine) : engine_(engine) {
  engine_.persistentScene().create("~SdkHost").add<FocusRelay>(*this);
  // The source captures this, so the destructor has to unregister it through the saved id.
  overlaySource_ =
      engine::OverlayList::of(engine_).addSource([this](std::vector<engine::Overlay>& out) { publish(out); });
}

SdkHost::~SdkHost() {
  if (auto* list = engine::OverlayList::find(engine_)) list->removeSource(overlaySource_);
}

// Only a close by input can be early: with a 30 second hold, input after 12 seconds gives false
// and after 30 gives true, while Timeout and Forced give true at any age. The 1e-9 absorbs
// rounding in the subtracted clock times.
bool watchedToEnd(CloseReason reason, double holdSeconds, double shownFor) {
  if (reason != CloseReason::Input) return true;
  return holdSeconds <= 0 || shownFor >= holdSeconds - 1e-9;
}

bool SdkHost::fullScreenClosable() const {
  return view_ && now() - viewSince_ >= view_->rules.closeAfterSeconds - 1e-9;
}

void SdkHost::publish(std::vector<engine::Overlay>& out) const {
  const engine::Device& device = engine_.device();
  const int w = device.width(), h = device.height();
  if (view_) {
    engine::Overlay o;
    o.kind = engine::OverlayKind::FullScreen;
    o.owner = view_->network;
    o.format = view_->format;
    o.title = view_->network == "consent" ? "STAND-IN CONSENT FORM" : "STAND-IN AD";
    o.lines = {"A stand-in for a real ad: no ad network was contacted.", "network: " + view_->network,
               "format: " + view_->format, "unit: " + (view_->unit.empty() ? std::string("(none)") : view_->unit)};
    const double age = now() - viewSince_;
    if (view_->countdown && view_->rules.holdSeconds > 0) {
      // Rounding up keeps the count above zero until the hold has passed: a 30 second hold at age
      // 12.4 leaves 17.6 and shows 18.
      const int left = static_cast<int>(std::ceil(std::max(0.0, view_->rules.holdSeconds - age)));
      o.countdown = "reward in " + std::to_string(left) + " s";
    }
    o.rect = {0, 0, w, h};
    o.modal = true;
    o.layer = 100;
    o.closable = fullScreenClosable();
    if (o.closable) {
      o.lines.push_back("Escape or the X closes it");
    } else {
      const int wait = static_cast<int>(std::ceil(std::max(0.0, view_->rules.closeAfterSeconds - age)));
      o.lines.push_back("It can be closed in " + std::to_string(wait) + " s");
    }
    // The close square scales with the screen height and sits in the top right corner, as y counts
    // up from the bottom. At 1920 x 1080 the size is 90 and the margin 18, giving x 1812 and y
    // 972. fullScreenInput() repeats this formula for its hit test, so change both together.
    const int size = std::max(40, h / 12), margin = std::max(8, h / 60);
    o.closeRect = {w - size - margin, h - size - margin, size, size};
    // publish() is const, but these callbacks change the host later, hence the const_cast.
    o.close = [host = const_cast<SdkHost*>(this)] { host->closeFullScreen(CloseReason::Input); };
    o.onInput = [host = const_cast<SdkHost*>(this)](const engine::Input& in) { host->fullScreenInput(in); };
    out.push_back(std::move(o));
  }
  for (const BannerOnScreen& b : bannersOnScreen()) {
    engine::Overlay o;
    o.kind = engine::OverlayKind::Banner;
    o.owner = b.network;
    o.format = b.format;
    o.title = b.format == "mrec" ? "STAND-IN MREC AD" : "STAND-IN BANNER AD";
    o.lines = {b.network + " " + b.format, b.unit.empty() ? std::string("(no unit)") : b.unit};
    o.rect = {b.x, b.y, b.width, b.height};
    o.layer = 10;
    out.push_back(std::move(o));
  }
}

SdkHost& SdkHost::of(engine::Engine& engine) {
  if (auto* s = engine.system<SdkHost>()) return *s;
  return engine.addSystem<SdkHost>(engine);
}

double SdkHost::now() const { return engine_.clock().realTime(); }

// The stamp makes the item due at the next pump and sorts it before later timers: with the last
// pump at 10.00, posted work is due at 10.00 and runs ahead of a timer due at 10.01. An empty
// function is dropped.
void SdkHost::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  // The engine's clock belongs to the main thread: stamp with the last pump's time.
  items_.push_back(Item{lastPump_, nextSeq_++, std::move(fn)});
}

void SdkHost::postAfter(double seconds, std::function<void()> fn) {
  if (!fn) return;
  // A negative delay counts as zero, which still waits for a pump.
  const double due = now() + std::max(0.0, seconds);
  std::lock_guard lock(mutex_);
  items_.push_back(Item{due, nextSeq_++, std::move(fn)});
}

size_t SdkHost::pendingCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void SdkHost::pump() {
  // Due items are moved out under the lock and run after it is released, so a callback can call
  // post() without deadlocking on the mutex.
  std::vector<Item> due;
  {
    std::lock_guard lock(mutex_);
    const double t = now();
    lastPump_ = t;
    const uint64_t postedBefore = nextSeq_;
    auto it = std::stable_partition(items_.begin(), items_.end(),
                                    [&](const Item& i) { return !(i.due <= t + 1e-9 && i.seq < postedBefore); });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(items_.end()));
    items_.erase(it, items_.end());
  }
  // The running order comes from this sort: by due time, then by order of posting when the times
  // are equal.
  std::sort(due.begin(), due.end(),
            [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& item : due) {
    try {
      item.fn();
    } catch (const std::exception& e) {
      engine_.reportError(std::string("sdk: event handler failed: ") + e.what());
    } catch (...) {
      engine_.reportError("sdk: event handler failed");
    }
  }
}

bool SdkHost::showFullScreen(FullScreenView view) {
  if (view_) return false;
  view_ = std::move(view);
  viewSince_ = now();
  viewFrame_ = engine_.clock().framesBegun();
  traceAd("shown", view_->network, view_->format, view_->unit);
  return true;
}

void SdkHost::closeFullScreen(CloseReason reason) {
  if (!view_) return;
  const double shownFor = now() - viewSince_;
  // The view is moved out and cleared before its callbacks are queued, so the screen is already
  // free when they run and a handler can show the next ad at once. onClosed is posted first and so
  // runs before onEnded.
  FullScreenView view = std::move(*view_);
  view_.reset();
  const bool watched = watchedToEnd(reason, view.rules.holdSeconds, shownFor);
  traceAd("hidden", view.network, view.format, view.unit, watched ? "watched" : "closed-early");
  if (view.onClosed) post([fn = std::move(view.onClosed), reason] { fn(reason); });
  if (view.onEnded) post([fn = std::move(view.onEnded), reason, watched] { fn(reason, watched); });
}

void SdkHost::clickFullScreen() {
  if (view_ && view_->onClick) post(view_->onClick);
}

// The overlay list hands the view the frame's input before the game could see it.
void SdkHost::fullScreenInput(const engine::Input& in) {
  if (!view_) return;
  // The input of the frame that put the view up (say, the tap on "watch a video")
  // belongs to the game, not to the ad.
  if (engine_.clock().framesBegun() <= viewFrame_) return;
  const ScreenRules& rules = view_->rules;
  const bool closable = fullScreenClosable();
  // Click keys work even before the view can be closed; close keys are ignored until then.
  for (const auto& k : rules.clickKeys)
    if (in.keyDown(k)) clickFullScreen();
  if (closable)
    for (const auto& k : rules.closeKeys)
      if (in.keyDown(k)) return closeFullScreen(CloseReason::Input);
  std::vector<engine::vec2> taps;
  if (in.pointerDown()) taps.push_back(in.pointerPosition());
  for (const auto& touch : in.touches())
    if (touch.phase == engine::TouchPhase::Began) taps.push_back(touch.position);
  if (taps.empty()) return;
  const engine::Device& d = engine_.device();
  const int size = std::max(40, d.height() / 12), margin = std::max(8, d.height() / 60);
  const engine::OverlayRect closeRect{d.width() - size - margin, d.height() - size - margin, size, size};
  // Once the view is closable, closeOnTouch lets a tap anywhere close it; otherwise only a tap in
  // the corner square does. Taps that close nothing fall through to the click, and several of them
  // in one frame make a single click.
  for (const engine::vec2 p : taps) {
    if (closable && (rules.closeOnTouch || closeRect.contains(p.x, p.y))) return closeFullScreen(CloseReason::Input);
  }
  // A tap on the ad itself, not on its close control: the ad is clicked.
  clickFullScreen();
}

void SdkHost::updateFullScreen() {
  if (!view_) return;
  const ScreenRules& rules = view_->rules;
  if (rules.holdSeconds > 0 && now() - viewSince_ >= rules.holdSeconds - 1e-9) closeFullScreen(CloseReason::Timeout);
}

// The query is called anew for each listing, so a banner can move or vanish without registering
// again. Ids start at 1.
int SdkHost::addBanner(std::function<std::optional<BannerOnScreen>()> where) {
  banners_.emplace_back(++lastBannerId_, std::move(where));
  return lastBannerId_;
}

void SdkHost::removeBanner(int id) {
  std::erase_if(banners_, [id](const auto& b) { return b.first == id; });
}

std::vector<BannerOnScreen> SdkHost::bannersOnScreen() const {
  std::vector<BannerOnScreen> out;
  for (const auto& [id, where] : banners_)
    if (auto b = where()) out.push_back(std::move(*b));
  return out;
}

void SdkHost::traceAd(std::string_view verb, std::string_view network, std::string_view format, std::string_view unit,
                      std::string_view detail) {
  std::string text(verb);
  // An empty part is skipped together with its space, so a missing unit leaves no gap between the
  // format and the detail.
  for (std::string_view part : {network, format, unit, detail}) {
    if (part.empty()) continue;
    text += ' ';
    text += part;
  }
  engine_.trace("ad", text);
}

void SdkHost::focusChanged(bool focused) {
  // Going through the queue makes the handlers run inside pump(), where an exception is caught and
  // reported.
  post([this, focused] { onFocus(focused); });
}

void SdkHost::beforeFrame(engine::Engine&) {
  updateFullScreen();
  pump();
}

float pixelsPerDp(const engine::Device& device) {
  // A density of 320 dpi gives 2; a zero, negative, infinite or NaN density falls back to 1.
  const float dpi = device.facts.dpi;
  return dpi > 0.f && std::isfinite(dpi) ? dpi / 160.f : 1.f;
}

bool isShowingFullScreen(engine::Engine& engine) {
  // Looks the host up without creating it, unlike SdkHost::of(), so asking has no side effect when
  // no host exists yet.
  auto* host = engine.system<SdkHost>();
  return host && host->isShowingFullScreen();
}

}  // namespace sdk
