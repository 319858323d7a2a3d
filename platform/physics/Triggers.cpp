// Trigger contacts, worked out once per fixed step from the poses before and after it.
//
// Contact events from a physics engine sample the poses once per step, so a thin gate crossed in one
// step (1.4 m at 250 km/h) would be missed. Instead each body's boxes are swept from where the last
// step left them to where this one left them, against every trigger box (itself swept the same way
// when it moves): a gate crossed within the step gives its enter and its exit in that step.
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
  std::erase_if(contacts, [id](const auto& kv) { return kv.first.first == id || kv.first.second == id; });
}

namespace {

// The static solid boxes whose bounds in Bullet's tree reach a box.
struct NearStatics : btBroadphaseAabbCallback {
  explicit NearStatics(std::vector<ColliderRec*>& found) : out(found) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == static_cast<int>(RecKind::Collider))
      out.push_back(static_cast<ColliderRec*>(o->getUserPointer()));
    return true;
  }
  std::vector<ColliderRec*>& out;
};

bool AabbsTouch(const Vector3& alo, const Vector3& ahi, const Vector3& blo, const Vector3& bhi) {
  return alo.x <= bhi.x && ahi.x >= blo.x && alo.y <= bhi.y && ahi.y >= blo.y && alo.z <= bhi.z && ahi.z >= blo.z;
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

}  // namespace

