/*
 * Checks when the engine calls a behaviour's Awake, OnEnable, Start, Update, OnDisable and
 * OnDestroy, and how activation, destruction, scene loads and the time scale affect those calls.
 * Probes append tagged names to one shared list that belongs to the running test; a test then
 * steps frames and compares the list with the expected order. Other behaviours count calls or run
 * a hook, so that a test can act from inside a callback. The last tests cover messages and lookups
 * by name, type and path.
 */
#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Must be set before a Probe wakes, because Add writes through it; SetUp points it at the list of
// the running test.
std::vector<std::string>* gCalls;

class Probe : public Behaviour {
 public:
  explicit Probe(std::string n) : tag_(std::move(n)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    // Only the first update is logged, so expected lists stay short over several frames; the hook
    // still runs on each update.
    if (!updatedOnce_) Add("Update");
    updatedOnce_ = true;
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  std::function<void()> onUpdate;

 private:
  void Add(const char* what) { gCalls->push_back(tag_ + "." + what); }
  std::string tag_;
  bool updatedOnce_ = false;
};
}  // namespace

class LifeCycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls = &calls;
  }
  std::vector<std::string> calls;
};

TEST_F(LifeCycleTest, ConstructedObjectsWakeTogetherThenStartBeforeFirstUpdate) {
  Construct([] {
    auto* a = CreateGameObject("a");
    a->AddComponent<Probe>("a");
    auto* b = CreateGameObject("b");
    b->AddComponent<Probe>("b");
    return a;
  });
  // Awake and OnEnable run as a pair per object, a's before b's. No Start appears yet, because
  // that waits for the frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifeCycleTest, InactiveObjectWakesOnFirstActivation) {
  auto* o = CreateGameObject("o");
  // Deactivated before the component is added: on an active object AddComponent would wake the
  // probe at once.
  o->SetActive(false);
  o->AddComponent<Probe>("o");
  EXPECT_TRUE(calls.empty());
  o->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
}

TEST_F(LifeCycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto* o = CreateGameObject("o");
  auto* p = o->AddComponent<Probe>("o");
  // After the frame `o` dangles, so the test asks the Ref, which turns false once its object is
  // gone.
  Ref<GameObject> ref(o);
  p->onUpdate = [o] { Destroy(o); };
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(calls.back(), "o.OnDestroy");
  EXPECT_EQ(calls[calls.size() - 2], "o.OnDisable");
}

// A behaviour without an Update of its own drops out of the frame's walk after its first one; the
// others keep their order, and those a scene load inside an Update destroys are not called after it.
TEST_F(LifeCycleTest, TheFrameWalksOnlyBehavioursWithWorkAndNeverOneDestroyedMeanwhile) {
  struct Quiet : Behaviour {};
  struct Counter : Behaviour {
    std::vector<std::string>* order = nullptr;
    std::string name;
    void Update() override { order->push_back(name); }
  };
  std::vector<std::string> order;
  Engine::Get().RegisterScene(1, "Empty", [] {});
  // Created first, so its Update comes before those of a and b; the scene load below depends on
  // that order.
  auto* loader = CreateGameObject("loader")->AddComponent<Probe>("loader");
  DontDestroyOnLoad(&loader->gameObject());  // it stays; what it loads away are the others
  for (const char* name : {"a", "quiet", "b"}) {
    GameObject* o = CreateGameObject(name);
    if (std::string_view(name) == "quiet") {
      o->AddComponent<Quiet>();
      continue;
    }
    auto* c = o->AddComponent<Counter>();
    // Set before the first frame, because Update writes through this pointer.
    c->order = &order;
    c->name = name;
  }
  // Two frames, so that the order is also checked after the quiet behaviour has dropped out
  // between a and b.
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b"}));
  order.clear();
  loader->onUpdate = [] { Engine::Get().LoadSceneImmediately(1); };
  Frames(1);
  EXPECT_TRUE(order.empty()) << "a and b went with their scene before their turn";
}

