/*
 * Shares descriptor and icon downloads between windows, keyed by address and by file path, and
 * holds the icon files on disk to a size limit. A caller takes a Fetch, waits until it is done and
 * then settles it, which turns the finished request into text or a written file. Successful
 * entries stay in the maps and serve later callers, while failed ones are dropped.
 */
#include "game/promo/PromoCache.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/image/image_decode.h"
#include "game/promo/InHouse.h"
#include "game/promo/Utils.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Our icon files: the shared ones, and those of earlier versions that kept one per window.
bool isIconFile(const std::string& name) {
  // The length test must come first: on a shorter name size() - 4 would wrap round and compare
  // would throw.
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  if (name.rfind(Utils::kSharedImagePrefix, 0) == 0) return true;
  // Relies on AppOpen being the last kind. Files of a kind added after it would be neither counted
  // nor removed.
  for (int k = 0; k <= static_cast<int>(InHouse::AppOpen); ++k) {
    const std::string prefix = std::string(InHouseName(static_cast<InHouse>(k))) + "Image";
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

PromoCache& PromoCache::of(engine::Engine& engine) {
  if (auto* c = engine.system<PromoCache>()) return *c;
  return engine.addSystem<PromoCache>();
}

std::shared_ptr<PromoCache::Fetch> PromoCache::descriptor(const std::string& url, engine::WebRequestOptions options) {
  // Creates an empty slot for a new address. For a known one the existing fetch is returned and
  // the options passed now are ignored.
  auto& slot = descriptors_[url];
  if (!slot) {
    slot = std::make_shared<Fetch>();
    slot->key_ = url;
    slot->request_ = engine::WebRequest::get(url, options);
  }
  return slot;
}

std::shared_ptr<PromoCache::Fetch> PromoCache::icon(const std::string& folder, const std::string& id,
                                                    const std::string& url, engine::WebRequestOptions options) {
  const std::string path = Utils::GetImagePath(folder, id);
  auto fetch = std::make_shared<Fetch>();
  if (path.empty()) {
    // Nowhere to keep it (no data folder, or an id we never turn into a file name).
    fetch->settled_ = true;
    fetch->error_ = "no place for the icon";
    return fetch;
  }
  if (!trimmedFolders_[folder]) {
    // Marked before trimming, so each folder gets this first clean-up once in the cache's
    // lifetime.
    trimmedFolders_[folder] = true;
    trim(folder);  // what earlier runs left behind
  }
  // The path depends on folder and id alone, so a second request for the same app shares the first
  // download even if its url differs.
  auto& slot = icons_[path];
  if (!slot) {
    options.maxBodyBytes = std::min(options.maxBodyBytes, kMaxIconBytes);
    fetch->key_ = path;
    fetch->path_ = path;
    fetch->request_ = engine::WebRequest::get(url, options);
    slot = fetch;
  }
  return slot;
}

void PromoCache::settle(Fetch& fetch) {
  if (fetch.settled_) return;
  fetch.settled_ = true;
  // Moved out so that the request is released when this function ends, while the Fetch may live on
  // in the map.
  auto request = std::move(fetch.request_);
  if (!request || !request->succeeded()) {
    fetch.error_ = request ? request->error() : "no request";
  } else if (fetch.path_.empty()) {
    fetch.succeeded_ = true;
    fetch.text_ = request->text();
  } else {
    const auto& bytes = request->bytes();
    // Something that is not a picture would only be a missing icon later: keep the app out.
    if (engine::isDecodableImage(bytes.data(), bytes.size()) &&
        Utils::WriteFile(fetch.path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      fetch.succeeded_ = true;
      // Names the new icon as the one to keep, so its own arrival cannot evict it.
      trim(fs::path(fetch.path_).parent_path().string(), fs::path(fetch.path_).filename().string());
    }
  }
  if (!fetch.succeeded_) {
    // Forgotten, so that a later window tries again; those waiting on it read its result.
    auto& entries = fetch.path_.empty() ? descriptors_ : icons_;
    auto it = entries.find(fetch.key_);
    // Erases the entry only if it still is this fetch; another one stored under the same key
    // stays.
    if (it != entries.end() && it->second.get() == &fetch) entries.erase(it);
  }
}

void PromoCache::trim(const std::string& folder, const std::string& keep) {
  if (folder.empty()) return;
  struct File {
    fs::path path;
    fs::file_time_type time;
    uintmax_t size;
  };
  std::vector<File> files;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || !isIconFile(it->path().filename().string())) continue;
    File f{it->path(), it->last_write_time(fileEc), it->file_size(fileEc)};
    // A file whose time or size cannot be read is left out of both the total and the removal list.
    if (fileEc) continue;
    total += f.size;
    // The kept file counts toward the total but is never a candidate for removal.
    if (f.path.filename() != keep) files.push_back(std::move(f));
  }
  if (total <= kMaxCacheBytes) return;
  // Oldest first, with the name settling equal times so the order is fixed. If the limit were 10,
  // files of 4, 5 and 3 would total 12, and removing the oldest, 4, would leave 8 and end the
  // loop.
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
    return a.time != b.time ? a.time < b.time : a.path.filename() < b.path.filename();
  });
  for (const File& f : files) {
    if (total <= kMaxCacheBytes) break;
    std::error_code removeEc;
    // Only a real removal lowers the total, so after a failed one the loop goes on to the next
    // oldest file.
    if (fs::remove(f.path, removeEc)) total -= f.size;
  }
}

}  // namespace game
