/*
 * Poses are kept as local values, and world matrices and rotations are worked out only when asked
 * for, by recursion up through the parents. A changed local value or parent marks the cached world
 * pose stale here and in those descendants that had one. Active state is cached in a similar way,
 * against one counter shared by all objects. Attaching components, activation changes, timers,
 * coroutines and destruction are handed on to the single Engine, while a behaviour's named
 * operations live in its own table and take a Value converted to the type they expect.
 */
#include "platform/Object.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform::~Transform() {
  // The list is static and holds plain pointers, so one left behind would be followed by the next
  // TakeReportedMoves. The flag spares the search when this object is not in it.
  if (reported_) std::erase(reportedMoves_, this);
}

// A child that is stale already has stale children too: the walk stops there, without a call.
void Transform::Invalidate(std::uint64_t version) {
  // One tick of the clock serves the whole walk: if it went from 7 to 8, the moved object and
  // every descendant reached hold 8.
  poseVersion_ = version;
  worldValid_ = fromWorldValid_ = rotationValid_ = false;
  NoteMove();
  for (Transform* child : children_)
    if (child->worldValid_ || child->rotationValid_) child->Invalidate(version);
}

void Transform::PoseChanged() {
  // Must be read before the flags are cleared below.
  const bool wasValid = worldValid_ || rotationValid_;  // if not, nothing below is valid either
  const std::uint64_t version = ++poseClock_;
  poseVersion_ = version;
  worldValid_ = fromWorldValid_ = rotationValid_ = false;
  // Comes before the early return, so a move is noted even when no cached pose was in use.
  NoteMove();
  if (!wasValid) return;
  for (Transform* child : children_)
    if (child->worldValid_ || child->rotationValid_) child->Invalidate(version);
}

bool Transform::TakeReportedMoves() {
  if (reportedMoves_.empty()) return false;
  for (Transform* t : reportedMoves_) {
    t->reported_ = false;
    // This makes the ancestors valid as well, so Invalidate, which skips stale children, can walk
    // down to this object again. It fills caches only and never calls NoteMove, so the list does
    // not change under the loop.
    t->localToWorldMatrix();  // up to date again, so that the next move reaches it
  }
  reportedMoves_.clear();
  return true;
}

namespace {
// Bit for bit, so that writing the same pose again changes nothing and a -0 still counts.
template <class T>
bool Same(const T& a, const T& b) {
  // A NaN written twice also counts as the same here, where == would report a change each time. T
  // must have no padding bytes.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(const Vector3& p) {
  // Leaving early keeps poseVersion_ as it was, so readers that compare it do not redo their work.
  if (Same(p, localPosition_)) return;
  localPosition_ = p;
  PoseChanged();
}

void Transform::SetLocalRotation(const Quaternion& r) {
  if (Same(r, localRotation_)) return;
  localRotation_ = r;
  PoseChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
  if (Same(s, localScale_)) return;
  localScale_ = s;
  PoseChanged();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (Same(p, localPosition_) && Same(r, localRotation_)) return;
  // Both values are stored before the single PoseChanged, so the children are walked once and the
  // clock rises by one instead of two.
  localPosition_ = p;
  localRotation_ = r;
  PoseChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (!worldValid_) {
    // Scale applies first, then rotation, then translation. With scale 2 and position (1,0,0), the
    // local point (1,0,0) becomes (2,0,0), then (3,0,0); under an unrotated, unscaled parent at
    // (10,0,0) it ends at (13,0,0).
    const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1), localScale_);
    // Asking the parent makes its matrix valid first. That keeps the rule the stale marking rests
    // on: a valid object has valid ancestors.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldValid_ = true;
  }
  return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  if (!fromWorldValid_) {
    // Needs a non-zero scale on each axis here and in every ancestor, since a flattened matrix has
    // no inverse.
    fromWorld_ = glm::inverse(localToWorldMatrix());
    fromWorldValid_ = true;
  }
  return fromWorld_;
}

