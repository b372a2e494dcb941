#pragma once
// What the in-house windows fetch, fetched once for all of them. Every window reads the same
// descriptor and shows the same icons, so a descriptor address is downloaded once a run and
// each app's icon once a run, into one file per app that every window reads. The folder stays
// bounded: a descriptor gives at most kMaxApps apps, an icon larger than kMaxIconBytes is
// refused, and the icon files together stay under kMaxCacheBytes (the oldest go first).
// A failed download is forgotten, so a window that asks later tries again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/net/web_request.h"

namespace engine {
class Engine;
}

namespace game {

class PromoCache : public engine::EngineSystem {
 public:
  static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Game;
  static constexpr size_t kMaxApps = 16;
  static constexpr size_t kMaxIconBytes = 256u << 10;
  static constexpr uint64_t kMaxCacheBytes = 8u << 20;  // twice what one full descriptor needs

  // One download, shared by every window that asked for it.
  class Fetch {
   public:
    bool done() const { return settled_ || !request_ || request_->done(); }
    bool succeeded() const { return succeeded_; }
    const std::string& error() const { return error_; }
    const std::string& text() const { return text_; }  // the descriptor, as downloaded

   private:
    friend class PromoCache;
    std::shared_ptr<engine::WebRequest> request_;
    bool settled_ = false;
    bool succeeded_ = false;
    std::string error_;
    std::string text_;
    std::string key_;
    std::string path_;  // icons: the file written on success; "" for the descriptor
  };

  static PromoCache& of(engine::Engine& engine);

  // The descriptor at `url`. Wait for done(), then call settle().
  std::shared_ptr<Fetch> descriptor(const std::string& url, engine::WebRequestOptions options);
  // The icon of app `id` from `url`, written to Utils::GetImagePath(folder, id) once it is
  // known to be a picture. Wait for done(), then call settle().
  std::shared_ptr<Fetch> icon(const std::string& folder, const std::string& id, const std::string& url,
                              engine::WebRequestOptions options);
  // Takes a finished download's result (the first window to get there does the work; the
  // others read what it found).
  void settle(Fetch& fetch);

  // Removes the oldest icon files of `folder` until they fit in kMaxCacheBytes; `keep` (a
  // file name) stays whatever its age. Earlier per-window icon files count too.
  static void trim(const std::string& folder, const std::string& keep = "");

 private:
  std::map<std::string, std::shared_ptr<Fetch>> descriptors_;  // by address
  std::map<std::string, std::shared_ptr<Fetch>> icons_;        // by icon file
  std::map<std::string, bool> trimmedFolders_;
};

}  // namespace game
