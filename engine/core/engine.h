#pragma once
// The engine: clock, scenes, behaviours, routines, systems and services, and the one
// function that runs a frame in the documented order.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/engine_system.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/input/input.h"

namespace engine {

class Store;

struct EngineConfig {
  uint64_t seed = 1;
  std::string dataDir;  // store and caches; "" keeps the store in memory
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  Store& store() { return *store_; }
  void setStore(std::unique_ptr<Store> store);
  Input& input() { return input_; }
  Device& device() { return device_; }
  Settings& settings() { return settings_; }
  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }
  const EngineConfig& config() const { return config_; }

  // Systems, looked up by type; the engine owns them. They take their place by
  // T::kOrder (engine_system.h), not by when they were first used; systems of one
  // order keep the order they came in.
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    static_assert(std::is_same_v<std::remove_cv_t<decltype(T::kOrder)>, SystemOrder>,
                  "a system declares its place in the frame: static constexpr SystemOrder kOrder");
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systemIndex_[typeid(T)] = s.get();
    insertSystem(T::kOrder, std::move(s));
    return ref;
  }
  // The systems in the order they run (tests, tools).
  std::vector<const EngineSystem*> systemsInOrder() const;
  template <class T>
  T* system() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // One frame of unscaledDt seconds (input already gathered by the backend).
  void runFrame(double unscaledDt);
  // Drawing is the backend's; it is called at the render point of the frame.
  void setRenderHook(std::function<void(Engine&)> hook) { renderHook_ = std::move(hook); }

  // Finding objects in the loaded scene and among those that survive loads. Only active
  // objects are found unless asked.
  SceneObject* find(std::string_view name, bool includeInactive = false) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject(
        [&](SceneObject& o) {
          for (T* t : o.getAll<T>())
            if (includeInactive || t->activeAndEnabled()) out.push_back(t);
          return true;
        },
        includeInactive);
    return out;
  }
  template <class T>
  T* findFirst(bool includeInactive = false) const {
    auto all = findAll<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  void forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = true) const;

  // Creates an object in the loaded scene (or the persistent one before any load).
  SceneObject& create(std::string name = "");
  SceneObject& instantiate(const Template& factory, SceneObject* parent = nullptr);
  // Destruction happens at the end of the frame.
  void destroy(SceneObject& object);
  void destroy(Behaviour& behaviour);
  // The object's root survives scene loads from now on.
  void keepAcrossLoads(SceneObject& object);
  Scene& persistentScene() { return *persistent_; }
  Scene* loadedScene() const { return scenes_.loaded(); }

  // Focus gained / lost, passed to every behaviour.
  void setFocus(bool focused);

  // Notable events for the run's trace: "<frame> <word> <text>". Main thread only; log
  // lines written on worker threads are held and traced at the start of the next frame.
  void trace(std::string_view word, std::string_view text);
  void setTraceSink(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }

  // Behaviour registry (engine internals).
  void registerBehaviour(Behaviour& b);
  void reportError(std::string_view what);
  void notifySceneUnloading();

 private:
  void insertSystem(SystemOrder order, std::unique_ptr<EngineSystem> system);
  void forEachSystem(void (EngineSystem::*phase)(Engine&));
  void runStarts();
  void runBehaviourStep(unsigned step);
  void flushDestroyed();
  void traceHeldLogLines();
  struct LogInbox;

  EngineConfig config_;
  Clock clock_;
  Random random_;
  std::unique_ptr<Store> store_;
  Input input_;
  Device device_;
  Settings settings_;
  RoutineScheduler routines_;
  std::unique_ptr<Scene> persistent_;
  SceneManager scenes_;
  struct OrderedSystem {
    SystemOrder order;
    std::unique_ptr<EngineSystem> system;
  };
  std::vector<OrderedSystem> systems_;  // by order
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  std::vector<Ref<Behaviour>> behaviours_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Behaviour>> destroyBehaviours_;
  std::function<void(Engine&)> renderHook_;
  std::function<void(const std::string&)> traceSink_;
  double physicsAccumulator_ = 0.0;
  int logSink_ = 0;
  std::shared_ptr<LogInbox> logInbox_;
};

}  // namespace engine
