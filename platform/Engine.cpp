/*
 * Runs the game world: it owns objects, scenes, timers and coroutines and moves them on by one
 * frame in Tick. Within a frame come pending Starts, fixed steps, Update, timers, coroutines and
 * LateUpdate, and then the queued destroys and scene loads. Callbacks may create, disable or
 * destroy things while a list is being walked, so the loops lean on copies, references that are
 * checked again, and dead flags. New objects are woken through Construct and Awaken, and they
 * leave through ProcessDestroys and DestroyNow.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace engine {

namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> instance = std::make_unique<Engine>();
  return instance;
}

// Lists parents before their children, an order that ActivationChanged relies on.
void CollectTree(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (Transform* c : o->transform().children()) CollectTree(&c->gameObject(), out);
}

// Returns a copy, so a callback that adds components does not disturb the caller's loop.
std::vector<Behaviour*> BehavioursOf(GameObject* o) {
  std::vector<Behaviour*> out;
  for (auto& c : o->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  return out;
}
}  // namespace

Engine& Engine::Create() {
  current_ = Instance().get();
  return *current_;
}

// The new engine is current before the old one is torn down, so code run by that teardown already
// meets the new one. The destructor then leaves current_ alone, as it no longer points to the old
// engine.
void Engine::Reset() {
  std::unique_ptr<Engine> old = std::move(Instance());
  Instance() = std::make_unique<Engine>();
  current_ = Instance().get();
  old.reset();
}

Engine::Engine() {
  // Handle 0 is the scene for kept objects. It stays first in the list: loadedScenes skips the
  // first entry, and the unload loops pass over handle 0.
  scenes_.push_back({0, -1, "DontDestroyOnLoad", true});
  scenes_.push_back({NextSceneHandle(), -1, "Untitled", true});
  activeScene_ = scenes_.back().handle;
}

Engine::~Engine() {
  // No life-cycle calls here: this is process or test teardown.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  invokes_.clear();
  behaviours_.clear();
  for (auto& list : callers_) list.clear();
  callersDirty_ = true;
  // Objects are freed in list order, so a parent may go before its child; cutting the links first
  // leaves no child pointing at a freed parent.
  for (auto& o : objects_) o->transform_.parent_ = nullptr;
  ++GameObject::hierarchyVersion_;
  objects_.clear();
  systems_.clear();
  foundSystems_.clear();
  ownedSystems_.clear();
  if (current_ == this) current_ = nullptr;
}

// ------------------------------------------------------------------ frame loop

void Engine::Tick(double realDeltaSeconds) {
  ++frame_;
  unscaledDeltaTime_ = static_cast<float>(realDeltaSeconds);
  realTime_ += realDeltaSeconds;
  Clock::Source().Advance(realDeltaSeconds);
  // The frame length is capped before it is scaled. After a long stall real time advances in full,
  // while game time moves by at most kMaxDeltaTime times the scale.
  deltaTime_ = std::min(unscaledDeltaTime_, kMaxDeltaTime) * timeScale_;
  gameTime_ += deltaTime_;

  // The atomic flag spares the lock in frames for which nothing was posted.
  if (anyPosted_.load(std::memory_order_acquire)) {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard lock(postMutex_);
      // Taken out under the lock and run without it, so a posted function can post again without
      // deadlock; the new one runs in the next frame.
      posted.swap(posted_);
      anyPosted_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : posted) fn();
  }

  // Runs before the fixed steps so that behaviours queued since the last frame get Start ahead of
  // their first FixedUpdate.
  RunStarts();
  RunFixedSteps();
  EachSystem([&](System& s) { s.BeforeUpdate(); });
  RunStarts();  // objects that a pointer event created get Start before their first Update
  EachBehaviour(Behaviour::kHollowUpdate, [](Behaviour& b) { b.Update(); });
  RunInvokes();
  RunRoutines();
  EachSystem([&](System& s) { s.AfterCoroutines(); });
  EachBehaviour(Behaviour::kHollowLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
  EndOfFrame();
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // A Start may create further behaviours, which the next round picks up. The limit keeps an
  // endless chain from hanging the frame; what remains stays queued.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
      Behaviour* b = ref.get();
      // A behaviour switched off and on before its Start is queued twice, and the second entry is
      // dropped here.
      if (!b || b->started_) continue;
      if (!b->isActiveAndEnabled()) continue;  // queued again at its next OnEnable
      // Set before the call, so a Start that toggles its own behaviour does not queue it again.
      b->started_ = true;
      RunsChanged();
      b->Start();
    }
  }
}

// Turns a varying frame time into steps of equal length and carries the remainder over. A frame
// worth two and a half steps runs two and leaves half a step for the next.
void Engine::RunFixedSteps() {
  EachSystem([&](System& s) { s.BeforeFixedSteps(); });
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // One more than the whole steps in the longest frame, which leaves room for a carried remainder.
  const int maxSteps = static_cast<int>(kMaxDeltaTime / kFixedStep) + 1;
  // The small tolerance keeps rounding error from putting off a step that is due.
  while (fixedAccumulator_ >= kFixedStep - 1e-9 && steps < maxSteps) {
    fixedAccumulator_ -= kFixedStep;
    fixedTime_ += kFixedStep;
    ++steps;
    inFixedStep_ = true;
    EachBehaviour(Behaviour::kHollowFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    EachSystem([&](System& s) { s.FixedStep(kFixedStep); });
    EachSystem([&](System& s) { s.AfterFixedStep(kFixedStep); });
    inFixedStep_ = false;
  }
  // Once the limit is reached, at most one step of backlog is kept, so it cannot pile up over slow
  // frames.
  if (steps == maxSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, kFixedStep);
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  // Works on a copy because the called operations may add or cancel timers.
  std::vector<InvokeEntry> due;
  for (auto& e : invokes_)
    if (e.due <= gameTime_) due.push_back(e);
  // Earlier due times run first, and equal ones keep the order in which they were added.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
  for (auto& d : due) {
    // Looked up again by id, since earlier calls may have moved or removed entries.
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](const auto& e) { return e.id == d.id; });
    if (it == invokes_.end()) continue;  // cancelled by an earlier call
    Behaviour* owner = it->owner.get();
    if (!owner) {
      invokes_.erase(it);
      continue;
    }
    // A repeating timer moves on from its due time, not from now, so it does not drift: due at 2.0
    // with rate 0.5 and run at 2.1, it is next due at 2.5. It runs at most once a frame, however
    // short the rate.
    if (it->rate > 0)
      it->due += it->rate;
    else
      invokes_.erase(it);
    // Called after the entry has been updated or erased, because the operation may change invokes_
    // and make the iterator invalid.
    owner->CallOperation(d.name);
  }
}

// Calls can nest, as a running coroutine starts a child through StartChild, so the outer routine
// is remembered and restored. A finished coroutine is marked dead here and freed by
// CompactRoutines.
void Engine::Resume(Routine& r) {
  if (r.dead || !r.handle) return;
  r.lastResumedFrame = frame_;
  Routine* outer = currentRoutine_;
  currentRoutine_ = &r;
  r.handle.resume();
  currentRoutine_ = outer;
  if (r.handle.done()) r.dead = true;
}

void Engine::RunRoutines() {
  if (routines_.empty()) return;
  // The count is fixed up front, so routines started during this pass are left for the next frame.
  // An index is used because a resumed routine may add to the vector and move its storage.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    Routine& r = *routines_[i];
    if (r.dead) continue;
    if (!r.owner) {
      r.dead = true;
      continue;
    }
    // A routine started earlier in this frame has already run to its first co_await; skipping it
    // makes NextFrame really mean the next frame.
    if (r.lastResumedFrame == frame_) continue;
    const WaitCondition& w = r.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitCondition::Kind::None:
      case WaitCondition::Kind::NextFrame:
        ready = true;
        break;
      case WaitCondition::Kind::GameTime:
        ready = gameTime_ >= w.until - 1e-9;
        break;
      case WaitCondition::Kind::RealTime:
        ready = realTime_ >= w.until - 1e-9;
        break;
      case WaitCondition::Kind::Predicate:
      case WaitCondition::Kind::Child:
        // A missing predicate counts as fulfilled, so such a wait lasts until the next check.
        ready = !w.predicate || w.predicate();
        break;
    }
    if (ready) Resume(r);
  }
  CompactRoutines();
}

void Engine::CompactRoutines() {
  std::erase_if(routines_, [this](const std::unique_ptr<Routine>& r) {
    // The running routine is kept even when dead, because destroying a coroutine frame that is not
    // suspended is undefined behaviour.
    if (!r->dead || r.get() == currentRoutine_) return false;
    if (r->handle) r->handle.destroy();
    return true;
  });
}

void Engine::EndOfFrame() {
  EachSystem([&](System& s) { s.EndOfFrame(); });
  // Most frames destroy and load nothing: each step below looks first whether it has work.
  if (!delayedDestroys_.empty()) {
    for (auto& d : delayedDestroys_)
      if (d.due <= gameTime_)
        if (GameObject* o = d.object.get()) MarkForDestroy(o);
    std::erase_if(delayedDestroys_, [this](const auto& d) { return d.due <= gameTime_ || !d.object; });
  }
  // Runs before the scene loads, so objects already marked are gone when a new scene is built.
  if (AnyDestroyPending()) ProcessDestroys();
  if (!pendingLoads_.empty() || !pendingUnloads_.empty()) ProcessSceneLoads();
  // Second pass for objects that scene builders, Awake calls or scene listeners marked during the
  // loads.
  if (AnyDestroyPending()) ProcessDestroys();
  if (!routines_.empty()) CompactRoutines();
  Input::EndFrame();
}

void Engine::Quit() {
  quitRequested_ = true;
  if (quitSent_) return;
  // Set before the callbacks, so an OnApplicationQuit that calls Quit again does not send them
  // twice.
  quitSent_ = true;
  for (Behaviour* b : Snapshot())
    if (b->awoken_) b->OnApplicationQuit();
}

void Engine::SetFocus(bool focused) {
  for (Behaviour* b : Snapshot())
    if (b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
}

void Engine::SetPaused(bool paused) {
  for (Behaviour* b : Snapshot())
    if (b->isActiveAndEnabled()) b->OnApplicationPause(paused);
}

void Engine::SetTimeScale(float scale) {
  // A negative scale becomes 0. At 0 game time stands still, while waits on real time go on.
  timeScale_ = std::max(0.0f, scale);
}

// ------------------------------------------------------------------ objects

GameObject* Engine::NewObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = object.get();
  // Belongs to the scene being built, or else to the active one. With a parent, the parent's scene
  // replaces this choice below.
  raw->scene_ = buildingScene_ >= 0 ? buildingScene_ : activeScene_;
  objects_.push_back(std::move(object));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->scene_ = parent->gameObject().scene_;
  }
  // Inside Construct the object stays unborn: its Awake is held back and FindByName does not
  // return it.
  if (constructDepth_ > 0)
    constructing_.push_back(raw);
  else
    raw->born_ = true;
  return raw;
}

// Builds a group of objects and wakes them together. The mark separates this call's objects from
// those of an enclosing Construct, which share the same list.
GameObject* Engine::Construct(const std::function<GameObject*()>& build) {
  const std::size_t mark = constructing_.size();
  ++constructDepth_;
  GameObject* root = build();
  --constructDepth_;
  std::vector<GameObject*> made(constructing_.begin() + static_cast<std::ptrdiff_t>(mark), constructing_.end());
  constructing_.resize(mark);
  // The whole group is born before the first Awake, so an Awake can find objects made later in the
  // same build.
  for (GameObject* o : made) o->born_ = true;
  if (constructDepth_ > 0) {
    // Inside an outer construction: the outer one wakes everything together.
    constructing_.insert(constructing_.end(), made.begin(), made.end());
    for (GameObject* o : made) o->born_ = false;
    return root;
  }
  // Tested as each object's turn comes, because an earlier Awake may have switched it off.
  for (GameObject* o : made)
    if (!o->destroying_ && o->activeInHierarchy()) Awaken(o);
  return root;
}

// Sorts the behaviours into three lists, one for each per-frame callback. A set hollow_ bit leaves
// the behaviour out of the matching list, so that callback costs nothing for it.
void Engine::MakeCallers() {
  callersDirty_ = false;
  const std::uint8_t kinds[3] = {Behaviour::kHollowFixedUpdate, Behaviour::kHollowUpdate, Behaviour::kHollowLateUpdate};
  for (int k = 0; k < 3; ++k) {
    callers_[k].clear();
    for (Behaviour* b : behaviours_)
      if (!(b->hollow_ & kinds[k])) callers_[k].push_back(b);
  }
}

// Stores positions in the list together with the two version numbers they were made under. When
// either number has moved on, the positions are out of date.
void Engine::MakeRunning(Running& running, const std::vector<Behaviour*>& list, std::uint8_t hollow) {
  running.at.clear();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (Runs(*list[i], hollow)) running.at.push_back(static_cast<std::uint32_t>(i));
  running.runsVersion = runsVersion_;
  running.hierarchyVersion = GameObject::hierarchyVersion();
}

// A destroyed behaviour leaves the lists at once: a scene loaded from inside an Update destroys
// behaviours while a list is being walked.
void Engine::ForgetCallers(const std::function<bool(Behaviour*)>& gone) {
  for (auto& list : callers_) std::erase_if(list, gone);
  // Erasing shifts the positions that Running holds, so they must be made again.
  RunsChanged();
}

void Engine::ComponentAttached(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  if (!b) return;
  behaviours_.push_back(b);
  BehaviourCallsChanged();
  GameObject& o = c->gameObject();
  // On a living, active object Awake and OnEnable run within this call. On an object still under
  // construction they wait for Awaken.
  if (o.born_ && o.activeInHierarchy()) {
    b->awoken_ = true;
    b->Awake();
    // Awake may have disabled the behaviour or its object, so the state is read again.
    if (b->enabled_ && !b->enabledCalled_ && o.activeInHierarchy()) CallEnable(b);
  }
}

void Engine::Awaken(GameObject* object) {
  // Awake then OnEnable, one behaviour after the other, in attach order.
  for (std::size_t i = 0; i < object->components_.size(); ++i) {
    // The loop reads the size afresh on each turn, as a callback may attach components. One that
    // has already been woken on attachment is skipped by its flags.
    auto* b = dynamic_cast<Behaviour*>(object->components_[i].get());
    if (!b) continue;
    // If a callback switched the object off, the remaining behaviours are woken at its next
    // activation.
    if (!object->activeInHierarchy() || object->destroying_) return;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->Awake();
    }
    if (b->enabled_ && !b->enabledCalled_ && object->activeInHierarchy()) CallEnable(b);
  }
}

void Engine::CallEnable(Behaviour* b) {
  b->enabledCalled_ = true;
  // Start is queued, not called, and runs from RunStarts. Until it has run, each enabling queues
  // it again.
  if (!b->started_) pendingStart_.emplace_back(b);
  b->OnEnable();
}

void Engine::CallDisable(Behaviour* b) {
  b->enabledCalled_ = false;
  b->OnDisable();
}

void Engine::ActivationChanged(GameObject* object, bool nowActive) {
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  if (nowActive) {
    // Parents before children; an object switched off inside a callback stops the walk below it.
    for (GameObject* o : tree)
      if (o->born_ && !o->destroying_ && o->activeInHierarchy()) Awaken(o);
  } else {
    for (GameObject* o : tree) {
      if (!o->born_) continue;
      // Coroutines end for good here and do not continue when the object is switched on again.
      // Timers are left in place.
      StopRoutinesOf(o);
      // The flag tells which behaviours have had OnEnable, so each OnDisable answers an earlier
      // OnEnable.
      for (Behaviour* b : BehavioursOf(o))
        if (b->enabledCalled_) CallDisable(b);
    }
  }
}

void Engine::EnabledChanged(Behaviour* b) {
  RunsChanged();
  GameObject& o = b->gameObject();
  // Nothing is called for an object that is unborn, inactive or being destroyed; Awaken reads
  // enabled_ later if the object becomes active.
  if (!o.born_ || !o.activeInHierarchy() || o.destroying_) return;
  if (b->enabled_ && !b->enabledCalled_)
    CallEnable(b);
  else if (!b->enabled_ && b->enabledCalled_)
    CallDisable(b);
}

void Engine::MarkForDestroy(GameObject* object) {
  // Repeated requests for the same object are dropped, so it is queued once.
  if (object->destroying_ || object->destroyMarked_) return;
  object->destroyMarked_ = true;
  pendingDestroy_.emplace_back(object);
}

void Engine::MarkForDestroy(Component* component) {
  // Needs no check for duplicates: once the component is gone, ProcessDestroys finds the second
  // reference empty and skips it.
  pendingComponentDestroy_.emplace_back(component);
}

void Engine::DestroyLater(GameObject* object, float delay) {
  // The delay counts in game time, so a time scale of 0 holds it up. The object is handed over at
  // the end of the first frame in which it is due.
  delayedDestroys_.push_back({Ref<GameObject>(object), gameTime_ + delay});
}

void Engine::KeepAcrossScenes(GameObject* object) {
  Transform& root = object->transform().root();
  if (&root != &object->transform()) {
    Log::Warning("DontDestroyOnLoad only works for root objects");
    return;
  }
  // Scene 0 is left out when a load clears the old scenes. The whole tree moves, so children stay
  // with their root.
  Transform::SetSceneRecursive(*object, 0);
}

void Engine::ProcessDestroys() {
  // OnDisable and OnDestroy may mark more objects, which further rounds take up. After 64 rounds
  // the rest waits for the next call.
  for (int round = 0; round < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
    std::vector<Ref<Component>> comps;
    comps.swap(pendingComponentDestroy_);
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      GameObject& o = c->gameObject();
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enabledCalled_) CallDisable(b);
        if (b->awoken_) b->OnDestroy();
        StopRoutines(b);
        CancelInvokes(b, {});
        // behaviours_ and the caller lists hold raw pointers, so the behaviour leaves both before
        // its memory is freed below.
        std::erase(behaviours_, b);
        ForgetCallers([b](Behaviour* x) { return x == b; });
      }
      c->OnDetach();
      std::erase_if(o.components_, [c](const auto& p) { return p.get() == c; });
    }
    std::vector<Ref<GameObject>> batch;
    batch.swap(pendingDestroy_);
    for (auto& ref : batch)
      if (GameObject* o = ref.get()) DestroyNow(o);
  }
}

// Removes a whole tree at once, from the callbacks to freeing the memory. Other code normally goes
// through MarkForDestroy, while unloading a scene calls this directly for its roots.
void Engine::DestroyNow(GameObject* object) {
  if (object->destroying_) return;
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  const bool wasActive = object->born_ && object->activeInHierarchy();
  // The whole tree is flagged before any callback runs, so a destroy request for part of it from
  // inside one is ignored.
  for (GameObject* o : tree) o->destroying_ = true;
  RunsChanged();
  if (wasActive)
    for (GameObject* o : tree)
      if (o->activeInHierarchy())
        for (Behaviour* b : BehavioursOf(o))
          if (b->enabledCalled_) CallDisable(b);
  // Runs after the OnDisable calls of the whole tree, and just for behaviours that have had Awake.
  for (GameObject* o : tree)
    for (Behaviour* b : BehavioursOf(o))
      if (b->awoken_) b->OnDestroy();
  std::unordered_set<const Behaviour*> gone;
  for (GameObject* o : tree) {
    EachSystem([&](System& s) { s.OnDestroying(*o); });
    StopRoutinesOf(o);
    for (Behaviour* b : BehavioursOf(o)) {
      gone.insert(b);
      CancelInvokes(b, {});
    }
    for (auto& c : o->components_) c->OnDetach();
  }
  std::erase_if(behaviours_, [&](Behaviour* b) { return gone.contains(b); });
  ForgetCallers([&](Behaviour* b) { return gone.contains(b); });
  // Takes the tree out of a surviving parent's list, which would otherwise keep a pointer to freed
  // memory.
  if (Transform* p = object->transform_.parent_) std::erase(p->children_, &object->transform_);
  object->transform_.parent_ = nullptr;
  ++GameObject::hierarchyVersion_;  // the cut tree is no longer below its parent
  std::unordered_set<const GameObject*> doomed(tree.begin(), tree.end());
  for (GameObject* o : tree) o->transform_.children_.clear();
  // Memory is released last, after the systems have been told and the lists of raw pointers have
  // been cleaned.
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return doomed.contains(o.get()); });
}

// Passes over unborn and inactive objects. When several share the name, the one created first is
// returned.
GameObject* Engine::FindByName(std::string_view name) const {
  for (auto& o : objects_)
    if (o->born_ && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindByTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->born_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

// Unlike the two searches above, this includes components on inactive objects.
std::vector<Component*> Engine::AllComponents() const {
  std::vector<Component*> out;
  for (auto& o : objects_)
    if (o->born_ && !o->destroying_)
      for (auto& c : o->components_) out.push_back(c.get());
  return out;
}

// ------------------------------------------------------------------ timers and routines

void Engine::AddInvoke(Behaviour* owner, std::string name, double delay, double rate) {
  if (!owner->HasOperation(name)) {
    Log::Error("Trying to Invoke method: " + owner->gameObject().name + "." + name + " couldn't be called.");
    return;
  }
  // A negative delay counts as 0. Even then the operation is not called here but by RunInvokes,
  // and a rate of 0 makes it run once.
  invokes_.push_back({Ref<Behaviour>(owner), std::move(name), gameTime_ + std::max(0.0, delay), rate, nextInvokeId_++});
}

// An empty name cancels the owner's timers whatever they are called.
void Engine::CancelInvokes(Behaviour* owner, std::string_view name) {
  std::erase_if(invokes_,
                [&](const InvokeEntry& e) { return e.owner.get() == owner && (name.empty() || e.name == name); });
}

bool Engine::HasInvoke(const Behaviour* owner, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const InvokeEntry& e) { return e.owner.get() == owner && (name.empty() || e.name == name); });
}

// Takes over the coroutine handle: on an inactive object it is destroyed and 0 is returned.
int Engine::AddRoutine(Behaviour* owner, Coroutine::Handle handle) {
  if (!owner->gameObject().activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + owner->gameObject().name + "' is inactive!");
    handle.destroy();
    return 0;
  }
  auto r = std::make_unique<Routine>(Routine{Ref<Behaviour>(owner), handle, nextRoutineId_++, frame_});
  Routine& ref = *r;
  // Listed before its first run, because StartChild finds the owner by looking up the parent's
  // handle here. The reference stays valid as the list grows, since the list holds pointers.
  routines_.push_back(std::move(r));
  Resume(ref);
  return ref.id;
}

void Engine::StopRoutine(Behaviour* owner, int id) {
  // Stopping just marks the routine, so a coroutine may stop itself; CompactRoutines frees it
  // later.
  for (auto& r : routines_)
    if (r->id == id && r->owner.get() == owner) r->dead = true;
}

void Engine::StopRoutines(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r->owner.get() == owner) r->dead = true;
}

void Engine::StopRoutinesOf(const GameObject* object) {
  for (auto& r : routines_)
    if (Behaviour* b = r->owner.get(); b && &b->gameObject() == object) r->dead = true;
}

// Runs the child as a routine of its own with the parent's owner. The parent waits by polling the
// returned flag.
std::shared_ptr<bool> Engine::StartChild(Coroutine::Handle parent, Coroutine child) {
  Ref<Behaviour> owner;
  for (auto& r : routines_)
    if (r->handle == parent) owner = r->owner;
  Coroutine::Handle h = child.Release();
  auto done = h.promise().done;
  // Without an owner the child cannot run. Its flag is set all the same, so the parent does not
  // wait forever.
  if (!owner) {
    h.destroy();
    *done = true;
    return done;
  }
  auto r = std::make_unique<Routine>(Routine{owner, h, nextRoutineId_++, frame_});
  Routine& ref = *r;
  routines_.push_back(std::move(r));
  // The child runs at once up to its first wait. Even if it finishes here, the parent goes on in
  // the next frame at the earliest.
  Resume(ref);
  return done;
}

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
  // Set while the lock is held, so Tick cannot clear the flag for an entry it has not taken.
  anyPosted_.store(true, std::memory_order_release);
}

// ------------------------------------------------------------------ systems

void Engine::AddSystem(System* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
  foundSystems_.clear();
}
void Engine::RemoveSystem(System* system) {
  std::erase(systems_, system);
  foundSystems_.clear();
}

// ------------------------------------------------------------------ scenes

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  // Replaces an entry that shares either the index or the name, so both stay unique in the
  // registry.
  std::erase_if(sceneRegistry_, [&](const SceneEntry& e) { return e.buildIndex == buildIndex || e.name == name; });
  sceneRegistry_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool Engine::HasScene(int buildIndex) const {
  return std::any_of(sceneRegistry_.begin(), sceneRegistry_.end(),
                     [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
}
bool Engine::HasScene(const std::string& name) const {
  return SceneIndex(name) >= 0;
}

int Engine::SceneIndex(const std::string& name) const {
  for (auto& e : sceneRegistry_)
    if (e.name == name) return e.buildIndex;
  return -1;
}

void Engine::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // The load is queued and carried out in EndOfFrame, so the current scene lives through the rest
  // of this frame.
  pendingLoads_.push_back({buildIndex, false, nullptr});
}

void Engine::LoadScene(const std::string& name) {
  const int index = SceneIndex(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  LoadScene(index);
}

void Engine::LoadSceneAdditive(const std::string& name) {
  const int index = SceneIndex(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  pendingLoads_.push_back({index, true, nullptr});
}

void Engine::UnloadScene(const std::string& name) {
  for (auto& s : scenes_)
    if (s.name == name && s.handle != 0) pendingUnloads_.push_back(s.handle);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, bool additive) {
  const int index = SceneIndex(name);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return nullptr;
  }
  return LoadSceneAsync(index, additive);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, bool additive) {
  if (!HasScene(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->additive_ = additive;
  op->buildIndex_ = buildIndex;
  pendingLoads_.push_back({buildIndex, additive, op});
  return op;
}

const Scene& Engine::activeScene() const {
  for (auto& s : scenes_)
    if (s.handle == activeScene_) return s;
  return scenes_.front();
}

std::vector<Scene> Engine::loadedScenes() const {
  return std::vector<Scene>(scenes_.begin() + 1, scenes_.end());
}

// Swaps the scene within the call instead of at the end of the frame, so the old scene's objects
// are gone when it returns.
void Engine::LoadSceneImmediately(int buildIndex) {
  ProcessDestroys();
  // Walks a copy, because UnloadSceneHandle erases from scenes_.
  for (auto& s : std::vector<Scene>(scenes_))
    if (s.handle != 0) UnloadSceneHandle(s.handle);
  BuildScene(buildIndex, false);
}

void Engine::ProcessSceneLoads() {
  for (int h : std::exchange(pendingUnloads_, {})) UnloadSceneHandle(h);
  std::vector<PendingLoad> loads;
  // Taken out first, so loads requested by a scene builder or listener wait for a later call.
  loads.swap(pendingLoads_);
  std::vector<PendingLoad> keep;
  for (auto& load : loads) {
    if (load.async) {
      // Loading itself is instant here; the progress walks to 0.9 over a few frames, as a
      // real load would, and activation waits for allowSceneActivation.
      AsyncOperation& op = *load.async;
      // Starting from 0, three passes bring the progress to 0.3, 0.6 and 0.9; the scene can then
      // be activated in the fourth.
      if (op.progress_ < 0.9f) {
        op.progress_ = std::min(0.9f, op.progress_ + 0.3f);
        keep.push_back(load);
        continue;
      }
      if (!op.allowSceneActivation) {
        keep.push_back(load);
        continue;
      }
    }
    if (!load.additive)
      for (auto& s : std::vector<Scene>(scenes_))
        if (s.handle != 0) UnloadSceneHandle(s.handle);
    BuildScene(load.buildIndex, load.additive);
    if (load.async) {
      // Reported after the scene has been built, so code waiting on the operation finds the scene
      // in place.
      load.async->progress_ = 1;
      load.async->done_ = true;
    }
  }
  // Unfinished loads go ahead of those queued in the meantime, which keeps the order of the
  // requests.
  pendingLoads_.insert(pendingLoads_.begin(), keep.begin(), keep.end());
}

void Engine::UnloadSceneHandle(int handle) {
  // Roots are gathered first because DestroyNow erases from objects_. Children need no entry, as
  // they go with their root.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->scene_ == handle && !o->transform_.parent_) roots.push_back(o.get());
  for (GameObject* o : roots) DestroyNow(o);
  ProcessDestroys();
  std::erase_if(scenes_, [&](const Scene& s) { return s.handle == handle; });
  EachSystem([&](System& s) { s.OnSceneUnloaded(handle); });
  // The scene loaded last takes over as the active one; with none left, the scene for kept objects
  // does.
  if (activeScene_ == handle) activeScene_ = scenes_.size() > 1 ? scenes_.back().handle : 0;
}

int Engine::AddSceneLoadedListener(std::function<void(const Scene&)> listener) {
  sceneLoadedListeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneLoadedListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::BuildScene(int buildIndex, bool additive) {
  const SceneEntry* entry = nullptr;
  for (auto& e : sceneRegistry_)
    if (e.buildIndex == buildIndex) entry = &e;
  if (!entry) return;
  Scene scene{NextSceneHandle(), buildIndex, entry->name, true};
  scenes_.push_back(scene);
  if (!additive) {
    activeScene_ = scene.handle;
    // A new scene starts on a whole fixed step, so its first steps fall on the same frames whatever the
    // scene before it left over: the same inputs ride or drive it the same way every time it loads.
    fixedAccumulator_ = 0;
  }
  // Saved and restored so that a scene built from inside another builder leaves the outer one's
  // target intact.
  const int outer = buildingScene_;
  buildingScene_ = scene.handle;
  // Copied because the builder may register scenes, which could move the registry and leave entry
  // dangling.
  SceneBuilder builder = entry->builder;
  // Building inside Construct holds back Awake until the whole scene stands.
  Construct([&]() -> GameObject* {
    builder();
    return nullptr;
  });
  buildingScene_ = outer;
  // Walks a copy, so a listener may add or remove listeners. At this point the Awake calls of the
  // new scene have run, unless an outer Construct is still holding them back.
  for (auto& [id, listener] : std::vector(sceneLoadedListeners_)) listener(scene);
}

}  // namespace engine
