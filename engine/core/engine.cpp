#include "engine/core/engine.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/startup_times.h"
#include "engine/log/log.h"
#include "engine/store/store.h"

namespace engine {

// Log lines reach the engine from any thread. The sink holds this inbox, not the engine,
// so a worker that logs while the engine goes away finds it detached instead of freed.
struct Engine::LogInbox {
  std::mutex mutex;
  Engine* engine = nullptr;
  std::thread::id owner;
  std::vector<std::string> held;  // lines from other threads, traced next frame
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      routines_(*this),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      scenes_(*this) {
  if (config_.dataDir.empty()) {
    store_ = Store::openInMemory();
  } else {
    std::error_code ec;
    std::filesystem::create_directories(config_.dataDir, ec);
    store_ = Store::open((std::filesystem::path(config_.dataDir) / "store.db").string());
  }
  startup::mark("store");
  persistent_->activate();
  logInbox_ = std::make_shared<LogInbox>();
  logInbox_->engine = this;
  logInbox_->owner = std::this_thread::get_id();
  logSink_ = Log::addSink([inbox = logInbox_](const LogLine& line) {
    std::string text = logLevelName(line.level);
    if (line.dropped) text += " dropped";
    text += ' ';
    text += line.text;
    Engine* here = nullptr;
    {
      std::lock_guard lock(inbox->mutex);
      if (!inbox->engine) return;
      if (std::this_thread::get_id() == inbox->owner) {
        here = inbox->engine;                  // only this thread destroys the engine, so it stays alive
      } else if (inbox->held.size() < 4096) {  // a flood from a worker must not grow without end
        inbox->held.push_back(std::move(text));
      }
    }
    if (here) here->trace("log", text);
  });
}

Engine::~Engine() {
  Log::removeSink(logSink_);
  traceHeldLogLines();
  {
    std::lock_guard lock(logInbox_->mutex);
    logInbox_->engine = nullptr;
  }
  scenes_.unloadAll();
  persistent_->unload();
  // Last first: a system may use those before it until it is gone.
  while (!systems_.empty()) {
    const EngineSystem& last = *systems_.back().system;
    systemIndex_.erase(typeid(last));
    systems_.pop_back();
  }
}

void Engine::insertSystem(SystemOrder order, std::unique_ptr<EngineSystem> system) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                             [](SystemOrder o, const OrderedSystem& s) { return o < s.order; });
  systems_.insert(at, OrderedSystem{order, std::move(system)});
}

void Engine::forEachSystem(void (EngineSystem::*phase)(Engine&)) {
  // A system first used during the phase joins from the next one on.
  std::vector<EngineSystem*> snapshot;
  snapshot.reserve(systems_.size());
  for (const OrderedSystem& s : systems_) snapshot.push_back(s.system.get());
  for (EngineSystem* s : snapshot) (s->*phase)(*this);
}

std::vector<const EngineSystem*> Engine::systemsInOrder() const {
  std::vector<const EngineSystem*> out;
  for (const OrderedSystem& s : systems_) out.push_back(s.system.get());
  return out;
}

void Engine::setStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

// The frame, in this order:
//   1. a scene load that is due activates (the old scene's objects are destroyed first);
//   2. the clock advances (scaled time stops while the time scale is 0);
//   3. behaviours that became active since the last frame get their start call;
//   4. physics at the fixed step, as often as the scaled time asks: behaviours' physics
//      steps, then the systems' step, which reports trigger and collision contacts;
//   5. systems before the frame (SDK callbacks, then UI pointer events from this frame's
//      input; systems always run in SystemOrder, see engine_system.h);
//   6. frame steps;
//   7. routines waiting for the next frame, for game or real seconds or a condition;
//   8. late steps, then the systems after them (audio positions, camera shake);
//   9. render;
//  10. routines waiting for the end of the frame, then the systems' end of frame;
//  11. objects and behaviours destroyed during the frame are freed.
void Engine::runFrame(double unscaledDt) {
  scenes_.update();
  clock_.beginFrame(unscaledDt);
  traceHeldLogLines();
  runStarts();

  physicsAccumulator_ += clock_.dt();
  int steps = 0;
  const double fixed = clock_.fixedDt();
  while (physicsAccumulator_ >= fixed && steps < 8) {
    clock_.setInPhysicsStep(true);
    runBehaviourStep(Behaviour::kPhysicsStep);
    forEachSystem(&EngineSystem::physicsStep);
    clock_.setInPhysicsStep(false);
    physicsAccumulator_ -= fixed;
    ++steps;
  }
  if (steps == 8) physicsAccumulator_ = 0;  // a long stall: drop the backlog

  forEachSystem(&EngineSystem::beforeFrame);
  runBehaviourStep(Behaviour::kFrameStep);
  routines_.resumeFramePhase();
  runBehaviourStep(Behaviour::kLateStep);
  forEachSystem(&EngineSystem::afterLate);

  if (renderHook_) renderHook_(*this);

  routines_.resumeEndOfFramePhase();
  forEachSystem(&EngineSystem::endOfFrame);
  flushDestroyed();
  routines_.collect();
  store_->tick();  // writes held back by a locked store file, a few times a second at most
}