// What an earlier Update switches counts for the rest of the same walk: a later behaviour switched on
// is called in that frame, one switched off is not.
TEST_F(LifeCycleTest, AnUpdateThatSwitchesALaterBehaviourCountsInTheSameFrame) {
  struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
  };
  struct Case {
    const char* what;
    std::function<void(Counter&)> before;  // between frames, after the first one
    std::function<void(Counter&)> during;  // from the earlier behaviour's Update
    int updatesInThatFrame;
  };
  // The first two rows switch the later behaviour off beforehand and on during the walk, so it
  // updates once; the last two leave it on and switch it off during the walk, so it does not
  // update.
  const Case cases[] = {
      {"activated", [](Counter& c) { c.gameObject().SetActive(false); },
       [](Counter& c) { c.gameObject().SetActive(true); }, 1},
      {"enabled", [](Counter& c) { c.SetEnabled(false); }, [](Counter& c) { c.SetEnabled(true); }, 1},
      {"deactivated", [](Counter&) {}, [](Counter& c) { c.gameObject().SetActive(false); }, 0},
      {"disabled", [](Counter&) {}, [](Counter& c) { c.SetEnabled(false); }, 0},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    // The switcher must be created before the counter, so that its Update runs earlier in the same
    // walk.
    auto* switcher = CreateGameObject("switcher")->AddComponent<Probe>("switcher");
    auto* later = CreateGameObject("later")->AddComponent<Counter>();
    Frames(1);  // both start
    c.before(*later);
    Frames(1);  // the frame's walk settles on who runs
    // Clears what the two earlier frames counted: 1 in the rows that switched it off between them,
    // 2 in the others.
    later->updates = 0;
    // Captures locals of this pass by reference, so it may only run in the frame below; the next
    // pass resets the engine before it steps frames again.
    switcher->onUpdate = [&] { c.during(*later); };
    Frames(1);
    EXPECT_EQ(later->updates, c.updatesInThatFrame) << c.what;
  }
}

TEST_F(LifeCycleTest, ObjectCreatedInUpdateStartsNextFrame) {
  auto* o = CreateGameObject("o");
  auto* p = o->AddComponent<Probe>("o");
  bool made = false;
  p->onUpdate = [&] {
    // The hook runs on each update; without this guard the second frame would create another n and
    // add its Awake and OnEnable to the list.
    if (made) return;
    made = true;
    CreateGameObject("n")->AddComponent<Probe>("n");
  };
  Frames(1);
  // The new object wakes inside o's Update, but its Start is held back until the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start", "o.Update", "n.Awake", "n.OnEnable"}));
  calls.clear();
  Frames(1);
  // o updates in this frame too, but a Probe logs only its first update.
  EXPECT_EQ(calls, (std::vector<std::string>{"n.Start", "n.Update"}));
}

namespace {
// Start launches a coroutine that waits `waitFor` seconds of game time and then notes the unscaled
// time. A `resumedAt` of -1 means it has not resumed.
class Waiter : public Behaviour {
 public:
  double resumedAt = -1;
  double waitFor = 1;
  void Start() override { StartCoroutine(Run()); }
  Coroutine Run() {
    co_await Wait(waitFor);
    resumedAt = Engine::Get().unscaledTime();
  }
};
}  // namespace

TEST_F(LifeCycleTest, GameTimeWaitStretchesWithTimeScale) {
  struct Case {
    float scale;
    double realSeconds;
  };
  // One second of game time at scale 0.4 takes 1 / 0.4 = 2.5 real seconds.
  for (Case c : {Case{1.0f, 1.0}, Case{0.4f, 2.5}}) {
    Engine::Reset();
    Time::SetTimeScale(c.scale);
    auto* w = CreateGameObject("w")->AddComponent<Waiter>();
    RunFor(c.realSeconds + 0.1);
    // Centred one frame of 1/60 s after the due time with two frames of tolerance, so a resume
    // from one frame early to three frames late passes.
    EXPECT_NEAR(w->resumedAt, c.realSeconds + 1.0 / 60, 2.0 / 60) << "time scale " << c.scale;
  }
}

