// The house-ad network and the local store raise their events on the service thread, after their
// latency, and what a subscriber posts from there reaches the main thread at the start of the next
// frame. A stress loop of many ads checks the hand-over (run it under ThreadSanitizer too).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/store/LocalStore.h"
#include "support/EngineFixture.h"

using engine::ads::HouseAdNetwork;

namespace {

// Gives each test an empty data folder, so that purchases kept by an earlier run cannot change
// what the store answers.
class HouseAdNetworkTest : public EngineTest {
 protected:
  // The store keeps purchases in the data folder: a temporary one.
  void SetUp() override {
    EngineTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("sd-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Files::SetDataFolder(dir);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  HouseAdNetwork& Network() { return HouseAdNetwork::Get(); }
  // Set when the fixture is built, on the thread that runs the test body. Callbacks compare their
  // own thread with it.
  std::thread::id main = std::this_thread::get_id();
};

TEST_F(HouseAdNetworkTest, EventsComeOffTheMainThreadAfterTheLatencyAndTheirWorkRunsOnTheMainThread) {
  constexpr int kAds = 200;
  std::vector<std::shared_ptr<engine::ads::FullScreenAd>> ads;
  // Atomic because the load callbacks count on the service thread while the test reads on its own.
  // The reactions need no such care, since they are posted to the main thread.
  std::atomic<int> onWorker = 0, onMain = 0;
  int reactions = 0;  // main thread only
  for (int i = 0; i < kAds; ++i) {
    auto ad = i % 2 ? Network().CreateRewarded("r") : Network().CreateInterstitial("i");
    // The callbacks refer to locals of this test, so it must not end before they have run. The
    // waiting below sees to that.
    ad->events.onLoaded = [&] {
      (std::this_thread::get_id() == main ? onMain : onWorker)++;
      engine::Engine::Get().PostToMainThread([&] {
        EXPECT_EQ(std::this_thread::get_id(), main);
        ++reactions;
      });
    };
    ad->Load();
    ads.push_back(ad);
  }
  // At 60 frames a second this stops two frames short of the load latency, when no event may have
  // been raised on either thread.
  Frames(static_cast<int>(HouseAdNetwork::kLoadLatency * 60) - 2);
  EXPECT_EQ(onWorker + onMain, 0) << "nothing before the latency";
  // Long enough to pass the latency and to leave further frames for the posted work to run in.
  RunFor(0.2);
  // The three counts belong together: each ad raised its event once, none did so on the main
  // thread, and each posted reaction came through.
  EXPECT_EQ(onWorker, kAds);
  EXPECT_EQ(onMain, 0);
  EXPECT_EQ(reactions, kAds);
  for (auto& ad : ads) EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(HouseAdNetworkTest, NoFillFailsEveryLoadAndARewardIsEarnedOnlyWhenWatchedToTheEnd) {
  Network().SetFill(false);
  auto ad = Network().CreateRewarded("r");
  std::vector<std::string> events;
  ad->events.onFailedToLoad = [&](const std::string& m) { events.push_back("failed:" + m); };
  ad->events.onLoaded = [&] { events.push_back("loaded"); };
  ad->events.onOpening = [&] { events.push_back("opening"); };
  ad->events.onUserEarnedReward = [&] { events.push_back("reward"); };
  ad->events.onClosed = [&] { events.push_back("closed"); };
  ad->events.onFailedToShow = [&](const std::string&) { events.push_back("failedToShow"); };
  ad->Load();
  RunFor(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"failed:No fill."}));
  // The load failed, so there is nothing to show. The attempt must raise failedToShow and leave
  // the network not showing.
  ad->Show();
  RunFor(0.2);
  EXPECT_FALSE(Network().showing());
  Network().SetFill(true);
  ad->Load();
  RunFor(0.5);
  ad->Show();
  RunFor(0.2);
  ASSERT_TRUE(Network().showing());
  // Closing early gives "opening" and "closed" with no reward between them.
  Network().EndShowing(false);
  RunFor(0.2);
  // A shown ad is loaded again before its next showing, which is why "loaded" appears twice in the
  // expected list.
  ad->Load();
  RunFor(0.5);
  ad->Show();
  RunFor(0.2);
  // Watched to the end, the reward is raised before the closing, so a subscriber to onClosed can
  // already know whether it was earned.
  Network().EndShowing(true);
  RunFor(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"failed:No fill.", "failedToShow", "loaded", "opening", "closed",
                                              "loaded", "opening", "reward", "closed"}));
}