void PhysicsWorld::Impl::Triggers(float /*dt*/) {
  busy = true;
  // The scratch lists are taken for the sweep and handed back emptied, their room kept.
  TriggerScratch scratch = std::move(triggerScratch);
  std::vector<Unit>& units = scratch.units;
  UnitBoxes& boxes = scratch.boxes;
  std::vector<TriggerEvent>& events = scratch.events;
  std::vector<std::pair<long, long>>& stays = scratch.stays;
  for (auto& bp : bodies) {
    const BodyRec& b = *bp;
    if (!b.rb || !b.inWorld || !b.primary || !b.primary->collider) continue;
    Unit u;
    u.id = b.id;
    u.body = &b;
    u.primary = b.primary->collider;
    const glm::mat3 turn = glm::mat3_cast(b.objectPose.rotation);
    auto add = [&](const Obb& local) {
      boxes.Add(u, local.Transformed(b.objectPose, turn), b.prevPose * local.center);
    };
    for (const ColliderRec* c : b.colliders)
      if (c->collider && c->participating) add(Obb::From(c->local, c->scaledHalf));
    if (b.listener) {
      scratch.extra.clear();
      b.listener->TriggerVolumes(scratch.extra);
      for (const Obb& e : scratch.extra) add(e);
    }
    units.push_back(u);
  }

  // `lo` and `hi` bound the trigger's two poses. A box whose bounds miss them cannot touch it within
  // the step, and a unit inside a resting trigger all step long is inside: neither needs the exact test.
  auto evaluate = [&](ColliderRec& trig, const Obb& now, const Vector3& triggerMotion, const Unit& u, const Vector3& lo,
                      const Vector3& hi) {
    bool any = false, inside = false;
    float enter = 1, exit = 0;
    if (triggerMotion == Vector3(0) && Contains(now, u.lo, u.hi)) {
      any = inside = true;
      enter = 0;
      exit = 1;
    }
    for (std::size_t k = u.first; !inside && k < u.first + u.count; ++k) {
      if (!AabbsTouch(boxes.lo[k], boxes.hi[k], lo, hi)) continue;
      const Vector3 motion = (boxes.now[k].center - boxes.prevCenters[k]) - triggerMotion;
      Obb start = boxes.now[k];
      start.center -= motion;
      Interval when;
      if (!SweptOverlap(start, motion, now, &when)) continue;
      any = true;
      enter = std::min(enter, when.enter);
      exit = std::max(exit, when.exit);
      if (when.exit >= 1) inside = true;
    }
    const std::pair<long, long> key{trig.id, u.id};
    auto it = contacts.find(key);
    if (it == contacts.end()) {
      if (!any) return;
      events.push_back({enter, key, TriggerPhase::Enter, trig.collider, u.primary});
      if (inside)
        contacts[key] = {trig.collider, u.primary, steps};
      else
        events.push_back({exit, key, TriggerPhase::Exit, trig.collider, u.primary});
      return;
    }
    it->second.seenStep = steps;
    if (inside) {
      stays.push_back(key);
    } else {
      events.push_back({any ? exit : 0.0f, key, TriggerPhase::Exit, it->second.trigger, it->second.other});
      contacts.erase(it);
    }
  };

  Obb ridingNow, ridingBefore;  // a trigger that rides on a body, this step
  for (ColliderRec* tp : triggerList) {
    ColliderRec& t = *tp;
    if (!t.collider || !t.participating || !t.isTrigger) continue;
    const Obb* now = &t.worldBox;
    const Obb* before = &t.worldBox;
    Vector3 lo = t.worldLo, hi = t.worldHi;  // around both poses
    if (t.owner) {
      if (!t.owner->rb || !t.owner->inWorld) continue;
      const Obb local = Obb::From(t.local, t.scaledHalf);
      ridingNow = local.Transformed(t.owner->objectPose);
      ridingBefore = local.Transformed(t.owner->prevPose);
      now = &ridingNow;
      before = &ridingBefore;
      const Vector3 h = now->AabbHalf();
      lo = glm::min(now->center, before->center) - h;
      hi = glm::max(now->center, before->center) + h;
    } else {
      if (!t.placed) continue;
      if (t.movedStep == steps) {
        before = &t.prevWorldBox;
        lo = glm::min(now->center, before->center) - t.worldHalf;
        hi = glm::max(now->center, before->center) + t.worldHalf;
      }
    }
    const Vector3 motion = now->center - before->center;
    for (const Unit& u : units)
      if (u.body != t.owner && u.Touches(lo, hi)) evaluate(t, *now, motion, u, lo, hi);
    // Static solid boxes only matter to triggers that move with a body; a box becomes a unit only
    // when its bounds reach the trigger's. Bullet's tree of bounds finds the near ones, unless one was
    // carried this step (its bounds in the tree are only where it is now).
    if (t.owner) {
      const std::vector<ColliderRec*>* candidates = &staticSolids;
      if (sweptStaticsStep != steps) {
        scratch.nearStatics.clear();
        NearStatics query(scratch.nearStatics);
        broadphase.aabbTest(ToBt(lo), ToBt(hi), query);
        // In the order they were made, as the full list is: the events come out the same.
        std::sort(scratch.nearStatics.begin(), scratch.nearStatics.end(),
                  [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
        candidates = &scratch.nearStatics;
      }
      for (const ColliderRec* c : *candidates) {
        if (!c->collider || !c->participating || c->owner || !c->placed) continue;
        Vector3 from = c->worldBox.center, sl = c->worldLo, sh = c->worldHi;
        if (c->movedStep == steps) {
          from = c->prevWorldBox.center;
          sl = glm::min(c->worldBox.center, from) - c->worldHalf;
          sh = glm::max(c->worldBox.center, from) + c->worldHalf;
        }
        if (!(sl.x <= hi.x && sh.x >= lo.x && sl.y <= hi.y && sh.y >= lo.y && sl.z <= hi.z && sh.z >= lo.z)) continue;
        Unit u;
        u.id = c->id;
        u.primary = c->collider;
        boxes.Add(u, c->worldBox, from);
        evaluate(t, *now, motion, u, lo, hi);
      }
    }
  }
  // Contacts nobody touched this step ended: a collider was switched off or its object deactivated.
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->second.seenStep == steps) {
      ++it;
      continue;
    }
    events.push_back({0.0f, it->first, TriggerPhase::Exit, it->second.trigger, it->second.other});
    it = contacts.erase(it);
  }

  std::stable_sort(events.begin(), events.end(), [](const TriggerEvent& a, const TriggerEvent& b) {
    if (a.time != b.time) return a.time < b.time;
    if (a.key != b.key) return a.key < b.key;
    return static_cast<int>(a.phase) < static_cast<int>(b.phase);
  });
  std::sort(stays.begin(), stays.end());
  for (const auto& key : stays) {
    auto it = contacts.find(key);
    if (it != contacts.end()) events.push_back({1.0f, key, TriggerPhase::Stay, it->second.trigger, it->second.other});
  }

  // Where the next step's sweeps start.
  for (auto& b : bodies)
    if (b->rb && b->inWorld) b->prevPose = b->objectPose;

  for (const TriggerEvent& e : events) {
    Collider* t = e.trigger.get();
    Collider* o = e.other.get();
    if (!t || !o) continue;
    Deliver(*self, *t, *o, e.phase, scratch.listeners);
    if (e.trigger && e.other) Deliver(*self, *o, *t, e.phase, scratch.listeners);
  }
  units.clear();
  boxes.Clear();
  scratch.extra.clear();
  events.clear();
  stays.clear();
  triggerScratch = std::move(scratch);
  busy = false;
  Purge();
}

}  // namespace engine
