#include "engine/physics/physics.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "engine/core/engine.h"

namespace engine {

namespace {

struct Pose {
  vec3 position{0.f};
  quat rotation{1.f, 0.f, 0.f, 0.f};
  vec3 scale{1.f};
};

// World position, rotation and lossy scale in one walk up the chain (the Transform
// getters walk it once each). Composed the same way as Transform::transformPoint.
Pose worldPose(const Transform& t) {
  Pose local{t.localPosition(), t.localRotation(), t.localScale()};
  const Transform* parent = t.parent();
  if (!parent) return local;
  Pose p = worldPose(*parent);
  return {p.position + p.rotation * (p.scale * local.position), p.rotation * local.rotation, p.scale * local.scale};
}

// Destruction is deferred to the end of the frame; a collider whose object (or an
// ancestor) is on its way out already counts as gone.
bool pendingDestroy(const SceneObject& o) {
  for (const SceneObject* s = &o; s; s = s->parent())
    if (s->destroyPending()) return true;
  return false;
}

// The box's local axes in world space (the columns of its rotation matrix).
std::array<vec3, 3> axesOf(const quat& q) {
  glm::mat3 m = glm::mat3_cast(q);
  return {m[0], m[1], m[2]};
}

vec3 closestOnBox(const WorldShape& box, const vec3& p) {
  quat inv = glm::inverse(box.rotation);
  vec3 local = glm::clamp(inv * (p - box.center), -box.halfExtents, box.halfExtents);
  return box.center + box.rotation * local;
}

std::optional<OverlapResult> sphereSphere(const WorldShape& a, const WorldShape& b) {
  vec3 d = a.center - b.center;
  float reach = a.radius + b.radius;
  float dist2 = glm::dot(d, d);
  if (dist2 > reach * reach) return std::nullopt;
  float dist = std::sqrt(dist2);
  vec3 n = dist > 1e-6f ? d / dist : kWorldUp;
  vec3 onA = a.center - n * a.radius, onB = b.center + n * b.radius;
  return OverlapResult{(onA + onB) * 0.5f, n};
}

// Normal from the box toward the sphere.
std::optional<OverlapResult> sphereBox(const WorldShape& sphere, const WorldShape& box) {
  quat inv = glm::inverse(box.rotation);
  vec3 local = inv * (sphere.center - box.center);
  vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
  vec3 diff = local - clamped;
  float dist2 = glm::dot(diff, diff);
  if (dist2 > sphere.radius * sphere.radius) return std::nullopt;
  if (dist2 > 1e-12f) {
    vec3 n = box.rotation * (diff / std::sqrt(dist2));
    return OverlapResult{box.center + box.rotation * clamped, n};
  }
  // Centre inside the box: push out through the nearest face.
  int axis = 0;
  float best = INFINITY;
  for (int i = 0; i < 3; ++i) {
    float gap = box.halfExtents[i] - std::fabs(local[i]);
    if (gap < best) best = gap, axis = i;
  }
  vec3 nl(0.f);
  nl[axis] = local[axis] < 0.f ? -1.f : 1.f;
  return OverlapResult{sphere.center, box.rotation * nl};
}

// Separating axis test over the 3 + 3 face axes and the 9 edge-pair axes; the axis of
// least penetration gives the normal.
std::optional<OverlapResult> boxBox(const WorldShape& a, const WorldShape& b) {
  auto ua = axesOf(a.rotation), ub = axesOf(b.rotation);
  vec3 d = b.center - a.center;
  float bestDepth = INFINITY;
  vec3 bestAxis = kWorldUp;
  auto test = [&](vec3 axis) {
    float len2 = glm::dot(axis, axis);
    if (len2 < 1e-10f) return true;  // parallel edges: the face axes already cover it
    axis /= std::sqrt(len2);
    float ra = 0.f, rb = 0.f;
    for (int k = 0; k < 3; ++k) {
      ra += a.halfExtents[k] * std::fabs(glm::dot(ua[k], axis));
      rb += b.halfExtents[k] * std::fabs(glm::dot(ub[k], axis));
    }
    float along = glm::dot(d, axis);
    float depth = ra + rb - std::fabs(along);
    if (depth < 0.f) return false;
    if (depth < bestDepth) {
      bestDepth = depth;
      bestAxis = along > 0.f ? -axis : axis;  // from b toward a
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(ua[i]) || !test(ub[i])) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(ua[i], ub[j]))) return std::nullopt;
  vec3 point = (closestOnBox(a, b.center) + closestOnBox(b, a.center)) * 0.5f;
  return OverlapResult{point, bestAxis};
}

}  // namespace

