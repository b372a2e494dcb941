/*
 * Builds a list of promotable apps from a descriptor, downloaded or read from an earlier file,
 * then shows a random one and picks again on a timer. Both sources end in Apps, which holds the
 * apps not installed and is what ShowAd draws from. The rotation handle links ShowAd, RefreshAd
 * and hide: showing replaces the pending refresh and hiding cancels it. Downloads go through the
 * engine-wide PromoCache, and a routine waiting on one must settle it before reading its result.
 */
#include "game/promo/CrossPromoController.h"

#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "engine/overlay/overlay_list.h"
#include "game/adbase/AdPolicyHooks.h"
#include "game/adbase/AdSettings.h"
#include "game/adbase/AddIds.h"
#include "game/promo/PromoCache.h"
#include "game/promo/Utils.h"
#include "sdk/packages/package_manager.h"

namespace game {

void CrossPromoController::log(const std::string& line) const {
  if (LogOn) engine::Log::info(line);
}

std::string CrossPromoController::dataFolder() const { return engine().config().dataDir; }

bool CrossPromoController::rotating() const { return rotation && engine().routines().running(rotation); }

void CrossPromoController::onStart() {
  if (PromoWindow) PromoWindow->setActive(false);
  if (auto* close = CloseBtn.get()) {
    // The listener holds a tracked reference and tests it on each click, so it does not rely on
    // this controller still existing.
    engine::Ref<CrossPromoController> self(this);
    close->addListener([self] {
      if (auto* window = self.get()) window->CloseByPlayer();
    });
  }
  // Listed for Escape while up; the scene's UI draws it.
  if (!overlaySource) {
    engine::Ref<CrossPromoController> self(this);
    // The callback adds an entry only while the window is visible. The returned id is kept for
    // onDestroyed, and 0 means nothing is registered.
    overlaySource = engine::OverlayList::of(engine()).addSource([self](std::vector<engine::Overlay>& out) {
      auto* window = self.get();
      if (!window || !window->visible()) return;
      engine::Overlay o;
      o.kind = engine::OverlayKind::Window;
      o.owner = "inhouse";
      o.format = InHouseName(window->inHouse);
      o.layer = 50;
      o.closable = true;
      o.close = [self] {
        if (auto* w = self.get()) w->CloseByPlayer();
      };
      out.push_back(std::move(o));
    });
  }
  // Leaves before any routine starts, so nothing is downloaded. Windows that do not show
  // themselves at start skip this test and still load their apps; ShowAd asks the policy again for
  // them.
  if (ShowAdOnStart && Inhouse_Diabled()) {
    if (GAString == "Scroll")
      engine().destroy(object());
    else
      object().setActive(false);
    return;
  }
  if (DescriptorUrl.empty()) DescriptorUrl = engine().settings().text(kDescriptorUrlKey);
  if (UseOldFile)
    startRoutine(HandleResponseFromOldFile());
  else
    startRoutine(DownloadJsonDescriptor());
}

void CrossPromoController::onDestroyed() {
  if (!overlaySource) return;
  if (auto* list = engine::OverlayList::find(engine())) list->removeSource(overlaySource);
  overlaySource = 0;
}

bool CrossPromoController::visible() const { return PromoWindow && PromoWindow->activeInHierarchy(); }

engine::Routine CrossPromoController::DownloadJsonDescriptor() {
  // Shared with every other window reading the same address.
  auto fetch = PromoCache::of(engine()).descriptor(DescriptorUrl, adRequestOptions(engine().settings()));
  // Captured by reference: the routine's frame keeps the download alive.
  co_await engine::until([&fetch] { return fetch->done(); });
  // Several windows may be waiting on the same fetch: the first to get here settles it, and for
  // the rest this returns at once.
  PromoCache::of(engine()).settle(*fetch);
  if (!fetch->succeeded()) {
    log("CrossPromo: WWW error: " + fetch->error());
    co_return;
  }
  log("CrossPromo: Descriptor downloaded");
  parsedjson = fetch->text();
  fetch.reset();
  co_await HandleResponse(parsedjson);
}

engine::Routine CrossPromoController::HandleResponse(std::string json) {
  descriptor = ParseResponse(json);
  if (inHouse == InHouse::Icon) {
    // HandleResponseFromOldFile reads this same path back on a later start. A failed removal is
    // ignored through ec, and the write is tried anyway.
    std::string path = Utils::GetSettingsFilePath(dataFolder(), inHouse);
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
    Utils::WriteFile(path, json);
  }
  if (descriptor.AppsCount == 0) co_return;
  // Icons are fetched one after another, and an app joins Apps only once its icon has arrived.
  // With three items, where the second icon fails and the third app is installed, Apps gains just
  // the first.
  for (int i = 0; i < descriptor.AppsCount; ++i) {
    RoutineResult<bool> downloaded;
    co_await downloadImage(i, downloaded);
    if (downloaded.result().value_or(false)) {
      const AppItem& item = descriptor.Items[static_cast<size_t>(i)];
      if (!isAppInstalled(item.Id)) Apps.push_back(item);
    } else {
      log("CrossPromo: Failded to load image");
    }
  }
  if (ShowAdOnStart) ShowAd();
}

engine::Routine CrossPromoController::downloadImage(int index, RoutineResult<bool> result) {
  // Set first, so every early exit counts as a failure. The caller reads its own copy of the
  // result, which shares the value set here.
  result.set(false);
  const AppItem& item = descriptor.Items[static_cast<size_t>(index)];
  // Downloaded once for every window, into the one file they all read.
  auto fetch =
      PromoCache::of(engine()).icon(dataFolder(), item.Id, item.IconUrl, adRequestOptions(engine().settings()));
  co_await engine::until([&fetch] { return fetch->done(); });
  PromoCache::of(engine()).settle(*fetch);
  if (!fetch->succeeded()) {
    // The error is empty when the request worked but settle rejected the bytes or could not write
    // the file; HandleResponse still logs the failure.
    if (!fetch->error().empty()) log("CrossPromo: WWW error: " + fetch->error());
    co_return;
  }
  result.set(true);
}

engine::Routine CrossPromoController::HandleResponseFromOldFile() {
  // Without a saved file the download path takes over completely, including filling Apps and
  // showing the ad.
  if (!Utils::ConfigFileExists(dataFolder(), inHouse)) {
    co_await DownloadJsonDescriptor();
    co_return;
  }
  auto text = engine::readTextFile(Utils::GetSettingsFilePath(dataFolder(), inHouse),
                                   adRequestOptions(engine().settings()).maxBodyBytes);
  descriptor = ParseResponse(text.value_or(""));
  // No icons are fetched on this path, so an app may enter Apps without one; ShowAd turns back
  // when it gets no sprite.
  if (descriptor.AppsCount > 0) {
    for (const auto& item : descriptor.Items)
      if (!isAppInstalled(item.Id)) Apps.push_back(item);
    if (ShowAdOnStart) ShowAd();
  }
}

engine::Routine CrossPromoController::RefreshAd() {
  co_await engine::waitRealSeconds(RefreshTime);
  // Cleared before the call, because ShowAd would otherwise stop the very routine it is running
  // in.
  rotation = {};  // this routine ends here; ShowAd starts the next one
  ShowAd();
}

void CrossPromoController::ShowAd() {
  if (Inhouse_Diabled() || Apps.empty()) return;
  // The index goes straight into Apps, so the upper bound has to be exclusive: three apps give 0,
  // 1 or 2. The same app may come up twice in a row.
  int index = random().range(0, static_cast<int>(Apps.size()));
  const std::string id = Apps[static_cast<size_t>(index)].Id;
  auto action = getBtnAction(id);
  for (engine::UiButton* button : {PlayBtn.get(), OkBtn.get()}) {
    if (!button) continue;
    // Without this, one click would also open the store pages of the apps shown earlier.
    button->removeAllListeners();
    button->addListener(action);
  }
  if (inHouse == InHouse::AppOpen && AppName) AppName->text = AddIds::AppName;
  auto sprite = Utils::GetPromoSprite(dataFolder(), id);
  if (!sprite) return;
  if (PromoImage) PromoImage->image = sprite->texture;
  // Read before activation, so the trace reports the window coming up once and not each change of
  // app.
  const bool wasUp = PromoWindow && PromoWindow->activeSelf();
  if (PromoWindow) PromoWindow->setActive(true);
  if (!wasUp && PromoWindow) engine().trace("inhouse", std::string("up ") + InHouseName(inHouse) + " " + id);
  // A click can land here while a refresh is pending. Stopping that one restarts the full
  // RefreshTime wait and keeps two refresh chains from running side by side.
  if (rotation) stopRoutine(rotation);
  rotation = startRoutine(RefreshAd());
}

void CrossPromoController::HideInhouseAd() { hide("hidden"); }

void CrossPromoController::CloseByPlayer() { hide("closed"); }

void CrossPromoController::hide(const char* why) {
  // Done even when there is no window object: a refresh left pending would call ShowAd and bring
  // the ad back up after it was hidden.
  if (rotation) {
    stopRoutine(rotation);
    rotation = {};
  }
  if (!PromoWindow) return;
  const bool wasUp = PromoWindow->activeSelf();
  PromoWindow->setActive(false);
  if (wasUp) engine().trace("inhouse", std::string("down ") + InHouseName(inHouse) + " " + why);
}

void CrossPromoController::HideForSceneChange() { hide("scene"); }

void CrossPromoController::ShowBanner() {
  if (auto* policy = AdPolicyHooks::Current()) policy->ShowBanner();
}

bool CrossPromoController::Inhouse_Diabled() const {
  auto* policy = AdPolicyHooks::Current();
  // With no policy installed, in-house ads count as enabled.
  return policy ? policy->InhouseDisabled() : false;
}

bool CrossPromoController::isAppInstalled(const std::string& bundleID) const {
  return sdk::packages::isInstalled(engine(), bundleID);
}

std::function<void()> CrossPromoController::getBtnAction(const std::string& id) {
  // The id is copied into the action, so the button keeps opening the app it was set up for,
  // whatever happens to Apps later.
  engine::Ref<CrossPromoController> self(this);
  return [self, id] {
    auto* window = self.get();
    if (!window) return;
    // The Google Play details page ("/store/apps/details?id=<id>"), through the device.
    sdk::packages::openStorePage(window->engine(), id);
    // Moves on to another random pick and restarts the rotation wait.
    window->ShowAd();
  };
}

}  // namespace game
