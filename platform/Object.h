#pragma once
// Objects, components and behaviours. The life cycle and the frame order are in docs/frame-order.md.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Math.h"
#include "platform/Value.h"

namespace engine {

class GameObject;
class Component;
class Behaviour;
class Engine;
class Collider;

// Base of everything with a life: knows whether it still exists.
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  virtual ~Object() { *alive_ = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<bool>& AliveFlag() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

// A reference that turns null once its object is gone (destroyed at the end of a frame).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : ptr_(p), alive_(p ? p->AliveFlag() : nullptr) {}  // NOLINT: implicit by design
  T* get() const { return ptr_ && alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

class Transform;

// World space into one parent's space, worked out once, for placing several of its children in world
// space (a vehicle's wheel models every step); the same arithmetic as SetPosition and SetRotation.
struct ParentSpace {
  explicit ParentSpace(const Transform* parent);
  const Transform* parent;
  glm::mat4 fromWorld{1};
  Quaternion rotationFromWorld{1, 0, 0, 0};
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  // The same as SetPositionAndRotation, with the parent's inverse already worked out.
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r, const ParentSpace& space);
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Euler(deg)); }
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Euler(deg)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  // Rotates by degrees about an axis of this object (self) or of the world.
  void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
  void LookAt(const Vector3& worldPoint, const Vector3& up = {0, 1, 0});
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // Kept from one change to the next: asking is cheap when nothing above or here moved.
  const glm::mat4& localToWorldMatrix() const;
  const glm::mat4& worldToLocalMatrix() const;

  // Asks to hear of this object's moves (its own or a parent's): each time its world pose goes out of
  // date it is noted, once, until TakeReportedMoves. The physics world asks it of the static colliders
  // it does not look at otherwise.
  void ReportMoves() const { reportMoves_ = true; }
  // Whether any such object moved since the last call; the noted ones are asked for their pose again,
  // so that their next move is noted too.
  static bool TakeReportedMoves();

  // Changes whenever this object's world pose may have changed: it or a parent was moved, scaled or
  // given a new parent. A reader that keeps a copy of the pose compares this instead of the pose.
  // Asking also keeps the world pose worked out, which is what lets a later move reach this object.
  std::uint64_t poseVersion() const {
    if (!worldValid_) localToWorldMatrix();
    return poseVersion_;
  }

  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, as a moving ramp needs when it picks a vehicle up.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Finds a descendant by name; "a/b" walks a path of children.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

 private:
  friend class GameObject;
  friend class Engine;
  static void SetSceneRecursive(GameObject& o, int scene);
  // The world pose of this object and everything below it is out of date.
  void PoseChanged();
  void Invalidate(std::uint64_t version);

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

  // Cached world pose. An object whose cache is stale has stale caches below it too, since a child's
  // pose is worked out from its parent's; so marking can stop at a stale object.
  static inline std::uint64_t poseClock_ = 0;
  std::uint64_t poseVersion_ = 0;
  mutable glm::mat4 world_{1};
  mutable glm::mat4 fromWorld_{1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable bool worldValid_ = false;
  mutable bool fromWorldValid_ = false;
  mutable bool rotationValid_ = false;
  mutable bool reportMoves_ = false;
  bool reported_ = false;  // in reportedMoves_
  static inline std::vector<Transform*> reportedMoves_;
  void NoteMove() {
    if (reportMoves_ && !reported_) {
      reported_ = true;
      reportedMoves_.push_back(this);
    }
  }
};

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  // Asked for every behaviour several times a frame: kept until an active flag or a parent changes.
  bool activeInHierarchy() const {
    return activeVersion_ == hierarchyVersion_ ? activeCached_ : WorkOutActiveInHierarchy();
  }
  // Enables or disables the object now: OnEnable/OnDisable of its components (and of its
  // children's) run inside this call.
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Runs the named operation on every behaviour of this object that has one; an object without
  // such a behaviour is skipped without error. Returns how many ran.
  int SendMessage(std::string_view operation, const Value& arg = {});

