/*
 * Keeps a table of living objects, so a slot and generation pair can be checked before use.
 * Construction takes a freed slot or adds one, destruction gives it back, and resolve compares
 * generations.
 */
#include "engine/core/tracked.h"

#include <vector>

namespace engine {
namespace {

struct Registry {
  struct Slot {
    Tracked* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free;
  size_t live = 0;
};

// Objects live on the main thread only; the registry needs no lock.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Tracked::Tracked() {
  auto& r = registry();
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[slot_].object = this;
  generation_ = r.slots[slot_].generation;
  ++r.live;
}

Tracked::~Tracked() {
  auto& r = registry();
  auto& s = r.slots[slot_];
  s.object = nullptr;
  // An object in slot 5 at generation 1 leaves it at 2, so the old pair (5, 1) fails in resolve
  // even once the slot is reused.
  ++s.generation;
  r.free.push_back(slot_);
  --r.live;
}

Tracked* Tracked::resolve(uint32_t slot, uint32_t generation) {
  auto& r = registry();
  if (slot == 0 || slot >= r.slots.size()) return nullptr;
  const auto& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

size_t Tracked::liveCount() { return registry().live; }

}  // namespace engine
