#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string>* gCalls;

class Probe : public Behaviour {
 public:
  explicit Probe(std::string n) : tag_(std::move(n)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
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
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifeCycleTest, InactiveObjectWakesOnFirstActivation) {
  auto* o = CreateGameObject("o");
  o->SetActive(false);
  o->AddComponent<Probe>("o");
  EXPECT_TRUE(calls.empty());
  o->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
}

TEST_F(LifeCycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto* o = CreateGameObject("o");
  auto* p = o->AddComponent<Probe>("o");
  Ref<GameObject> ref(o);
  p->onUpdate = [o] { Destroy(o); };
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(calls.back(), "o.OnDestroy");
  EXPECT_EQ(calls[calls.size() - 2], "o.OnDisable");
}

TEST_F(LifeCycleTest, ObjectCreatedInUpdateStartsNextFrame) {
  auto* o = CreateGameObject("o");
  auto* p = o->AddComponent<Probe>("o");
  bool made = false;
  p->onUpdate = [&] {
    if (made) return;
    made = true;
    CreateGameObject("n")->AddComponent<Probe>("n");
  };
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start", "o.Update", "n.Awake", "n.OnEnable"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"n.Start", "n.Update"}));
}

namespace {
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
  for (Case c : {Case{1.0f, 1.0}, Case{0.4f, 2.5}}) {
    Engine::Reset();
    Time::SetTimeScale(c.scale);
    auto* w = CreateGameObject("w")->AddComponent<Waiter>();
    RunFor(c.realSeconds + 0.1);
    EXPECT_NEAR(w->resumedAt, c.realSeconds + 1.0 / 60, 2.0 / 60) << "time scale " << c.scale;
  }
}