namespace {
// Counts its callbacks and passes itself to optional hooks. The counter goes up before the hook
// runs, so a hook sees its own call included.
class Hooked : public Behaviour {
 public:
  std::function<void(Hooked&)> onAwake, onEnable, onDisable;
  int enables = 0, disables = 0, destroys = 0;
  void Awake() override {
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    ++enables;
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    ++disables;
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { ++destroys; }
};
}  // namespace

TEST_F(LifeCycleTest, DeactivatingItselfInAwakeSkipsOnEnable) {
  auto* o = CreateGameObject("o");
  auto* h = o->AddComponent<Hooked>();
  EXPECT_EQ(h->enables, 1);
  auto* p = CreateGameObject("p");
  p->SetActive(false);
  auto* h2 = p->AddComponent<Hooked>();
  // The object is inactive while the hook is installed, otherwise Awake would already have run
  // without it.
  h2->onAwake = [](Hooked& self) { self.gameObject().SetActive(false); };
  p->SetActive(true);
  EXPECT_EQ(h2->enables, 0);
  EXPECT_FALSE(p->activeSelf());
}

TEST_F(LifeCycleTest, ParentDeactivationDisablesChildrenAndReactivationEnablesThem) {
  auto* parent = CreateGameObject("parent");
  auto* child = CreateGameObject("child", &parent->transform());
  auto* h = child->AddComponent<Hooked>();
  parent->SetActive(false);
  EXPECT_EQ(h->disables, 1);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays set while its parent is off, which is why reactivating the parent
  // is enough to enable it again.
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // One enable from AddComponent and one from the reactivation.
  EXPECT_EQ(h->enables, 2);
}

TEST_F(LifeCycleTest, ObjectDestroyedInsideAnotherOnEnableIsGoneAtFrameEndOnce) {
  auto* victim = CreateGameObject("victim");
  auto* v = victim->AddComponent<Hooked>();
  Ref<GameObject> ref(victim);
  auto* killer = CreateGameObject("killer");
  killer->SetActive(false);
  auto* k = killer->AddComponent<Hooked>();
  k->onEnable = [victim](Hooked&) {
    Destroy(victim);
    Destroy(victim);  // twice is harmless
  };
  killer->SetActive(true);
  // The hook has already run inside SetActive, yet the victim lives until the frame ends.
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
  (void)v;
}

TEST_F(LifeCycleTest, DestroyingAParentTakesItsChildrenAndCallsEachOnce) {
  int destroys = 0, disables = 0;
  auto* parent = CreateGameObject("parent");
  auto* child = CreateGameObject("child", &parent->transform());
  for (auto* o : {parent, child}) {
    auto* h = o->AddComponent<Hooked>();
    h->onDisable = [&](Hooked&) { ++disables; };
  }
  // Counts into a local of the test, because the behaviour and its own fields are gone when the
  // result is checked.
  struct Counter : Behaviour {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void OnDestroy() override { ++*n; }
  };
  child->AddComponent<Counter>(&destroys);
  Ref<GameObject> childRef(child);
  Destroy(parent);
  Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(destroys, 1);
  // One for the parent and one for the child, although only the parent was passed to Destroy.
  EXPECT_EQ(disables, 2);
}

TEST_F(LifeCycleTest, SendMessageReachesOnlyBehavioursWithTheOperation) {
  struct Receiver : Behaviour {
    int got = 0;
    Receiver() {
      Expose("UpdateTxts", std::function<void()>([this] { ++got; }));
    }
  };
  auto* o = CreateGameObject("o");
  auto* r = o->AddComponent<Receiver>();
  o->AddComponent<Hooked>();
  // The result is the number of behaviours reached: Hooked on the same object does not expose the
  // operation and is not counted.
  EXPECT_EQ(o->SendMessage("UpdateTxts"), 1);
  EXPECT_EQ(r->got, 1);
  EXPECT_EQ(CreateGameObject("empty")->SendMessage("UpdateTxts"), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(LifeCycleTest, FindByNameTypeAndParent) {
  auto* root = CreateGameObject("root");
  auto* mid = CreateGameObject("mid", &root->transform());
  auto* leaf = CreateGameObject("leaf", &mid->transform());
  auto* h = root->AddComponent<Hooked>();
  EXPECT_EQ(leaf->GetComponentInParent<Hooked>(), h);
  EXPECT_EQ(FindObjectOfType<Hooked>(), h);
  EXPECT_EQ(Find("leaf"), leaf);
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
  mid->SetActive(false);
  // leaf's own flag is still set; its inactive parent is what hides it.
  EXPECT_EQ(Find("leaf"), nullptr);  // only active objects are found by name
}