Vector3 Transform::position() const {
  // Only the parent's matrix is needed, as an object's own rotation and scale do not move its
  // origin. Reading the position therefore leaves this object's own cache unfilled.
  return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1)) : localPosition_;
}

ParentSpace::ParentSpace(const Transform* p) : parent(p) {
  // Without a parent both members stay identity.
  if (!p) return;
  // These are copies, good only until the parent or something above it moves. Make a new
  // ParentSpace after that.
  fromWorld = p->worldToLocalMatrix();
  rotationFromWorld = glm::inverse(p->rotation());
}

void Transform::SetPosition(const Vector3& world) {
  // With an unrotated parent at (10,0,0) and scale 2, world (14,0,0) is stored as local (2,0,0).
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1)) : world);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (!parent_) {
    SetLocalPositionAndRotation(p, r);
    return;
  }
  // Solves world = parent * local for the local rotation. Normalizing keeps rounding errors from
  // building up when poses are converted again and again; a root stores the rotation exactly as
  // given.
  SetLocalPositionAndRotation(Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1)),
                              glm::normalize(glm::inverse(parent_->rotation()) * r));
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r, const ParentSpace& space) {
  // A space made for a different parent is not used; the pose is worked out afresh. Only the
  // pointer is compared, so a parent that has moved since is not noticed.
  if (space.parent != parent_) {
    SetPositionAndRotation(p, r);
    return;
  }
  if (!parent_) {
    SetLocalPositionAndRotation(p, r);
    return;
  }
  SetLocalPositionAndRotation(Vector3(space.fromWorld * Vector4(p, 1)), glm::normalize(space.rotationFromWorld * r));
}

