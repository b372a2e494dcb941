#pragma once
// A list of listeners with ids, invoked in the order they were added. Invoking is safe
// against the listeners themselves: one may remove itself or others (removed ones are
// not called any more), add new ones (they wait for the next invoke), or cause the
// owner of the list to go away (the rest of the round is dropped).
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Ids are unique across every list, so a component holding several lists can remove by
// id alone.
inline int nextUiListenerId() {
  static std::atomic<int> next{1};
  return next.fetch_add(1);
}
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() : state_(std::make_shared<State>()) {}
  ~UiEvent() { state_->entries.clear(); }
  UiEvent(const UiEvent&) = delete;
  UiEvent& operator=(const UiEvent&) = delete;

  int addListener(Listener fn) {
    int id = detail::nextUiListenerId();
    state_->entries.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }
  // False when no listener had that id.
  bool removeListener(int id) {
    auto& v = state_->entries;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->id == id) {
        v.erase(it);
        return true;
      }
    return false;
  }
  void removeAllListeners() { state_->entries.clear(); }
  size_t listenerCount() const { return state_->entries.size(); }
  bool hasListener(int id) const { return find(*state_, id) != nullptr; }

  void invoke(Args... args) const {
    // The state outlives this list if a listener frees the owner; the snapshot keeps
    // each function alive while it runs even if it removes itself.
    std::shared_ptr<State> state = state_;
    std::vector<Entry> round = state->entries;
    for (const Entry& e : round) {
      if (!find(*state, e.id)) continue;
      (*e.fn)(args...);
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  struct State {
    std::vector<Entry> entries;
  };
  static const Entry* find(const State& s, int id) {
    for (const Entry& e : s.entries)
      if (e.id == id) return &e;
    return nullptr;
  }

  std::shared_ptr<State> state_;
};

}  // namespace engine