  int sceneHandle() const { return scene_; }
  // Bumped whenever any object's active flag or parent changes, so that a system which keeps
  // activeInHierarchy for many objects (the physics world) knows when to ask again.
  static long hierarchyVersion() { return hierarchyVersion_; }
  // True from the Destroy call on; the object itself goes at the end of the frame.
  bool IsBeingDestroyed() const { return destroyMarked_ || destroying_; }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  bool WorkOutActiveInHierarchy() const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().template CollectInChildren<T>(out, includeInactive);
  }

  static inline long hierarchyVersion_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // activeInHierarchy as of hierarchyVersion activeVersion_; asked for every behaviour every frame.
  mutable bool activeCached_ = false;
  mutable long activeVersion_ = -1;
  bool born_ = false;           // construction finished; life-cycle calls may run
  bool destroyMarked_ = false;  // Destroy was called; gone at the end of the frame
  bool destroying_ = false;     // the end-of-frame destruction has begun
  int scene_ = 0;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }

  // Components that are not behaviours are always enabled.
  virtual bool IsBehaviour() const { return false; }

 protected:
  // Called when the component joins its object, before any life-cycle call; the place to
  // register with an engine system (physics, audio, rendering).
  virtual void OnAttach() {}
  virtual void OnDetach() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
};

// A component with a life cycle, named operations, timers and coroutines.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  bool IsBehaviour() const final { return true; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

  // Named operations: what buttons, Invoke and SendMessage call.
  using Operation = std::function<void(const Value&)>;
  bool HasOperation(std::string_view name) const;
  // Runs the operation; false (and an error line on the log) when there is none of that name.
  bool CallOperation(std::string_view name, const Value& arg = {});
  std::vector<std::string> OperationNames() const;

  // Calls the operation `name` after `delay` seconds of game time.
  void Invoke(std::string name, float delay);
  // Calls `name` after `delay`, then every `rate` seconds of game time until cancelled.
  void InvokeRepeating(std::string name, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  // Runs the coroutine now up to its first co_await; returns an id for StopCoroutine.
  int StartCoroutine(Coroutine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();

  // Life cycle. See docs/frame-order.md for when each runs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A behaviour that does not override one of these three is called once and then passed over (most
  // behaviours have one of them at most, and the frame walks every behaviour three times).
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Trigger contacts, once per fixed step; `other` is the other collider (see docs/physics.md).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& other);
  // False once the base OnTriggerStay was called: a stay is delivered every step, and most do not hear it.
  bool HearsTriggerStay() const { return !(hollow_ & kHollowTriggerStay); }
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  void Expose(std::string name, std::function<void()> fn);
  void Expose(std::string name, std::function<void(int)> fn);
  void Expose(std::string name, std::function<void(float)> fn);
  void Expose(std::string name, std::function<void(bool)> fn);
  void Expose(std::string name, std::function<void(const std::string&)> fn);
  void Expose(std::string name, std::function<void(GameObject*)> fn);
  // Member-function forms: Expose("OnPress_Next", &MainMenuListner::OnPress_Next).
  template <class C>
  void Expose(std::string name, void (C::*fn)()) {
    Expose(std::move(name), std::function<void()>([this, fn] { (static_cast<C*>(this)->*fn)(); }));
  }
  template <class C, class A>
  void Expose(std::string name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    Expose(std::move(name),
           std::function<void(std::conditional_t<std::is_same_v<Arg, std::string>, const std::string&, Arg>)>(
               [this, fn](auto v) { (static_cast<C*>(this)->*fn)(v); }));
  }

 private:
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  static constexpr std::uint8_t kHollowFixedUpdate = 1, kHollowUpdate = 2, kHollowLateUpdate = 4,
                                kHollowTriggerStay = 8;
  std::uint8_t hollow_ = 0;  // which of the per-step calls it does not override
  // Found by a view of the name, without a string made for each press.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Shared, so that a call holds its operation without copying it.
  std::unordered_map<std::string, std::shared_ptr<const Operation>, NameHash, std::equal_to<>> operations_;
  void SetOperation(std::string name, Operation op);
};

// Creation and destruction. Objects are created in the active scene (or in the scene being built).
GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
// Marks the object (with its children) for destruction at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys after `delay` seconds of game time.
void Destroy(GameObject* object, float delay);
void DontDestroyOnLoad(GameObject* object);

// Finds an active object by name, in every loaded scene.
GameObject* Find(std::string_view name);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
std::vector<Component*> AllComponents();  // of every live object, in creation order
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Component* c : AllComponents())
    if (auto* t = dynamic_cast<T*>(c))
      if (includeInactive || c->gameObject().activeInHierarchy()) {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
          if (!includeInactive && !t->enabled()) continue;
        }
        return t;
      }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : AllComponents())
    if (auto* t = dynamic_cast<T*>(c))
      if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(t);
  return out;
}

// Build a set of objects before any of them gets a life-cycle call: everything created inside
// `build` is awoken and enabled together when it returns, in creation order. Prefab and scene
// builders run inside one, so a builder can fill a behaviour's fields before its Awake.
GameObject* Construct(const std::function<GameObject*()>& build);

}  // namespace engine