Quaternion Transform::rotation() const {
  if (!rotationValid_) {
    // Built from rotations alone and not taken out of the matrix, so scale cannot distort it.
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationValid_ = true;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

Vector3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation between the levels: parent (2,1,1) and child
  // (3,1,1) give (6,1,1). It is not cached, so each call walks to the root.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const Vector3& eulerDeg, bool worldSpace) {
  const Quaternion q = Euler(eulerDeg);
  // Multiplying on the left turns about the world's axes, on the right about the object's own axes
  // as they now stand.
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(glm::normalize(localRotation_ * q));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  SetRotation(LookRotation(worldPoint - position(), up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
  // loop in the chain would make the recursive pose and active lookups endless. A null parent
  // skips the check.
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) {
      Log::Error("Transform.SetParent: a transform cannot become a child of its own descendant");
      return;
    }
  // All four values depend on the parent, so they are taken before the link changes.
  const bool wasActive = owner_.activeInHierarchy();
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  // Without this, activeInHierarchy would go on returning the answer cached under the old parent.
  ++GameObject::hierarchyVersion_;
  // Called directly because the local values may stay the same: the setters return early on equal
  // values, and are not called at all when worldPositionStays is false.
  PoseChanged();
  if (parent_) {
    parent_->children_.push_back(this);
    // The whole subtree moves to the new parent's scene. An object that becomes a root keeps the
    // scene it had.
    SetSceneRecursive(owner_, parent_->owner_.sceneHandle());
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // World scale 6 under a parent of scale 2 gives local 3. On an axis where the parent's scale
    // is 0 no local value could restore it, so 0 is stored instead of dividing.
    SetLocalScale(Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0));
  }
  const bool nowActive = owner_.activeInHierarchy();
  // Comes last, so that whatever it sets off sees the new parent, scene and pose. Moving between
  // two active parents reports nothing.
  if (wasActive != nowActive) Engine::Get().ActivationChanged(&owner_, nowActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  // Removed first, so the index counts places among the remaining siblings: moving A to 1 in A, B,
  // C gives B, A, C. Too large an index means last, a negative one first.
  std::erase(c, this);
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

Transform* Transform::Find(std::string_view name) const {
  // For "a/b" the head is "a" and the rest "b". Each level looks at direct children only and
  // commits to the first match: if two children are called "a" and only the second has a "b", the
  // result is null.
  const auto slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (Transform* child : children_)
    if (child->owner_.name == head)
      return slash == std::string_view::npos ? child : child->Find(name.substr(slash + 1));
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this object, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetSceneRecursive(GameObject& o, int scene) {
  o.scene_ = scene;
  for (Transform* child : o.transform().children_) SetSceneRecursive(child->owner_, scene);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

// A vector promises no order when it destroys its elements, hence the loop. The name and transform
// still exist while the components go.
GameObject::~GameObject() {
  // Components go first, in reverse order of attachment.
  while (!components_.empty()) components_.pop_back();
}

bool GameObject::WorkOutActiveInHierarchy() const {
  const Transform* parent = transform_.parent();
  // Recursion up the parents, each of which caches its own answer: an object with its own flag on
  // under a switched-off parent is inactive.
  activeCached_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
  activeVersion_ = hierarchyVersion_;
  return activeCached_;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  // Must come between the two questions, or the second would get the cached answer of the first.
  ++hierarchyVersion_;
  const bool now = activeInHierarchy();
  // Switching on an object under an inactive parent changes only its own flag and reports nothing.
  // Nor is anything reported before construction has finished.
  if (born_ && was != now) Engine::Get().ActivationChanged(this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component listed before OnAttach, so that OnAttach can use
  // gameObject() and find the component through GetComponent.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  raw->OnAttach();
  Engine::Get().ComponentAttached(raw);
}

int GameObject::SendMessage(std::string_view operation, const Value& arg) {
  // Collected first, because an operation may add components and so upset a walk over components_.
  // The Refs turn null for receivers that have died: if the second of three is gone by its turn,
  // the count is 2.
  std::vector<Ref<Behaviour>> receivers;
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->HasOperation(operation)) receivers.emplace_back(b);
  int count = 0;
  for (auto& r : receivers)
    if (Behaviour* b = r.get()) {
      b->CallOperation(operation, arg);
      ++count;
    }
  return count;
}

// ---------------------------------------------------------------- Component / Behaviour

Component::~Component() = default;
Behaviour::~Behaviour() = default;

// The base versions do nothing; being called means the behaviour does not override them.
void Behaviour::FixedUpdate() {
  // An override that calls this base version sets the bit as well, and is then passed over like a
  // behaviour without one. The same holds for the three below.
  hollow_ |= kHollowFixedUpdate;
  Engine::Get().BehaviourCallsChanged();
}
void Behaviour::Update() {
  hollow_ |= kHollowUpdate;
  Engine::Get().BehaviourCallsChanged();
}
void Behaviour::LateUpdate() {
  hollow_ |= kHollowLateUpdate;
  Engine::Get().BehaviourCallsChanged();
}
void Behaviour::OnTriggerStay(Collider& /*other*/) {
  hollow_ |= kHollowTriggerStay;
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Engine::Get().EnabledChanged(this);
}

bool Behaviour::HasOperation(std::string_view name) const {
  return operations_.contains(name);
}

bool Behaviour::CallOperation(std::string_view name, const Value& arg) {
  auto it = operations_.find(name);
  if (it == operations_.end()) {
    Log::Error("'" + gameObject().name + "' has no operation '" + std::string(name) + "'");
    return false;
  }
  const std::shared_ptr<const Operation> op = it->second;  // it may replace its own entry while it runs
  (*op)(arg);
  return true;
}

std::vector<std::string> Behaviour::OperationNames() const {
  std::vector<std::string> names;
  for (auto& [n, op] : operations_) names.push_back(n);
  // The table has no order of its own; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
// An exact type match wins, then a few conversions: for int, 2.9f gives 2 and true gives 1; for
// bool, any int but 0 gives true. Other mismatches give the type's zero value, so a string passed
// to an int operation arrives as 0 and a float passed to a bool one as false.
template <class T>
T ArgAs(const Value& v) {
  if (auto* p = std::get_if<T>(&v)) return *p;
  if constexpr (std::is_same_v<T, int>) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  } else if constexpr (std::is_same_v<T, float>) {
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
  }
  return T{};
}
}  // namespace

void Behaviour::SetOperation(std::string name, Operation op) {
  // Exposing a name again puts a new Operation in its place and leaves the old one unaltered, so a
  // call still running in CallOperation finishes on the old one.
  operations_[std::move(name)] = std::make_shared<const Operation>(std::move(op));
}

void Behaviour::Expose(std::string name, std::function<void()> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value&) { fn(); });
}
void Behaviour::Expose(std::string name, std::function<void(int)> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value& v) { fn(ArgAs<int>(v)); });
}
void Behaviour::Expose(std::string name, std::function<void(float)> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value& v) { fn(ArgAs<float>(v)); });
}
void Behaviour::Expose(std::string name, std::function<void(bool)> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value& v) { fn(ArgAs<bool>(v)); });
}
void Behaviour::Expose(std::string name, std::function<void(const std::string&)> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value& v) { fn(ArgAs<std::string>(v)); });
}
void Behaviour::Expose(std::string name, std::function<void(GameObject*)> fn) {
  SetOperation(std::move(name), [fn = std::move(fn)](const Value& v) { fn(ArgAs<GameObject*>(v)); });
}