// ---- shapes ----

Bounds WorldShape::bounds() const {
  if (shape == ColliderShape::Sphere) return {center - vec3(radius), center + vec3(radius)};
  auto u = axesOf(rotation);
  vec3 e = glm::abs(u[0]) * halfExtents.x + glm::abs(u[1]) * halfExtents.y + glm::abs(u[2]) * halfExtents.z;
  return {center - e, center + e};
}

bool WorldShape::contains(const vec3& p) const {
  if (shape == ColliderShape::Sphere) {
    vec3 d = p - center;
    return glm::dot(d, d) <= radius * radius;
  }
  vec3 local = glm::inverse(rotation) * (p - center);
  return std::fabs(local.x) <= halfExtents.x && std::fabs(local.y) <= halfExtents.y &&
         std::fabs(local.z) <= halfExtents.z;
}

std::optional<OverlapResult> overlap(const WorldShape& a, const WorldShape& b) {
  bool sa = a.shape == ColliderShape::Sphere, sb = b.shape == ColliderShape::Sphere;
  if (sa && sb) return sphereSphere(a, b);
  if (sa) return sphereBox(a, b);
  if (sb) {
    auto r = sphereBox(b, a);
    if (r) r->normal = -r->normal;
    return r;
  }
  return boxBox(a, b);
}