void Engine::runStarts() {
  // New behaviours may appear while starting others; they start in the same pass.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i].get();
    if (!b || b->started() || !b->activeAndEnabled()) continue;
    b->markStarted();
    try {
      b->onStart();
    } catch (const std::exception& e) {
      reportError(b->name() + ": start failed: " + e.what());
    }
  }
}

void Engine::runBehaviourStep(unsigned step) {
  const size_t n = behaviours_.size();  // those added during the step wait a frame
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i].get();
    if (!b || !b->started() || !b->activeAndEnabled() || !(b->steps() & step)) continue;
    try {
      if (step == Behaviour::kFrameStep)
        b->onFrame();
      else if (step == Behaviour::kPhysicsStep)
        b->onPhysicsStep();
      else
        b->onLateFrame();
    } catch (const std::exception& e) {
      reportError(b->name() + ": step failed: " + e.what());
    }
  }
}

void Engine::flushDestroyed() {
  // Destroying may queue more (a destroyed call destroying others): loop until empty.
  while (!destroyObjects_.empty() || !destroyBehaviours_.empty()) {
    auto behaviours = std::move(destroyBehaviours_);
    destroyBehaviours_.clear();
    for (auto& r : behaviours) {
      Behaviour* b = r.get();
      if (!b) continue;
      b->shutdown();
      b->object().removeBehaviour(*b);
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& r : objects) {
      SceneObject* o = r.get();
      if (!o) continue;
      o->shutdown();
      if (o->parent())
        o->parent()->detachChild(*o);
      else if (o->scene())
        o->scene()->detachRoot(*o);
    }
  }
  std::erase_if(behaviours_, [](const Ref<Behaviour>& r) { return !r; });
}

void Engine::registerBehaviour(Behaviour& b) { behaviours_.emplace_back(&b); }

void Engine::reportError(std::string_view what) {
  trace("error", what);
  Log::error(what);
}

void Engine::notifySceneUnloading() { forEachSystem(&EngineSystem::sceneUnloading); }

void Engine::forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) const {
  bool stop = false;
  auto guard = [&](SceneObject& o) {
    if (!visit(o)) stop = true;
    return !stop;
  };
  if (Scene* s = scenes_.loaded()) s->forEach(guard, includeInactive);
  if (!stop) persistent_->forEach(guard, includeInactive);
}

SceneObject* Engine::find(std::string_view name, bool includeInactive) const {
  SceneObject* found = nullptr;
  forEachObject(
      [&](SceneObject& o) {
        if (o.name() == name && !o.destroyPending()) found = &o;
        return found == nullptr;
      },
      includeInactive);
  return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject(
      [&](SceneObject& o) {
        if (o.tag() == tag && !o.destroyPending()) found = &o;
        return found == nullptr;
      },
      false);
  return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  forEachObject(
      [&](SceneObject& o) {
        if (o.tag() == tag && !o.destroyPending()) out.push_back(&o);
        return true;
      },
      false);
  return out;
}

SceneObject& Engine::create(std::string name) {
  Scene* s = scenes_.loaded();
  return (s ? *s : *persistent_).create(std::move(name));
}

SceneObject& Engine::instantiate(const Template& factory, SceneObject* parent) {
  if (parent && parent->scene()) return parent->scene()->instantiate(factory, parent);
  Scene* s = scenes_.loaded();
  return (s ? *s : *persistent_).instantiate(factory, nullptr);
}

void Engine::destroy(SceneObject& object) {
  if (object.destroyPending()) return;
  object.markDestroyPending();
  destroyObjects_.emplace_back(&object);
}

void Engine::destroy(Behaviour& behaviour) {
  if (behaviour.destroyPending()) return;
  behaviour.markDestroyPending();
  destroyBehaviours_.emplace_back(&behaviour);
}

void Engine::keepAcrossLoads(SceneObject& object) {
  SceneObject& root = object.root();
  Scene* from = root.scene();
  if (!from || from == persistent_.get()) return;
  auto owned = from->detachRoot(root);
  if (owned) persistent_->adopt(std::move(owned));
}

void Engine::setFocus(bool focused) {
  input_.noteFocus(focused);
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i].get();
    if (b && b->activeAndEnabled()) b->onFocus(focused);
  }
}

void Engine::traceHeldLogLines() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(logInbox_->mutex);
    lines.swap(logInbox_->held);
  }
  for (const auto& text : lines) trace("log", text);
}

void Engine::trace(std::string_view word, std::string_view text) {
  if (!traceSink_) return;
  std::string line = std::to_string(clock_.frame());
  line += ' ';
  line += word;
  if (!text.empty()) {
    line += ' ';
    line += text;
  }
  traceSink_(line);
}

}  // namespace engine
