// Scene loads: replacing at the end of the frame, kept objects, additive and asynchronous loads.
#include "platform/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& e = Engine::Get();
    e.RegisterScene(0, "Boot", [] { CreateGameObject("boot-object"); });
    e.RegisterScene(1, "Menu", [] { CreateGameObject("menu-object"); });
    e.RegisterScene(2, "Extra", [] { CreateGameObject("extra-object"); });
  }
};

TEST_F(SceneTest, ReplacingLoadHappensAtTheEndOfTheFrameAndKeepsKeptObjects) {
  auto& e = Engine::Get();
  e.LoadSceneImmediately(0);
  auto* kept = CreateGameObject("kept");
  DontDestroyOnLoad(kept);
  e.LoadScene("Menu");
  EXPECT_NE(Find("boot-object"), nullptr);  // still there until the frame ends
  Frames(1);
  EXPECT_EQ(Find("boot-object"), nullptr);
  EXPECT_NE(Find("menu-object"), nullptr);
  EXPECT_NE(Find("kept"), nullptr);
  EXPECT_EQ(e.activeScene().name, "Menu");
  EXPECT_EQ(e.activeScene().buildIndex, 1);
}

TEST_F(SceneTest, AdditiveLoadAndUnload) {
  auto& e = Engine::Get();
  e.LoadSceneImmediately(1);
  e.LoadSceneAdditive("Extra");
  Frames(1);
  EXPECT_NE(Find("menu-object"), nullptr);
  EXPECT_NE(Find("extra-object"), nullptr);
  EXPECT_EQ(e.activeScene().name, "Menu");
  e.UnloadScene("Extra");
  Frames(1);
  EXPECT_EQ(Find("extra-object"), nullptr);
  EXPECT_NE(Find("menu-object"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
  auto& e = Engine::Get();
  e.LoadSceneImmediately(0);
  auto op = e.LoadSceneAsync("Menu");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  float last = -1;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(Find("boot-object"), nullptr);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(Find("menu-object"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
  auto& e = Engine::Get();
  e.LoadSceneImmediately(0);
  e.LoadScene("Nowhere");
  EXPECT_EQ(e.LoadSceneAsync("Nowhere"), nullptr);
  Frames(1);
  EXPECT_NE(Find("boot-object"), nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Nowhere"), std::string::npos);
}

// Writes down, at each Update, how many fixed steps its scene has had since it loaded.
class StepCounter : public Behaviour {
 public:
  static inline std::vector<int> stepsByFrame;
  void FixedUpdate() override { ++steps_; }
  void Update() override { stepsByFrame.push_back(steps_); }

 private:
  int steps_ = 0;
};

TEST_F(SceneTest, ASceneStartsOnAWholeFixedStepWhateverTheSceneBeforeLeftOver) {
  auto& e = Engine::Get();
  e.RegisterScene(3, "Steps", [] { CreateGameObject("counter")->AddComponent<StepCounter>(); });
  for (int leftover = 0; leftover < 3; ++leftover) {
    SCOPED_TRACE(leftover);
    e.LoadSceneImmediately(0);
    Frames(leftover);  // frames of 1/60 s leave 0, 1/60 or 1/30 - 0.02 s of a 0.02 s step behind
    StepCounter::stepsByFrame.clear();
    e.LoadScene("Steps");
    Frames(5);
    // Steps of 0.02 s in frames of 1/60 s from the load on: none in the first frame, 3 in 4 frames.
    EXPECT_EQ(StepCounter::stepsByFrame, (std::vector<int>{0, 1, 2, 3}));
  }
}
