#pragma once
// Checked references. Every scene object and behaviour owns a slot in one registry; a
// Ref remembers the slot and its generation, so once the target is destroyed the slot's
// generation moves on and the Ref reads as empty instead of dangling.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Tracked {
 public:
  Tracked();
  virtual ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  // Resolves a slot/generation pair; nullptr when that object is gone.
  static Tracked* resolve(uint32_t slot, uint32_t generation);
  static size_t liveCount();

 private:
  uint32_t slot_;
  uint32_t generation_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  Ref(T& target) { reset(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    reset(other.get());
  }

  void reset(T* target = nullptr) {
    if (target) {
      const Tracked* t = target;
      slot_ = t->slot();
      generation_ = t->generation();
      ptr_ = target;
    } else {
      slot_ = 0;
      generation_ = 0;
      ptr_ = nullptr;
    }
  }

  T* get() const {
    if (!ptr_) return nullptr;
    return Tracked::resolve(slot_, generation_) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  T* ptr_ = nullptr;
};

// Takes an item, and any reference that went null, out of a registry of references.
template <class T>
void dropRef(std::vector<Ref<T>>& list, T* item) {
  std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
}

}  // namespace engine
