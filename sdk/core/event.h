#pragma once
// A list of handlers that an SDK raises, like the event members the game subscribes to.
// Handlers may add or remove handlers while the event is being raised: the raise works on
// a copy, and a handler removed during the raise is not called any more.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for remove().
  int add(Handler h) {
    if (!h) return 0;
    const int id = ++lastId_;
    slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(h), true}));
    return id;
  }
  Event& operator+=(Handler h) {
    add(std::move(h));
    return *this;
  }
  void remove(int id) {
    for (auto& s : slots_)
      if (s->id == id) s->live = false;
    std::erase_if(slots_, [id](const std::shared_ptr<Slot>& s) { return s->id == id; });
  }
  void clear() {
    for (auto& s : slots_) s->live = false;
    slots_.clear();
  }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  void operator()(Args... args) const {
    auto copy = slots_;
    for (auto& s : copy)
      if (s->live) s->fn(args...);
  }

 private:
  struct Slot {
    int id;
    Handler fn;
    bool live;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int lastId_ = 0;
};

}  // namespace sdk
