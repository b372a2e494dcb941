/*
 * Keeps scheduled and delivered notifications in two lists, mirrored to a JSON file when there is
 * a data folder. Construction sets up the device clock, loads the file and delivers what fell due
 * while the program was not running; after that, deliverDue runs before each frame. Changes to the
 * lists are saved before they are traced or announced. Ids come from a counter stored with the
 * lists, so cancelled ids are not handed out again until the whole range is used up.
 */
#include "sdk/notifications/local_notifications.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/core/engine.h"
#include "sdk/core/json_file.h"

namespace sdk::notifications {
namespace {

using nlohmann::json;

// The keys must match those read by fromJson, or saved entries lose fields or are dropped on the
// next start.
json toJson(const Notification& n) {
  return json{{"id", n.id},
              {"title", n.content.title},
              {"text", n.content.text},
              {"smallIcon", n.content.smallIcon},
              {"largeIcon", n.content.largeIcon},
              {"customData", n.content.customData},
              {"fireTime", n.fireTime}};
}

// A stored entry, or false when it is not one (a damaged file loses that entry only).
bool fromJson(const json& j, Notification& n) {
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer() || !j.contains("fireTime") ||
      !j["fireTime"].is_number())
    return false;
  // A missing or non-string text becomes empty instead of rejecting the entry; only the id and the
  // time are required.
  auto text = [&](const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
  };
  // Ids are positive 32-bit numbers; a file holding anything else loses that entry.
  const int64_t id = j["id"].get<int64_t>();
  if (id < 1 || id > std::numeric_limits<int>::max()) return false;
  n.id = static_cast<int>(id);
  n.fireTime = j["fireTime"].get<double>();
  n.content = {text("title"), text("text"), text("smallIcon"), text("largeIcon"), text("customData")};
  // A NaN time compares false with every clock value, so such an entry would stay pending for
  // good.
  return std::isfinite(n.fireTime);
}

std::vector<Notification> readList(const json& root, const char* key) {
  std::vector<Notification> out;
  if (!root.contains(key) || !root[key].is_array()) return out;
  for (const auto& e : root[key]) {
    Notification n;
    if (fromJson(e, n)) out.push_back(std::move(n));
  }
  return out;
}

}  // namespace

LocalNotifications::LocalNotifications(engine::Engine& engine) : engine_(engine) {
  using namespace std::chrono;
  // Subtracting the engine's elapsed time gives the wall time at its zero. If the wall clock reads
  // 1000 when realTime is 5, the start is 995, and at realTime 8 deviceTime gives 1003.
  startWallTime_ = duration<double>(system_clock::now().time_since_epoch()).count() - engine.clock().realTime();
  load();
  // Nothing can have subscribed to onDelivered yet, so overdue entries show up only in the
  // delivered list and the trace.
  deliverDue();
}

LocalNotifications& LocalNotifications::of(engine::Engine& engine) {
  if (auto* s = engine.system<LocalNotifications>()) return *s;
  return engine.addSystem<LocalNotifications>(engine);
}

double LocalNotifications::deviceTime() const { return startWallTime_ + engine_.clock().realTime() + clockOffset_; }

std::string LocalNotifications::filePath() const {
  const std::string& dir = engine_.config().dataDir;
  return dir.empty() ? std::string() : (std::filesystem::path(dir) / "sdk_notifications.json").string();
}

void LocalNotifications::load() {
  const std::string path = filePath();
  if (path.empty()) return;
  const json root = readJsonFile(path);
  if (!root.is_object()) return;
  pending_ = readList(root, "pending");
  delivered_ = readList(root, "delivered");
  int maxId = 0;
  for (const auto* list : {&pending_, &delivered_})
    for (const auto& n : *list) maxId = std::max(maxId, n.id);
  nextId_ = static_cast<int64_t>(maxId) + 1;
  // The saved counter can be ahead of the lists when the newest entries were cancelled: with a
  // highest id of 7 and a saved 12, the next id is 12. The larger value wins, so a stale counter
  // cannot repeat a listed id.
  if (root.contains("nextId") && root["nextId"].is_number_integer()) {
    const int64_t saved = root["nextId"].get<int64_t>();
    if (saved >= 1 && saved <= kIdsExhausted) nextId_ = std::max(nextId_, saved);
  }
}

void LocalNotifications::save() const {
  const std::string path = filePath();
  if (path.empty()) return;
  json root{{"nextId", nextId_}, {"pending", json::array()}, {"delivered", json::array()}};
  for (const auto& n : pending_) root["pending"].push_back(toJson(n));
  for (const auto& n : delivered_) root["delivered"].push_back(toJson(n));
  writeJsonFile(path, root);
}

void LocalNotifications::initialize(bool cancelAllPending) {
  initialized_ = true;
  if (cancelAllPending) {
    // The constructor may already have moved overdue entries to the delivered list, so clearing
    // both lists is needed for an empty start.
    cancelAll();
    clearDelivered();
  }
}

int LocalNotifications::schedule(const NotificationContent& content, double delaySeconds) {
  // Infinite and NaN delays also become 0. The notification is then due at once but waits for the
  // next deliverDue.
  if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
  Notification n;
  n.id = allocateId();
  n.content = content;
  n.fireTime = deviceTime() + delaySeconds;
  pending_.push_back(n);
  save();
  std::ostringstream t;
  t << "scheduled " << n.id << ' ' << delaySeconds << "s " << content.title;
  engine_.trace("notification", t.str());
  return n.id;
}

int LocalNotifications::allocateId() {
  if (nextId_ < kIdsExhausted) return static_cast<int>(nextId_++);
  // Every id up to the limit has been handed out once: reuse the lowest one nothing holds
  // rather than wrap round to negative ids.
  std::vector<int> used;
  for (const auto* list : {&pending_, &delivered_})
    for (const auto& n : *list) used.push_back(n.id);
  std::sort(used.begin(), used.end());
  int id = 1;
  // The walk finds the first gap in the sorted ids. With 1, 2 and 4 in use, id rises to 3, then 4
  // is greater and ends the loop, giving 3.
  for (int u : used) {
    if (u == id) ++id;
    if (u > id) break;
  }
  return id;
}

void LocalNotifications::cancel(int id) {
  const auto before = pending_.size();
  std::erase_if(pending_, [id](const Notification& n) { return n.id == id; });
  // An unknown or already delivered id changes nothing, so there is no write and no trace.
  if (pending_.size() == before) return;
  save();
  engine_.trace("notification", "cancelled " + std::to_string(id));
}

void LocalNotifications::cancelAll() {
  if (pending_.empty()) return;
  pending_.clear();
  save();
  engine_.trace("notification", "cancelled all");
}

void LocalNotifications::clearDelivered() {
  if (delivered_.empty()) return;
  delivered_.clear();
  save();
}

void LocalNotifications::deliverDue() {
  const double now = deviceTime();
  // Due entries move to a local list, so handlers may schedule or cancel without disturbing the
  // loop that calls them. Something scheduled there with no delay waits for the next call.
  std::vector<Notification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->fireTime <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // Delivery follows fire time, not scheduling order: entries due at 100 and 90 arrive as 90, then
  // 100. Equal times keep their pending order.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  for (const auto& n : due) delivered_.push_back(n);
  save();
  for (const auto& n : due) {
    engine_.trace("notification", "delivered " + std::to_string(n.id) + " " + n.content.title);
    onDelivered(n);
  }
}

}  // namespace sdk::notifications
