/*
 * Holds one slot for the policy hooks and one for the loader hooks. Registering replaces whatever
 * the slot held, and Current hands out the pointer only while its owner lives, so callers test it
 * for null.
 */
#include "game/adbase/AdPolicyHooks.h"

#include "engine/core/behaviour.h"

namespace game {

namespace {

template <class Hooks>
struct HookEntry {
  engine::Ref<engine::Behaviour> owner;
  // A plain pointer cannot tell when its object is destroyed, so current() checks owner first.
  Hooks* hooks = nullptr;

  Hooks* current() const { return owner ? hooks : nullptr; }
};

HookEntry<AdPolicyHooks>& policyEntry() {
  static HookEntry<AdPolicyHooks> entry;
  return entry;
}

HookEntry<AdLoaderHooks>& loaderEntry() {
  static HookEntry<AdLoaderHooks> entry;
  return entry;
}

}  // namespace

void AdPolicyHooks::Register(engine::Behaviour& owner, AdPolicyHooks& hooks) { policyEntry() = {&owner, &hooks}; }

void AdPolicyHooks::Unregister(const AdPolicyHooks& hooks) {
  // An old instance that unregisters after its successor has registered leaves the successor in
  // place.
  if (policyEntry().hooks == &hooks) policyEntry() = {};
}

AdPolicyHooks* AdPolicyHooks::Current() { return policyEntry().current(); }

void AdLoaderHooks::Register(engine::Behaviour& owner, AdLoaderHooks& hooks) { loaderEntry() = {&owner, &hooks}; }

void AdLoaderHooks::Unregister(const AdLoaderHooks& hooks) {
  if (loaderEntry().hooks == &hooks) loaderEntry() = {};
}

AdLoaderHooks* AdLoaderHooks::Current() { return loaderEntry().current(); }

}  // namespace game