std::optional<RaycastHit> raycastShape(const WorldShape& s, const vec3& origin, const vec3& dir, float maxDistance) {
  if (s.shape == ColliderShape::Sphere) {
    vec3 m = origin - s.center;
    float b = glm::dot(m, dir);
    float c = glm::dot(m, m) - s.radius * s.radius;
    if (c <= 0.f) return std::nullopt;  // starts inside
    if (b > 0.f) return std::nullopt;   // outside and pointing away
    float disc = b * b - c;
    if (disc < 0.f) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    vec3 p = origin + dir * t;
    return RaycastHit{nullptr, p, safeNormalize(p - s.center), t};
  }
  // Slabs in the box's own frame.
  quat inv = glm::inverse(s.rotation);
  vec3 lo = inv * (origin - s.center), ld = inv * dir;
  float tmin = -INFINITY, tmax = INFINITY;
  int entryAxis = -1;
  for (int i = 0; i < 3; ++i) {
    float h = s.halfExtents[i];
    if (std::fabs(ld[i]) < 1e-9f) {
      if (std::fabs(lo[i]) > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) tmin = t1, entryAxis = i;
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  // Starting inside or on the surface counts as inside, like contains().
  if (entryAxis < 0 || tmin <= 0.f || tmin > maxDistance) return std::nullopt;
  vec3 nl(0.f);
  nl[entryAxis] = ld[entryAxis] > 0.f ? -1.f : 1.f;
  return RaycastHit{nullptr, origin + dir * tmin, s.rotation * nl, tmin};
}

// ---- collider ----

Body* Collider::attachedBody() const { return object().getInParent<Body>(); }

WorldShape Collider::worldShape() const {
  Pose p = worldPose(transform());
  vec3 scale = glm::abs(p.scale);
  WorldShape s;
  s.shape = shape;
  s.center = p.position + p.rotation * (p.scale * center);
  s.rotation = p.rotation;
  s.halfExtents = 0.5f * glm::abs(size) * scale;
  s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
  return s;
}

void Collider::onEnabled() { PhysicsWorld::of(engine()).add(*this); }

void Collider::onDisabled() {
  if (Engine* e = object().engine())
    if (auto* w = e->system<PhysicsWorld>()) w->remove(*this);
  worldId_ = 0;
}

// ---- world ----

PhysicsWorld& PhysicsWorld::of(Engine& e) {
  if (auto* s = e.system<PhysicsWorld>()) return *s;
  return e.addSystem<PhysicsWorld>();
}

void PhysicsWorld::add(Collider& c) {
  if (c.worldId_ != 0) return;
  c.worldId_ = nextId_++;
  entries_.push_back({Ref<Collider>(c), &c, c.worldId_});
}

void PhysicsWorld::remove(Collider& c) {
  // Its pairs are dropped at the next step without a leave event (their ids no longer match).
  std::erase_if(entries_, [&](const Entry& e) { return e.collider == &c; });
  c.worldId_ = 0;
}

bool PhysicsWorld::inWorld(const Collider* c, uint32_t id) const {
  return c && c->worldId_ == id && !pendingDestroy(c->object());
}

size_t PhysicsWorld::colliderCount() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (Collider* c = e.ref.get(); inWorld(c, e.id)) ++n;
  return n;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float maxDistance,
                                                bool hitTriggers) const {
  vec3 dir = safeNormalize(direction);
  if (dir == vec3(0.f) || !(maxDistance >= 0.f)) return std::nullopt;
  std::optional<RaycastHit> best;
  for (auto& e : entries_) {
    Collider* c = e.ref.get();
    if (!inWorld(c, e.id) || !c->activeAndEnabled()) continue;
    if (c->isTrigger && !hitTriggers) continue;
    WorldShape s = c->worldShape();
    float reach = best ? best->distance : maxDistance;
    // Cheap miss test against a sphere around the shape before the exact one.
    float bound = s.shape == ColliderShape::Sphere ? s.radius : glm::length(s.halfExtents);
    vec3 m = origin - s.center;
    float along = glm::dot(m, dir), gap = glm::dot(m, m) - bound * bound;
    if (gap > 0.f && (along > 0.f || along * along < gap || -along - std::sqrt(along * along - gap) > reach)) continue;
    // The exact test skips shapes that contain the origin (a car casting from inside its
    // own collider sees past it).
    if (auto hit = raycastShape(s, origin, dir, reach)) {
      best = hit;
      best->collider = c;
    }
  }
  return best;
}

void PhysicsWorld::physicsStep(Engine& e) {
  // 1. Place every collider; keep the sweep order from the last step, so the insertion
  //    sort below has little to do when things move a bit each step.
  proxies_.clear();
  std::vector<Entry> waiting;  // registered but on their way out this frame
  vec3 sum(0.f), sumSq(0.f);
  for (auto& en : entries_) {
    Collider* c = en.ref.get();
    if (!c || c->worldId_ != en.id) continue;  // freed without a disabled call
    if (pendingDestroy(c->object())) {
      waiting.push_back(en);
      continue;
    }
    WorldShape s = c->worldShape();
    proxies_.push_back({c, nullptr, false, en.id, s, s.bounds()});
    sum += s.center;
    sumSq += s.center * s.center;
  }
  // Sweep along the axis the colliders spread along most (a road runs along one); switch
  // only on a clear difference, as a switch costs a full sort.
  if (!proxies_.empty()) {
    float n = static_cast<float>(proxies_.size());
    vec3 spread = sumSq / n - (sum / n) * (sum / n);
    int widest = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    if (widest != axis_ && spread[widest] > 1.5f * spread[axis_]) axis_ = widest;
  }
  const int ax = axis_;
  auto before = [ax](const Proxy& x, const Proxy& y) { return x.bounds.min[ax] < y.bounds.min[ax]; };
  if (ax != sortedAxis_) {
    std::sort(proxies_.begin(), proxies_.end(), before);
    sortedAxis_ = ax;
  } else {
    for (size_t i = 1; i < proxies_.size(); ++i)
      for (size_t j = i; j > 0 && before(proxies_[j], proxies_[j - 1]); --j) std::swap(proxies_[j - 1], proxies_[j]);
  }
  entries_.clear();
  for (auto& p : proxies_) entries_.push_back({Ref<Collider>(p.collider), p.collider, p.id});
  entries_.insert(entries_.end(), waiting.begin(), waiting.end());

  // 2. Sweep, then bounds on the other axes, then the body rule, then the exact test.
  auto bodyOf = [](Proxy& p) {
    if (!p.bodyKnown) p.body = p.collider->attachedBody(), p.bodyKnown = true;
    return p.body;
  };
  current_.clear();
  for (size_t i = 0; i < proxies_.size(); ++i) {
    Proxy& pa = proxies_[i];
    const float reach = pa.bounds.max[ax];
    for (size_t j = i + 1; j < proxies_.size() && proxies_[j].bounds.min[ax] <= reach; ++j) {
      Proxy& pb = proxies_[j];
      if (!pa.bounds.overlaps(pb.bounds)) continue;
      Body* ba = bodyOf(pa);
      Body* bb = bodyOf(pb);
      if (!ba && !bb) continue;  // nothing moves on its own: no interaction
      if (ba == bb) continue;    // parts of one body
      auto hit = overlap(pa.shape, pb.shape);
      if (!hit) continue;
      bool aFirst = pa.id < pb.id;
      const Proxy& lo = aFirst ? pa : pb;
      const Proxy& hi = aFirst ? pb : pa;
      if (!aFirst) hit->normal = -hit->normal;  // keep it pointing toward the lower id's side
      uint64_t key = (uint64_t(lo.id) << 32) | hi.id;
      current_.push_back({key, Ref<Collider>(lo.collider), Ref<Collider>(hi.collider), lo.id, hi.id,
                          lo.collider->isTrigger || hi.collider->isTrigger, hit->point, hit->normal});
    }
  }
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  // 3. Compare with the last step. Leaves go out before the step's new contacts.
  std::vector<Event> leaves, begins;
  auto ended = [&](const Pair& p) {
    // A pair whose collider dropped out of the world ends silently.
    if (!p.trigger || !inWorld(p.a.get(), p.idA) || !inWorld(p.b.get(), p.idB)) return;
    leaves.push_back({EventKind::Leave, p.a, p.b, p.idA, p.point, p.normal});
    leaves.push_back({EventKind::Leave, p.b, p.a, p.idB, p.point, -p.normal});
  };
  auto began = [&](const Pair& p) {
    EventKind k = p.trigger ? EventKind::Enter : EventKind::Collision;
    begins.push_back({k, p.a, p.b, p.idA, p.point, p.normal});
    begins.push_back({k, p.b, p.a, p.idB, p.point, -p.normal});
  };
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
      ended(pairs_[i++]);
    } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
      began(current_[j++]);
    } else {
      if (pairs_[i].trigger != current_[j].trigger) {  // switched kind mid-overlap
        ended(pairs_[i]);
        began(current_[j]);
      }
      ++i, ++j;
    }
  }
  std::swap(pairs_, current_);

  // 4. Deliver. Handlers may deactivate or destroy anything; every step re-checks.
  for (auto& ev : leaves) deliver(e, ev);
  for (auto& ev : begins) deliver(e, ev);
}

void PhysicsWorld::deliver(Engine& e, const Event& ev) {
  Collider* self = ev.self.get();
  if (!self || !ev.other || !inWorld(self, ev.selfId)) return;
  SceneObject& own = self->object();
  std::vector<Ref<Behaviour>> receivers;
  for (auto& b : own.behaviours()) receivers.emplace_back(b.get());
  if (Body* body = self->attachedBody(); body && &body->object() != &own)
    for (auto& b : body->object().behaviours()) receivers.emplace_back(b.get());

  for (auto& r : receivers) {
    Behaviour* b = r.get();
    Collider* me = ev.self.get();
    Collider* other = ev.other.get();
    if (!b || !me || !other || !b->activeAndEnabled()) continue;
    try {
      switch (ev.kind) {
        case EventKind::Enter: b->onTriggerEnter(*other); break;
        case EventKind::Leave: b->onTriggerLeave(*other); break;
        case EventKind::Collision: b->onCollision(Contact{me, other, ev.point, ev.normal}); break;
      }
    } catch (const std::exception& ex) {
      e.reportError(b->name() + ": contact handler failed: " + ex.what());
    }
  }
}

}  // namespace engine
