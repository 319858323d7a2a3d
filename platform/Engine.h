#pragma once
// The world: every object, the frame loop, time, timers, coroutines and scenes.
// One per process (Engine::Get). Engine::Reset makes a fresh world; ResetGlobalState
// (platform/GlobalState.h) also resets the engine's process-wide settings and observers.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

// Engine parts that live beside the objects (physics, audio, tweens, UI events) hook into the
// frame at fixed places; see docs/frame-order.md.
class System {
 public:
  virtual ~System() = default;
  virtual void BeforeFixedSteps() {}
  virtual void FixedStep(float /*dt*/) {}       // after the behaviours' FixedUpdate
  virtual void AfterFixedStep(float /*dt*/) {}  // trigger and contact callbacks
  virtual void BeforeUpdate() {}                // pointer and key events
  virtual void AfterCoroutines() {}             // tweens, animators
  virtual void EndOfFrame() {}                  // audio bookkeeping, before destruction
  virtual void OnDestroying(GameObject& /*object*/) {}
  virtual void OnSceneUnloaded(int /*sceneHandle*/) {}
};

struct Scene {
  int handle = 0;
  int buildIndex = -1;
  std::string name;
  bool isLoaded = false;
};

// What an asynchronous scene load reports to the routine that watches it.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  bool additive_ = false;
  int buildIndex_ = -1;
};

using SceneBuilder = std::function<void()>;

class Engine {
 public:
  // Asked many times a frame (Time::deltaTime among others), so kept in a plain pointer.
  static Engine& Get() { return current_ ? *current_ : Create(); }
  // Destroys the world without life-cycle calls and makes a new empty one: a restart of the game
  // within one process (the clock, seed, observers and other process-wide settings stay; see
  // ResetGlobalState). Component destructors run during that teardown and must not reach the
  // engine (use OnDetach for clean-up).
  static void Reset();
  Engine();
  ~Engine();

  // ---- frame loop ----
  // Runs one frame of `realDeltaSeconds` real time.
  void Tick(double realDeltaSeconds);
  long frameCount() const { return frame_; }
  bool quitRequested() const { return quitRequested_; }
  // Sends OnApplicationQuit to every behaviour (once) and asks the host loop to stop.
  void Quit();
  void SetFocus(bool focused);
  void SetPaused(bool paused);

