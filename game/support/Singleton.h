#pragma once
// Base of a behaviour of which exactly one should exist: Instance finds the one in the
// loaded scenes, or makes one on a new object kept across scene loads. Once any T has
// been destroyed (normally at shutdown) it makes no more and answers null.
//
//   class AppstoreHandler : public Singleton<AppstoreHandler> { ... };
//   AppstoreHandler* h = AppstoreHandler::Instance(engine);
//
// The engine is passed in because nothing in this engine is global. A T that overrides
// onDestroyed must call Singleton<T>::onDestroyed.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/tracked.h"
#include "engine/log/log.h"

namespace game {

template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T* Instance(engine::Engine& engine) {
    if (applicationIsQuitting) {
      engine::Log::warning("[Singleton] Instance '" + TypeName() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    // Recursive, so a T that asks for its own instance while being created does not
    // lock itself out.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
      const std::vector<T*> found = engine.findAll<T>();
      _instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        engine::Log::error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
            "scene might fix it.");
      } else if (found.empty()) {
        // Built detached and adopted, so the component is registered before its
        // lifecycle calls run.
        auto made = engine::SceneObject::make("~" + TypeName());
        T& component = made->template add<T>();
        _instance = &component;
        engine::SceneObject& object = engine.persistentScene().adopt(std::move(made));
        engine.keepAcrossLoads(object);
        engine::Log::info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" + object.name() +
                          " (SceneObject)' was created with keepAcrossLoads.");
      } else {
        engine::Log::info("[Singleton] Using instance already created: " + _instance->object().name());
      }
    }
    return _instance.get();
  }

  void onDestroyed() override { applicationIsQuitting = true; }

  // The type's name as the game knows it: its C++ name without the game's namespace.
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    constexpr std::string_view prefix = "game::";
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
  }

 protected:
  Singleton() = default;

 private:
  static inline engine::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace game