TEST_F(HouseAdNetworkTest, ADestroyedAdRaisesNothing) {
  auto ad = Network().CreateInterstitial("i");
  int loaded = 0;
  ad->events.onLoaded = [&] { ++loaded; };
  ad->Load();
  // Destroyed while its load is still under way. The second that follows is well past the latency,
  // so a late event would be counted.
  ad->Destroy();
  RunFor(1);
  EXPECT_EQ(loaded, 0);
}

// Writes the store's answers down in order as short texts, so that a test can compare the whole
// sequence at once.
class Listener : public engine::store::StoreListener {
 public:
  void OnInitialized(engine::store::StoreController* c, engine::store::ExtensionProvider*) override {
    controller = c;
    Record("initialised");
  }
  void OnInitializeFailed(engine::store::InitializationFailureReason r) override {
    Record(std::string("init failed ") + engine::store::ToString(r));
  }
  engine::store::PurchaseProcessingResult ProcessPurchase(const engine::store::Product& p) override {
    Record("bought " + p.definition.id);
    // Complete tells the store that the purchase has been delivered and needs no further handling.
    return engine::store::PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const engine::store::Product& p, engine::store::PurchaseFailureReason r) override {
    Record("failed " + p.definition.id + " " + engine::store::ToString(r));
  }
  void Record(std::string what) {
    // Each callback passes through here, so this one check holds all of the store's answers to the
    // main thread.
    EXPECT_EQ(std::this_thread::get_id(), main);
    calls.push_back(std::move(what));
  }
  engine::store::StoreController* controller = nullptr;
  std::vector<std::string> calls;
  std::thread::id main = std::this_thread::get_id();
};

TEST_F(HouseAdNetworkTest, TheLocalStoreAnswersLaterOnTheMainThreadAndKeepsOneTimePurchases) {
  auto& store = engine::store::LocalStore::Get();
  Listener listener;
  engine::store::ConfigurationBuilder builder;
  builder.AddProduct("coins", engine::store::ProductType::Consumable)
      .AddProduct("noads", engine::store::ProductType::NonConsumable);
  store.Initialize(&listener, builder);
  Frames(1);
  EXPECT_TRUE(listener.calls.empty()) << "initialisation answers on a later frame";
  RunFor(0.3);
  ASSERT_EQ(listener.calls, std::vector<std::string>{"initialised"});
  // No checkout can ask the player here: the purchase fails rather than waiting for ever.
  store.SetScriptedAnswer(engine::store::CheckoutAnswer::Approve);
  listener.controller->InitiatePurchase(*listener.controller->WithID("noads"));
  RunFor(0.3);
  // From here the checkout is not available, so the next purchase must end in a failure callback
  // with that reason instead of staying open.
  store.SetScriptedAnswer(engine::store::CheckoutAnswer::Unavailable);
  listener.controller->InitiatePurchase(*listener.controller->WithID("coins"));
  RunFor(0.3);
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"initialised", "bought noads", "failed coins PurchasingUnavailable"}));
  // Only the approved one-time purchase is kept; the failed purchase of coins leaves no trace.
  EXPECT_EQ(store.KeptPurchases(), std::set<std::string>{"noads"});
  // The store outlives this test while the listener is a local, so the store must let go of the
  // pointer before the listener is destroyed.
  store.Forget(&listener);
}

}  // namespace