  // ---- time ----
  double time() const { return gameTime_; }
  double unscaledTime() const { return realTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  float fixedDeltaTime() const { return kFixedStep; }
  bool inFixedStep() const { return inFixedStep_; }
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // longest game-time frame (a hitch is cut)

  // ---- scenes ----
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const;
  bool HasScene(const std::string& name) const;
  int SceneIndex(const std::string& name) const;  // -1 when unknown
  // Replacing loads happen at the end of the current frame.
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  void LoadSceneAdditive(const std::string& name);
  void UnloadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive = false);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive = false);
  const Scene& activeScene() const;
  // Loads a scene at once, outside the frame loop: how the host starts the game with scene 0.
  void LoadSceneImmediately(int buildIndex);
  std::vector<Scene> loadedScenes() const;
  // Listeners told after every scene load, with the new scene; returns an id for the removal.
  int AddSceneLoadedListener(std::function<void(const Scene&)> listener);
  void RemoveSceneLoadedListener(int id);

  // ---- systems ----
  void AddSystem(System* system);
  void RemoveSystem(System* system);
  // Asked many times a frame, so a system found once is kept by type until the list changes.
  template <class T>
  T* FindSystem() const {
    static const char kType = 0;
    for (const auto& [type, system] : foundSystems_)
      if (type == &kType) return static_cast<T*>(system);
    for (System* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) {
        foundSystems_.push_back({&kType, t});
        return t;
      }
    return nullptr;
  }
  // The engine-owned instance of a system: made and registered on first use, gone with the engine,
  // so Engine::Reset gives every test a fresh one.
  template <class T>
  T& GetOrCreateSystem() {
    if (T* existing = FindSystem<T>()) return *existing;
    auto made = std::make_unique<T>();
    T& ref = *made;
    ownedSystems_.push_back(std::move(made));
    AddSystem(&ref);
    return ref;
  }

  // ---- objects (used by the free functions of Object.h) ----
  GameObject* NewObject(std::string name, Transform* parent);
  void MarkForDestroy(GameObject* object);
  void MarkForDestroy(Component* component);
  void DestroyLater(GameObject* object, float delay);
  void KeepAcrossScenes(GameObject* object);
  GameObject* FindByName(std::string_view name) const;
  std::vector<GameObject*> FindByTag(std::string_view tag) const;
  std::vector<Component*> AllComponents() const;
  GameObject* Construct(const std::function<GameObject*()>& build);
  std::size_t objectCount() const { return objects_.size(); }

  // Life-cycle plumbing called by GameObject and Behaviour.
  void ComponentAttached(Component* c);
  void ActivationChanged(GameObject* object, bool nowActive);
  void EnabledChanged(Behaviour* b);

  // ---- timers and coroutines (used by Behaviour) ----
  void AddInvoke(Behaviour* owner, std::string name, double delay, double rate);
  void CancelInvokes(Behaviour* owner, std::string_view name);  // empty name: all
  bool HasInvoke(const Behaviour* owner, std::string_view name) const;
  int AddRoutine(Behaviour* owner, Coroutine::Handle handle);
  void StopRoutine(Behaviour* owner, int id);
  void StopRoutines(const Behaviour* owner);
  void StopRoutinesOf(const GameObject* object);
  std::shared_ptr<bool> StartChild(Coroutine::Handle parent, Coroutine child);

  // ---- work from other threads ----
  // Thread-safe; the function runs on the main thread at the start of the next frame.
  void PostToMainThread(std::function<void()> fn);

 private:
  friend class Behaviour;  // tells of the per-frame calls it leaves out
  static inline Engine* current_ = nullptr;
  static Engine& Create();
  struct InvokeEntry {
    Ref<Behaviour> owner;
    std::string name;
    double due;
    double rate;  // <= 0: once
    long id;
  };
  struct Routine {
    Ref<Behaviour> owner;
    Coroutine::Handle handle;
    int id;
    long lastResumedFrame;
    bool dead = false;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  struct PendingLoad {
    int buildIndex;
    bool additive;
    std::shared_ptr<AsyncOperation> async;
  };

  void RunStarts();
  void RunFixedSteps();
  void RunInvokes();
  void RunRoutines();
  void EndOfFrame();
  void ProcessDestroys();
  void ProcessSceneLoads();
  void BuildScene(int buildIndex, bool additive);
  void UnloadSceneHandle(int handle);
  void DestroyNow(GameObject* object);
  void Awaken(GameObject* object);
  void EnableTree(GameObject* object);
  void DisableTree(GameObject* object);
  void CallEnable(Behaviour* b);
  void CallDisable(Behaviour* b);
  void Resume(Routine& r);
  std::vector<Behaviour*> Snapshot() const { return behaviours_; }
  static bool Runs(const Behaviour& b, std::uint8_t hollow) {
    return !(b.hollow_ & hollow) && b.started_ && b.isActiveAndEnabled() && !b.gameObject().destroying_;
  }
  // Calls f for each started, active and enabled behaviour that overrides the call `hollow` names, in
  // attach order; behaviours attached meanwhile wait for the next frame (they have not started). Each
  // call has its own list of the behaviours that may override it, made again after a change, and of
  // where in it the ones that run are. While nothing that decides who runs changes, the walk goes
  // from one that runs to the next; after a change it goes on over the whole list, asking each.
  template <class F>
  void EachBehaviour(std::uint8_t hollow, F&& f) {
    const int k = CallIndex(hollow);
    if (callersDirty_) MakeCallers();
    std::vector<Behaviour*>& list = callers_[k];
    Running& running = running_[k];
    if (!running.Current(runsVersion_)) MakeRunning(running, list, hollow);
    const std::size_t n = list.size();
    std::size_t i = n;
    for (const std::uint32_t at : running.at) {
      f(*list[at]);
      if (!running.Current(runsVersion_)) {
        i = at + 1;
        break;
      }
    }
    for (; i < n && i < list.size(); ++i) {
      Behaviour* b = list[i];
      if (Runs(*b, hollow)) f(*b);
    }
  }
  // A behaviour was attached or found not to override a per-frame call.
  void BehaviourCallsChanged() {
    callersDirty_ = true;
    ++runsVersion_;
  }
  // Something that decides which behaviours run changed: started, enabled, destroyed.
  void RunsChanged() { ++runsVersion_; }
  void CompactRoutines();
  bool AnyDestroyPending() const { return !pendingDestroy_.empty() || !pendingComponentDestroy_.empty(); }
  int NextSceneHandle() { return nextSceneHandle_++; }

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // every attached behaviour, in attach order
  // Per call (FixedUpdate, Update, LateUpdate): the behaviours not known to leave it out, in attach
  // order; behaviours leave them as they are destroyed, and they are made again when callersDirty_.
  std::vector<Behaviour*> callers_[3];
  bool callersDirty_ = true;
  void MakeCallers();
  // Per call: the positions in callers_ of the behaviours that run, as of runsVersion_ and the hierarchy's
  // version.
  struct Running {
    std::vector<std::uint32_t> at;
    std::uint64_t runsVersion = ~std::uint64_t{0};
    long hierarchyVersion = -1;
    bool Current(std::uint64_t runs) const {
      return runsVersion == runs && hierarchyVersion == GameObject::hierarchyVersion();
    }
  };
  Running running_[3];
  std::uint64_t runsVersion_ = 0;
  static int CallIndex(std::uint8_t hollow) {
    return hollow == Behaviour::kHollowFixedUpdate ? 0 : hollow == Behaviour::kHollowUpdate ? 1 : 2;
  }
  void MakeRunning(Running& running, const std::vector<Behaviour*>& list, std::uint8_t hollow);
  void ForgetCallers(const std::function<bool(Behaviour*)>& gone);
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<GameObject*> constructing_;
  int constructDepth_ = 0;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<InvokeEntry> invokes_;
  long nextInvokeId_ = 1;
  std::vector<std::unique_ptr<Routine>> routines_;
  int nextRoutineId_ = 1;
  Routine* currentRoutine_ = nullptr;
  std::vector<System*> systems_;
  mutable std::vector<std::pair<const char*, void*>> foundSystems_;
  // Calls f for each system of the list as it is now (a system may join or leave meanwhile).
  template <class F>
  void EachSystem(F&& f) {
    constexpr std::size_t kInline = 16;
    System* inlineList[kInline];
    std::vector<System*> spilled;
    System** list = inlineList;
    const std::size_t n = systems_.size();
    if (n > kInline) {
      spilled = systems_;
      list = spilled.data();
    } else {
      std::copy(systems_.begin(), systems_.end(), inlineList);
    }
    for (std::size_t i = 0; i < n; ++i) f(*list[i]);
  }
  std::vector<std::unique_ptr<System>> ownedSystems_;

  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> sceneRegistry_;
  std::vector<Scene> scenes_;  // loaded scenes; [0] is the kept-across-scenes scene
  int activeScene_ = 0;        // handle
  int buildingScene_ = -1;     // handle of the scene whose builder runs now
  int nextSceneHandle_ = 1;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::pair<int, std::function<void(const Scene&)>>> sceneLoadedListeners_;
  int nextListenerId_ = 1;
  std::vector<int> pendingUnloads_;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::atomic<bool> anyPosted_{false};  // posted_ is not empty: the frame takes the lock only then

  double gameTime_ = 0, realTime_ = 0, fixedTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double fixedAccumulator_ = 0;
  bool inFixedStep_ = false;
  long frame_ = 0;
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

// Time, as behaviours read it.
namespace Time {
inline float deltaTime() {
  return Engine::Get().deltaTime();
}
inline float unscaledDeltaTime() {
  return Engine::Get().unscaledDeltaTime();
}
inline double time() {
  return Engine::Get().time();
}
inline double unscaledTime() {
  return Engine::Get().unscaledTime();
}
inline float timeScale() {
  return Engine::Get().timeScale();
}
inline void SetTimeScale(float s) {
  Engine::Get().SetTimeScale(s);
}
inline float fixedDeltaTime() {
  return Engine::kFixedStep;
}
inline long frameCount() {
  return Engine::Get().frameCount();
}
}  // namespace Time

namespace SceneManager {
inline void LoadScene(int index) {
  Engine::Get().LoadScene(index);
}
inline void LoadScene(const std::string& name) {
  Engine::Get().LoadScene(name);
}
inline std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
  return Engine::Get().LoadSceneAsync(name);
}
inline const Scene& GetActiveScene() {
  return Engine::Get().activeScene();
}
}  // namespace SceneManager

}  // namespace engine
