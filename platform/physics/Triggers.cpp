// Trigger contacts, worked out once per fixed step from the poses before and after it.
//
// Contact events from a physics engine sample the poses once per step, so a thin gate crossed in one
// step (1.4 m at 250 km/h) would be missed. Instead each body's boxes are swept from where the last
// step left them to where this one left them, against every trigger box (itself swept the same way
// when it moves): a gate crossed within the step gives its enter and its exit in that step.
//
// Most of a level rests, so the sweep keeps from step to step what only a placement can change: which
// triggers rest and where, the static boxes near a trigger riding on a body, a body's boxes' rotated
// axes while it does not turn, and the axis that told a near miss apart. A body's boxes are placed in
// the world only when it comes near a trigger.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics;

const char* TriggerPhaseName(TriggerPhase phase) {
  switch (phase) {
    case TriggerPhase::Enter:
      return "enter";
    case TriggerPhase::Stay:
      return "stay";
    case TriggerPhase::Exit:
      return "exit";
  }
  return "?";
}

void PhysicsWorld::Impl::DropContactsOf(long id) {
  std::erase_if(contacts, [id](const Contact& c) { return c.key.first == id || c.key.second == id; });
}

namespace {

// Padding around a riding trigger's bounds when its nearby static boxes are looked up: they are looked
// up again only once its bounds leave the padded box.
constexpr float kNearPadding = 2.0f;

bool AabbsTouch(const Vector3& alo, const Vector3& ahi, const Vector3& blo, const Vector3& bhi) {
  return alo.x <= bhi.x && ahi.x >= blo.x && alo.y <= bhi.y && ahi.y >= blo.y && alo.z <= bhi.z && ahi.z >= blo.z;
}

bool Encloses(const Vector3& outerLo, const Vector3& outerHi, const Vector3& lo, const Vector3& hi) {
  return outerLo.x <= lo.x && outerLo.y <= lo.y && outerLo.z <= lo.z && hi.x <= outerHi.x && hi.y <= outerHi.y &&
         hi.z <= outerHi.z;
}

// Whether the world-aligned box lo..hi lies inside `box`, with a margin that keeps the exact test's
// answer for it (inside from the start of the step to its end) beyond doubt.
bool Contains(const Obb& box, const Vector3& lo, const Vector3& hi) {
  const Vector3 c = (lo + hi) * 0.5f - box.center, e = (hi - lo) * 0.5f;
  for (int i = 0; i < 3; ++i) {
    const Vector3& a = box.axes[i];
    const float reach = e.x * std::abs(a.x) + e.y * std::abs(a.y) + e.z * std::abs(a.z);
    if (std::abs(glm::dot(c, a)) + reach > box.half[i] - 1e-3f) return false;
  }
  return true;
}

// `listeners` is room kept from call to call (a stay is delivered every step).
void Deliver(PhysicsWorld& world, Collider& self, Collider& other, TriggerPhase phase,
             std::vector<Ref<Behaviour>>& listeners) {
  world.NotifyTrigger(self, other, phase);
  GameObject* objects[2] = {&self.gameObject(), nullptr};
  // The body the contact was worked out with, as the step's sync found it (attachedRigidbody would
  // search the parents again, for every event); a collider switched off since asks afresh.
  const ColliderRec* rec = Access::Rec(self);
  Rigidbody* rb = rec && rec->participating ? (rec->owner ? rec->owner->rb : nullptr) : self.attachedRigidbody();
  if (rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
  Ref<Collider> otherRef(&other);
  for (GameObject* o : objects) {
    if (!o) continue;
    listeners.clear();
    for (auto& c : o->components())
      if (c->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(c.get());
        if (phase != TriggerPhase::Stay || b->HearsTriggerStay()) listeners.emplace_back(b);
      }
    for (auto& ref : listeners) {
      Behaviour* b = ref.get();
      if (!b || !b->isActiveAndEnabled() || b->gameObject().IsBeingDestroyed()) continue;
      if (!otherRef) return;
      switch (phase) {
        case TriggerPhase::Enter:
          b->OnTriggerEnter(other);
          break;
        case TriggerPhase::Stay:
          b->OnTriggerStay(other);
          break;
        case TriggerPhase::Exit:
          b->OnTriggerExit(other);
          break;
      }
    }
  }
}

// One step's sweep: which unit comes near which trigger, the exact tests, and the events they give.
// Fills the scratch's `events` (in order, stays last) and updates the world's contacts.
class Sweep {
 public:
  Sweep(PhysicsWorld::Impl& world, TriggerScratch& scratch) : world_(world), s_(scratch) {}

  void Run() {
    AddBodies();
    SortTriggers();
    // Static triggers at rest: a unit whose bounds miss theirs needs nothing more.
    // They are sorted along one axis, so the scan stops at the first that starts beyond the unit.
    const int axis = s_.sets.axis;
    for (Unit& u : s_.units)
      for (const TriggerSets::Resting& r : s_.sets.resting) {
        if (r.lo[axis] > u.hi[axis]) break;
        if (Near(u, r.lo, r.hi)) Evaluate(*r.trigger, r.trigger->worldBox, Vector3(0), u, r.lo, r.hi);
      }
    for (ColliderRec* t : s_.sets.moving) SweepMoving(*t);
    EndUnseen();
    Order();
  }

 private:
  // The bodies as units, with loose bounds: a ball around the object's origin in both poses holds every
  // box (the margin covers the exact boxes' rounding far from the world's origin).
  void AddBodies() {
    if (s_.bodyBoxes.size() < world_.bodies.size()) s_.bodyBoxes.resize(world_.bodies.size());
    for (std::size_t i = 0; i < world_.bodies.size(); ++i) {
      const BodyRec& b = *world_.bodies[i];
      if (!b.rb || !b.inWorld || !b.primary || !b.primary->collider) continue;
      Unit& u = s_.units.emplace_back();
      u.id = b.id;
      u.body = &b;
      u.primary = b.primary->collider;
      u.kept = &s_.bodyBoxes[i];
      if (u.kept->body != &b || u.kept->id != b.id) *u.kept = {&b, b.id, {}};
      float reach = 0;
      for (const ColliderRec* c : b.colliders)
        if (c->collider && c->participating)
          reach = std::max(reach, glm::length(c->local.position) + glm::length(c->scaledHalf));
      if (b.listener) {
        u.firstExtra = s_.extra.size();
        b.listener->TriggerVolumes(s_.extra);
        u.extraCount = s_.extra.size() - u.firstExtra;
        for (std::size_t k = u.firstExtra; k < s_.extra.size(); ++k)
          reach = std::max(reach, glm::length(s_.extra[k].center) + glm::length(s_.extra[k].half));
      }
      const Vector3 from = b.prevPose.position, to = b.objectPose.position;
      const Vector3 far = glm::max(glm::abs(from), glm::abs(to));
      reach += 0.01f + 1e-5f * (std::max({far.x, far.y, far.z}) + reach);
      u.lo = glm::min(from, to) - reach;
      u.hi = glm::max(from, to) + reach;
    }
  }

  // Whether a unit's boxes reach the bounds lo..hi, working a body's boxes out the first time it
  // comes near anything.
  bool Near(Unit& u, const Vector3& lo, const Vector3& hi) {
    if (!u.Touches(lo, hi)) return false;
    if (u.exact) return true;
    BuildBoxes(u);
    return u.Touches(lo, hi);
  }

  void BuildBoxes(Unit& u) {
    const BodyRec& b = *u.body;
    u.lo = Vector3(1e30f);
    u.hi = Vector3(-1e30f);
    u.first = s_.boxes.size();
    u.exact = true;
    std::vector<CarriedBox>& kept = u.kept->boxes;
    std::size_t n = 0;
    for (const ColliderRec* c : b.colliders) {
      if (!c->collider || !c->participating) continue;
      if (kept.size() <= n) kept.emplace_back();
      CarriedBox& box = kept[n++];
      box.Set(c->local, c->scaledHalf);
      const Vector3 from = box.Move(b.prevPose, b.objectPose);
      AddBox(u, box.placed, from, glm::min(box.placed.center, from) - box.aabbHalf,
             glm::max(box.placed.center, from) + box.aabbHalf);
    }
    if (u.extraCount == 0) return;
    // The listener's boxes change every step (a wheel's suspension and steering).
    const glm::mat3 turn = glm::mat3_cast(b.objectPose.rotation);
    for (std::size_t k = u.firstExtra; k < u.firstExtra + u.extraCount; ++k) {
      const Obb& local = s_.extra[k];
      const Obb box = local.Transformed(b.objectPose, turn);
      const Vector3 from = b.prevPose * local.center;
      const Vector3 h = box.AabbHalf();
      AddBox(u, box, from, glm::min(box.center, from) - h, glm::max(box.center, from) + h);
    }
  }

  void AddBox(Unit& u, const Obb& box, const Vector3& prevCenter, const Vector3& lo, const Vector3& hi) {
    s_.boxes.push_back({box, prevCenter, lo, hi});
    ++u.count;
    u.lo = glm::min(u.lo, lo);
    u.hi = glm::max(u.hi, hi);
  }

  // Sorts the triggers again only after something was placed or the lists changed (or some were
  // carried: they rest again next step). The sync bumps the version before any of that can reach a
  // step, so the records kept here are the lists' own.
  void SortTriggers() {
    TriggerSets& sets = s_.sets;
    if (sets.version == world_.staticsVersion && !sets.carried) return;
    sets.version = world_.staticsVersion;
    sets.carried = false;
    sets.resting.clear();
    sets.moving.clear();
    std::size_t riding = 0;
    for (ColliderRec* t : world_.triggerList) {
      if (!t->collider || !t->participating || !t->isTrigger) continue;
      if (t->owner) {
        sets.moving.push_back(t);
        if (sets.near.size() <= riding) sets.near.emplace_back();
        sets.near[riding].trigger = t;
        sets.near[riding++].valid = false;
      } else if (t->placed && t->movedStep == world_.steps) {
        sets.moving.push_back(t);
        sets.carried = true;
      } else if (t->placed) {
        sets.resting.push_back({t->worldLo, t->worldHi, t});
      }
    }
    sets.near.resize(riding);
    // Along the axis the triggers spread over most.
    Vector3 first(1e30f), last(-1e30f);
    for (const TriggerSets::Resting& r : sets.resting) {
      first = glm::min(first, r.lo);
      last = glm::max(last, r.lo);
    }
    const Vector3 spread = last - first;
    sets.axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    std::sort(sets.resting.begin(), sets.resting.end(),
              [axis = sets.axis](const auto& a, const auto& b) { return a.lo[axis] < b.lo[axis]; });
  }

  // A trigger that rides on a body or was carried this step: swept with its motion, against the
  // bodies and, riding, against the static solid boxes near it.
  void SweepMoving(ColliderRec& t) {
    const Obb* now = &t.worldBox;
    Vector3 from = t.worldBox.center;
    Vector3 lo = t.worldLo, hi = t.worldHi;  // around both poses
    if (t.owner) {
      if (!t.owner->rb || !t.owner->inWorld) return;
      CarriedBox& box = NearOf(t).box;
      box.Set(t.local, t.scaledHalf);
      from = box.Move(t.owner->prevPose, t.owner->objectPose);
      now = &box.placed;
      lo = glm::min(now->center, from) - box.aabbHalf;
      hi = glm::max(now->center, from) + box.aabbHalf;
    } else if (t.movedStep == world_.steps) {
      from = t.prevWorldBox.center;
      lo = glm::min(now->center, from) - t.worldHalf;
      hi = glm::max(now->center, from) + t.worldHalf;
    }
    const Vector3 motion = now->center - from;
    for (Unit& u : s_.units)
      if (u.body != t.owner && Near(u, lo, hi)) Evaluate(t, *now, motion, u, lo, hi);
    if (!t.owner) return;
    // Static solid boxes only matter to triggers that move with a body; a box becomes a unit only when
    // its bounds (around both poses, if a parent carried it this step) reach the trigger's.
    for (ColliderRec* c : NearStatics(t, lo, hi)) {
      if (!c->collider || !c->participating || c->owner || !c->placed) continue;
      Vector3 start = c->worldBox.center, sl = c->worldLo, sh = c->worldHi;
      if (c->movedStep == world_.steps) {
        start = c->prevWorldBox.center;
        sl = glm::min(c->worldBox.center, start) - c->worldHalf;
        sh = glm::max(c->worldBox.center, start) + c->worldHalf;
      }
      if (!AabbsTouch(sl, sh, lo, hi)) continue;
      Unit u;
      u.id = c->id;
      u.primary = c->collider;
      u.exact = true;
      u.first = s_.boxes.size();
      AddBox(u, c->worldBox, start, sl, sh);
      Evaluate(t, *now, motion, u, lo, hi);
    }
  }

  TriggerSets::Near& NearOf(const ColliderRec& riding) {
    TriggerSets::Near* n = &s_.sets.near.front();
    while (n->trigger != &riding) ++n;
    return *n;
  }

  // The static solid boxes whose bounds reach a padded box around a riding trigger's bounds lo..hi, in
  // the order they were made. Static boxes at rest do not move, and placing one sorts the triggers
  // again, which drops these lists.
  const std::vector<ColliderRec*>& NearStatics(const ColliderRec& t, const Vector3& lo, const Vector3& hi) {
    TriggerSets::Near* n = &NearOf(t);
    if (n->valid && Encloses(n->lo, n->hi, lo, hi)) return n->statics;
    n->valid = true;
    n->lo = lo - kNearPadding;
    n->hi = hi + kNearPadding;
    n->statics.clear();
    for (ColliderRec* c : world_.staticSolids) {
      if (!c->collider || !c->participating || c->owner || !c->placed) continue;
      Vector3 sl = c->worldLo, sh = c->worldHi;
      if (c->movedStep == world_.steps) {
        sl = glm::min(c->worldBox.center, c->prevWorldBox.center) - c->worldHalf;
        sh = glm::max(c->worldBox.center, c->prevWorldBox.center) + c->worldHalf;
      }
      if (AabbsTouch(sl, sh, n->lo, n->hi)) n->statics.push_back(c);
    }
    return n->statics;
  }

  // `lo` and `hi` bound the trigger's two poses. A box whose bounds miss them cannot touch it within
  // the step, and a unit inside a resting trigger all step long is inside: neither needs the exact test.
  void Evaluate(ColliderRec& trig, const Obb& now, const Vector3& triggerMotion, const Unit& u, const Vector3& lo,
                const Vector3& hi) {
    bool any = false, inside = false;
    float enter = 1, exit = 0;
    if (triggerMotion == Vector3(0) && Contains(now, u.lo, u.hi)) {
      any = inside = true;
      enter = 0;
      exit = 1;
    }
    const std::pair<long, long> key{trig.id, u.id};
    NearMiss* miss = nullptr;  // found when the first box is tested
    int axis = 0;
    for (std::size_t k = u.first; !inside && k < u.first + u.count; ++k) {
      const UnitBox& box = s_.boxes[k];
      if (!AabbsTouch(box.lo, box.hi, lo, hi)) continue;
      const Vector3 motion = (box.now.center - box.prevCenter) - triggerMotion;
      Obb start = box.now;
      start.center -= motion;
      if (!miss) {
        miss = &MissOf(key);
        axis = miss->axis;
      }
      Interval when;
      if (!SweptOverlap(start, motion, now, &when, &axis)) {
        miss->axis = axis;
        miss->step = world_.steps;
        continue;
      }
      any = true;
      enter = std::min(enter, when.enter);
      exit = std::max(exit, when.exit);
      if (when.exit >= 1) inside = true;
    }
    auto& contacts = world_.contacts;
    auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                               [](const PhysicsWorld::Impl::Contact& c, const auto& k) { return c.key < k; });
    if (it == contacts.end() || it->key != key) {
      if (!any) return;
      s_.events.push_back({enter, key, TriggerPhase::Enter, trig.collider, u.primary});
      if (inside)
        contacts.insert(it, {key, trig.collider, u.primary, world_.steps});
      else
        s_.events.push_back({exit, key, TriggerPhase::Exit, trig.collider, u.primary});
      return;
    }
    it->seenStep = world_.steps;
    if (inside) {
      s_.stays.push_back({1.0f, key, TriggerPhase::Stay, it->trigger, it->other});
    } else {
      s_.events.push_back({any ? exit : 0.0f, key, TriggerPhase::Exit, it->trigger, it->other});
      contacts.erase(it);
    }
  }

  NearMiss& MissOf(const std::pair<long, long>& key) {
    auto& misses = s_.misses;
    auto it =
        std::lower_bound(misses.begin(), misses.end(), key, [](const NearMiss& m, const auto& k) { return m.key < k; });
    if (it == misses.end() || it->key != key) it = misses.insert(it, {key, 0, -1});
    return *it;
  }

  // Contacts nobody touched this step ended: a collider was switched off or its object deactivated.
  void EndUnseen() {
    const long step = world_.steps;
    for (const auto& c : world_.contacts)
      if (c.seenStep != step) s_.events.push_back({0.0f, c.key, TriggerPhase::Exit, c.trigger, c.other});
    std::erase_if(world_.contacts, [step](const auto& c) { return c.seenStep != step; });
    std::erase_if(s_.misses, [step](const NearMiss& m) { return m.step != step; });
  }

  void Order() {
    std::stable_sort(s_.events.begin(), s_.events.end(), [](const TriggerEvent& a, const TriggerEvent& b) {
      if (a.time != b.time) return a.time < b.time;
      if (a.key != b.key) return a.key < b.key;
      return static_cast<int>(a.phase) < static_cast<int>(b.phase);
    });
    std::sort(s_.stays.begin(), s_.stays.end(),
              [](const TriggerEvent& a, const TriggerEvent& b) { return a.key < b.key; });
    s_.events.insert(s_.events.end(), s_.stays.begin(), s_.stays.end());
  }

  PhysicsWorld::Impl& world_;
  TriggerScratch& s_;
};

}  // namespace

void PhysicsWorld::Impl::Triggers(float /*dt*/) {
  busy = true;
  TriggerScratch& scratch = triggerScratch;
  Sweep(*this, scratch).Run();

  // Where the next step's sweeps start.
  for (auto& b : bodies)
    if (b->rb && b->inWorld) b->prevPose = b->objectPose;

  for (const TriggerEvent& e : scratch.events) {
    Collider* t = e.trigger.get();
    Collider* o = e.other.get();
    if (!t || !o) continue;
    Deliver(*self, *t, *o, e.phase, scratch.listeners);
    if (e.trigger && e.other) Deliver(*self, *o, *t, e.phase, scratch.listeners);
  }
  scratch.units.clear();
  scratch.boxes.clear();
  scratch.extra.clear();
  scratch.events.clear();
  scratch.stays.clear();
  busy = false;
  Purge();
}

}  // namespace engine
