#include "sdk/core/sdk_host.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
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
}

SdkHost::~SdkHost() = default;

SdkHost& SdkHost::of(engine::Engine& engine) {
  if (auto* s = engine.system<SdkHost>()) return *s;
  return engine.addSystem<SdkHost>(engine);
}

double SdkHost::now() const { return engine_.clock().realTime(); }

void SdkHost::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  // The engine's clock belongs to the main thread: stamp with the last pump's time.
  items_.push_back(Item{lastPump_, nextSeq_++, std::move(fn)});
}

void SdkHost::postAfter(double seconds, std::function<void()> fn) {
  if (!fn) return;
  const double due = now() + std::max(0.0, seconds);
  std::lock_guard lock(mutex_);
  items_.push_back(Item{due, nextSeq_++, std::move(fn)});
}

size_t SdkHost::pendingCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void SdkHost::pump() {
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
  std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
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
  FullScreenView view = std::move(*view_);
  view_.reset();
  traceAd("hidden", view.network, view.format, view.unit);
  if (view.onClosed) post([fn = std::move(view.onClosed), reason] { fn(reason); });
}

void SdkHost::clickFullScreen() {
  if (view_ && view_->onClick) post(view_->onClick);
}

void SdkHost::updateFullScreen() {
  if (!view_) return;
  // The input of the frame that put the view up (say, the tap on "watch a video")
  // belongs to the game, not to the ad.
  if (engine_.clock().framesBegun() <= viewFrame_) return;
  const auto& in = engine_.input();
  const ScreenRules& rules = view_->rules;
  for (const auto& k : rules.clickKeys)
    if (in.keyDown(k)) clickFullScreen();
  for (const auto& k : rules.closeKeys)
    if (in.keyDown(k)) return closeFullScreen(CloseReason::Input);
  if (rules.closeOnTouch) {
    bool tapped = in.pointerDown();
    for (const auto& touch : in.touches()) tapped |= touch.phase == engine::TouchPhase::Began;
    if (tapped) return closeFullScreen(CloseReason::Input);
  }
  if (rules.holdSeconds > 0 && now() - viewSince_ >= rules.holdSeconds - 1e-9) closeFullScreen(CloseReason::Timeout);
}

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

void SdkHost::traceAd(std::string_view verb, std::string_view network, std::string_view format,
                      std::string_view unit, std::string_view detail) {
  std::string text(verb);
  for (std::string_view part : {network, format, unit, detail}) {
    if (part.empty()) continue;
    text += ' ';
    text += part;
  }
  engine_.trace("ad", text);
}

void SdkHost::focusChanged(bool focused) {
  post([this, focused] { onFocus(focused); });
}

void SdkHost::beforeFrame(engine::Engine&) {
  updateFullScreen();
  pump();
}

float pixelsPerDp(const engine::Device& device) {
  const float dpi = device.facts.dpi;
  return dpi > 0.f && std::isfinite(dpi) ? dpi / 160.f : 1.f;
}

bool isShowingFullScreen(engine::Engine& engine) {
  auto* host = engine.system<SdkHost>();
  return host && host->isShowingFullScreen();
}

}  // namespace sdk
