// Systems run in their declared order in every phase of the frame, however late or early
// each was first used, and are freed last first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/overlay/overlay_list.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_shaker.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_event_system.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// Writes down every phase it is called for, with its name.
template <SystemOrder Order>
class Probe : public EngineSystem {
 public:
  // The place comes from the template argument, so each order value makes a separate type and one
  // engine can hold all four probes.
  static constexpr SystemOrder kOrder = Order;
  // The log is borrowed, not owned. It has to outlive the engine, because the destructor writes to
  // it as well.
  Probe(std::string name, Lines* log) : name_(std::move(name)), log_(log) {}
  // Makes the order of freeing visible in the same log as the phases.
  ~Probe() override { log_->push_back(name_ + " freed"); }
  void physicsStep(Engine&) override { log_->push_back(name_ + " physics"); }
  void beforeFrame(Engine&) override { log_->push_back(name_ + " before"); }
  void afterLate(Engine&) override { log_->push_back(name_ + " late"); }
  void endOfFrame(Engine&) override { log_->push_back(name_ + " end"); }
  void sceneUnloading(Engine&) override { log_->push_back(name_ + " unloading"); }

 private:
  std::string name_;
  Lines* log_;
};

using PhysicsProbe = Probe<SystemOrder::Physics>;
using ServicesProbe = Probe<SystemOrder::Services>;
using UiProbe = Probe<SystemOrder::UiEvents>;
using RenderProbe = Probe<SystemOrder::Render>;

// Each case adds the same four systems in another sequence and must produce the same log, which
// shows that only kOrder decides the place.
TEST(SystemOrder, EveryPhaseRunsTheSystemsInTheirOrderWhicheverCameFirst) {
  // The same four systems first used in two different orders give the same frames.
  struct Case {
    const char* name;
    std::vector<int> addOrder;  // indexes into the four below
  };
  const Case cases[] = {{"in order", {0, 1, 2, 3}}, {"reversed", {3, 2, 1, 0}}, {"mixed", {2, 0, 3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands outside the inner block: the engine is destroyed at the end of that block, so the
    // "freed" lines are already in the log when it is compared.
    Lines log;
    {
      Engine e;
      // Step and frame have the same length, which gives one round of "physics" lines in the
      // single frame.
      e.clock().setFixedDt(1.0f / 60);
      for (int i : c.addOrder) {
        // The type must be known when compiling, so the index picks one of four calls. Going
        // through addOrder in the outer loop keeps the sequence of the case.
        if (i == 0) e.addSystem<PhysicsProbe>("physics", &log);
        if (i == 1) e.addSystem<ServicesProbe>("services", &log);
        if (i == 2) e.addSystem<UiProbe>("ui", &log);
        if (i == 3) e.addSystem<RenderProbe>("render", &log);
      }
      e.runFrame(1.0 / 60);
      // The frame itself unloads no scene, so this phase is set off by hand.
      e.notifySceneUnloading();
    }
    // Six rounds of four lines. The first five follow the declared order; the last, written while
    // the engine is destroyed, runs backwards from render to physics.
    EXPECT_EQ(log, (Lines{"physics physics",   "services physics",   "ui physics",     "render physics",  //
                          "physics before",    "services before",    "ui before",      "render before",   //
                          "physics late",      "services late",      "ui late",        "render late",     //
                          "physics end",       "services end",       "ui end",         "render end",      //
                          "physics unloading", "services unloading", "ui unloading",   "render unloading",
                          "render freed",      "ui freed",           "services freed", "physics freed"}));
  }
}

// Added while the systems' phase runs: joins from the next phase on, never twice.
class Latecomer : public EngineSystem {
 public:
  // A place ahead of Inviter's UiEvents. Joining late must still put it first in the next phase,
  // and merely appending it to the end would not.
  static constexpr SystemOrder kOrder = SystemOrder::Physics;
  explicit Latecomer(Lines* log) : log_(log) {}
  void beforeFrame(Engine&) override { log_->push_back("latecomer before"); }
  void afterLate(Engine&) override { log_->push_back("latecomer late"); }

 private:
  Lines* log_;
};

class Inviter : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::UiEvents;
  explicit Inviter(Lines* log) : log_(log) {}
  // Adds a system while the engine is going through its systems for this same phase, so that walk
  // has to cope with the list growing under it.
  void beforeFrame(Engine& e) override {
    log_->push_back("inviter before");
    // The lookup by type finds nothing the first time. The check stops a second Latecomer from
    // being added in later frames.
    if (!e.system<Latecomer>()) e.addSystem<Latecomer>(log_);
  }
  void afterLate(Engine&) override { log_->push_back("inviter late"); }

 private:
  Lines* log_;
};

TEST(SystemOrder, ASystemFirstUsedDuringAPhaseTakesItsPlaceFromTheNextPhase) {
  Lines log;
  Engine e;
  e.addSystem<Inviter>(&log);
  e.runFrame(1.0 / 60);
  // There is no "latecomer before", as that phase was already under way when it was added. In the
  // late phase it comes ahead of the inviter that brought it in.
  EXPECT_EQ(log, (Lines{"inviter before", "latecomer late", "inviter late"}));
}

// Calling of() makes a system on first use. The calls below run in exactly the reverse of the
// expected order, so an engine that kept the order of first use would fail.
TEST(SystemOrder, TheEngineSystemsTakeTheirDocumentedPlaces) {
  Engine e;
  // First used the wrong way round.
  auto& render = RenderWorld::of(e);
  auto& shake = CameraShakeSystem::of(e);
  auto& audio = AudioSystem::of(e);
  auto& ui = UiEventSystem::of(e);
  auto& overlays = OverlayList::of(e);
  auto& physics = PhysicsWorld::of(e);
  // Compares addresses, so the references taken first must still be good after the later systems
  // were added. The lists must also match in length: an engine holds no system here beyond the six
  // that were asked for.
  EXPECT_EQ(e.systemsInOrder(), (std::vector<const EngineSystem*>{&physics, &overlays, &ui, &audio, &shake, &render}));
}

}  // namespace
