#pragma once
// Overlap detection for the game's objects. Nothing is simulated: game code moves objects
// directly and the world only reports which colliders started or stopped overlapping
// (trigger enter/leave, collision at contact start) and answers ray casts.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine_system.h"
#include "engine/math/math.h"

namespace engine {

class Engine;
class PhysicsWorld;

// Marks an object (and the colliders on it and below it) as a physics body. Pairs of
// colliders interact only when at least one of them belongs to a body.
class Body : public Behaviour {
 public:
  bool kinematic = true;  // positions are always set by game code; kept for the game's data
};

enum class ColliderShape { Sphere, Box };

// Axis-aligned world bounds.
struct Bounds {
  vec3 min{0.f};
  vec3 max{0.f};
  bool overlaps(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
};

// A collider placed in the world: shape data with the object's transform applied.
struct WorldShape {
  ColliderShape shape = ColliderShape::Box;
  vec3 center{0.f};
  quat rotation{1.f, 0.f, 0.f, 0.f};  // box orientation
  vec3 halfExtents{0.5f};             // box
  float radius = 0.5f;                // sphere
  Bounds bounds() const;
  bool contains(const vec3& p) const;
};

class Collider : public Behaviour {
 public:
  ColliderShape shape = ColliderShape::Box;
  vec3 center{0};       // local offset
  vec3 size{1};         // box: full extents, local (scaled by the object's lossy scale)
  float radius = 0.5f;  // sphere (scaled by the largest axis of the lossy scale)
  bool isTrigger = false;

  // Body on this object or the nearest ancestor, else nullptr.
  Body* attachedBody() const;

  // Placement from the object's current world transform.
  WorldShape worldShape() const;
  Bounds worldBounds() const { return worldShape().bounds(); }
  bool containsPoint(const vec3& worldPoint) const { return worldShape().contains(worldPoint); }

  void onEnabled() override;
  void onDisabled() override;

  // World internals: the id of the current registration (0 while not registered). Each
  // registration gets a fresh id so pairs from an earlier one are recognised as gone.
  uint32_t worldId() const { return worldId_; }

 private:
  friend class PhysicsWorld;
  uint32_t worldId_ = 0;
};

// What one side of a solid pair receives when the two start touching. normal points
// from other toward self (the way self would be pushed out); point lies between them.
struct Contact {
  Collider* self;
  Collider* other;
  vec3 point;
  vec3 normal;
};

struct RaycastHit {
  Collider* collider;
  vec3 point;
  vec3 normal;
  float distance;
};

// Narrow-phase tests, exposed for tests and game helpers. Each fills a contact point and
// a normal pointing from b toward a when the shapes overlap (touching counts).
struct OverlapResult {
  vec3 point{0.f};
  vec3 normal{0.f, 1.f, 0.f};
};
std::optional<OverlapResult> overlap(const WorldShape& a, const WorldShape& b);
// Distance along a unit direction to the first surface hit, with the surface normal
// (collider left empty). No hit when the origin is inside the shape or on its surface.
std::optional<RaycastHit> raycastShape(const WorldShape& s, const vec3& origin, const vec3& unitDirection,
                                       float maxDistance);

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr SystemOrder kOrder = SystemOrder::Physics;
  static PhysicsWorld& of(Engine& e);  // find or add the system

  // Nearest hit along direction (normalised here; zero direction hits nothing). Colliders
  // that contain the origin are skipped, so a caster inside its own collider sees past it.
  // Reads current transforms, so it works at any time.
  std::optional<RaycastHit> raycast(const vec3& origin, const vec3& direction, float maxDistance = INFINITY,
                                    bool hitTriggers = true) const;
  size_t colliderCount() const;

  // Places every collider, finds overlapping pairs and delivers the changes since the
  // last step as trigger and collision events.
  void physicsStep(Engine&) override;

  // Registration, called by colliders as they are enabled and disabled.
  void add(Collider& c);
  void remove(Collider& c);

  // Pairs overlapping as of the last step (for tests and debugging).
  size_t pairCount() const { return pairs_.size(); }

 private:
  struct Entry {
    Ref<Collider> ref;
    Collider* collider;
    uint32_t id;
  };
  struct Proxy {
    Collider* collider;
    Body* body;  // looked up only once the bounds overlap something
    bool bodyKnown;
    uint32_t id;
    WorldShape shape;
    Bounds bounds;
  };
  struct Pair {
    uint64_t key;  // lower id in the high half
    Ref<Collider> a, b;
    uint32_t idA, idB;
    bool trigger;
    vec3 point, normal;  // normal points from b toward a
  };
  enum class EventKind { Enter, Leave, Collision };
  struct Event {
    EventKind kind;
    Ref<Collider> self, other;
    uint32_t selfId;
    vec3 point, normal;
  };

  bool inWorld(const Collider* c, uint32_t id) const;
  void deliver(Engine& e, const Event& ev);

  std::vector<Entry> entries_;  // kept in sweep order from the last step
  std::vector<Pair> pairs_;     // sorted by key
  uint32_t nextId_ = 1;
  int axis_ = 0;         // sweep axis
  int sortedAxis_ = -1;  // axis entries_ is ordered along
  // Scratch kept across steps to avoid reallocating.
  std::vector<Proxy> proxies_;
  std::vector<Pair> current_;
};

}  // namespace engine