void Behaviour::Invoke(std::string name, float delay) {
  // A rate of 0 stands for a single call.
  Engine::Get().AddInvoke(this, std::move(name), delay, 0);
}
void Behaviour::InvokeRepeating(std::string name, float delay, float rate) {
  Engine::Get().AddInvoke(this, std::move(name), delay, rate);
}
void Behaviour::CancelInvoke() {
  Engine::Get().CancelInvokes(this, {});
}
void Behaviour::CancelInvoke(std::string_view name) {
  // An empty name is ignored, since CancelInvoke() passes an empty one to mean every timer of this
  // behaviour.
  if (!name.empty()) Engine::Get().CancelInvokes(this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
  return Engine::Get().HasInvoke(this, name);
}

int Behaviour::StartCoroutine(Coroutine routine) {
  // An id of 0 means that nothing was started.
  if (!routine.Valid()) return 0;
  return Engine::Get().AddRoutine(this, routine.Release());
}
void Behaviour::StopCoroutine(int id) {
  Engine::Get().StopRoutine(this, id);
}
void Behaviour::StopAllCoroutines() {
  Engine::Get().StopRoutines(this);
}

// ---------------------------------------------------------------- free functions

GameObject* CreateGameObject(std::string name, Transform* parent) {
  return Engine::Get().NewObject(std::move(name), parent);
}
void Destroy(GameObject* object) {
  // Null is ignored here and in the three pointer-taking calls below, so callers need not check.
  if (object) Engine::Get().MarkForDestroy(object);
}
void Destroy(Component* component) {
  if (component) Engine::Get().MarkForDestroy(component);
}
void Destroy(GameObject* object, float delay) {
  if (object) Engine::Get().DestroyLater(object, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  if (object) Engine::Get().KeepAcrossScenes(object);
}
GameObject* Find(std::string_view name) {
  return Engine::Get().FindByName(name);
}
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return Engine::Get().FindByTag(tag);
}
std::vector<Component*> AllComponents() {
  return Engine::Get().AllComponents();
}
GameObject* Construct(const std::function<GameObject*()>& build) {
  return Engine::Get().Construct(build);
}

namespace detail {
double GameTimeNow() {
  return Engine::Get().time();
}
double RealTimeNow() {
  return Engine::Get().unscaledTime();
}
std::shared_ptr<bool> StartChildRoutine(Coroutine::Handle parent, Coroutine child) {
  return Engine::Get().StartChild(parent, std::move(child));
}
}  // namespace detail

}  // namespace engine
