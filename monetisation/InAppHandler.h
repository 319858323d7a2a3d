#pragma once
// The purchase controller: registers the catalogue with the purchase service when it starts, starts
// purchases by product id, and applies what a completed purchase grants to the save record, the
// key-value store and the screens that are open. Its object survives every scene change.
#include <cstdint>
#include <string>
#include <vector>

#include "core/PurchaseController.h"
#include "platform/Result.h"
#include "platform/store/Store.h"

enum class InAppItemName : int32_t {
  Coins = 0,
  Stars = 1,
  RemoveAds = 2,
  UnlockAllLevels = 3,
  UnlockAllVehicles = 4,
  UnlockAll = 5,
  SubscriptionWeekly = 6,
  SubscriptionMonthly = 7,
  SubscriptionQuaterly = 8,
};
const char* ToString(InAppItemName name);

struct ConsumableInApps {
  std::string inAppName;
  std::string inAppId;
  int32_t quantityToGive = 0;
  InAppItemName inAppType = InAppItemName::Coins;
  std::string priceLabel;  // what the checkout shows
};

struct NonConsumeableInApps {
  std::string inAppName;
  std::string inAppId;
  InAppItemName inAppType = InAppItemName::RemoveAds;
  std::string priceLabel;
};

struct SubscriptionInApps {
  std::string inAppName;
  std::string inAppId;
  InAppItemName inAppType = InAppItemName::SubscriptionWeekly;
  std::string priceLabel;
};

// The catalogue as content/store/catalogue.json gives it.
struct InAppCatalogue {
  std::vector<ConsumableInApps> consumeableInApps;
  std::vector<NonConsumeableInApps> nonConsumeableInApps;
  std::vector<SubscriptionInApps> subscriptionInApps;

  static constexpr const char* kFile = "store/catalogue.json";
  static engine::Result<InAppCatalogue> Load();
  static engine::Result<InAppCatalogue> FromText(const std::string& name, const std::string& text);
};

class InAppHandler : public PurchaseController, public engine::store::StoreListener {
 public:
  std::vector<ConsumableInApps> consumeableInApps;
  std::vector<NonConsumeableInApps> nonConsumeableInApps;
  std::vector<SubscriptionInApps> subscriptionInApps;

  // The running controller (the last one to start).
  static InAppHandler* Instance() { return instance.get(); }
  // Present once initialisation succeeded; shared by every controller.
  static inline engine::store::StoreController* m_StoreController = nullptr;
  static inline engine::store::ExtensionProvider* m_StoreExtensionProvider = nullptr;
  // The service's objects belong to one engine: a fresh game forgets them.
  static void ResetStatics();

  void Awake() override;  // reads the catalogue from content
  void Start() override;
  void OnDestroy() override;

  void InitializePurchasing();
  bool IsInitialized() const;

  // Service callbacks.
  void OnInitialized(engine::store::StoreController* controller, engine::store::ExtensionProvider* extensions) override;
  void OnInitializeFailed(engine::store::InitializationFailureReason reason) override;
  engine::store::PurchaseProcessingResult ProcessPurchase(const engine::store::Product& product) override;
  void OnPurchaseFailed(const engine::store::Product& product, engine::store::PurchaseFailureReason reason) override;

  void BuyProductID(const std::string& productId) override;
  void Buy_RemoveAds() override;
  void Buy_UnlockAll_Levels() override;
  void Buy_UnlockAll_Vehicles() override;
  void Buy_UnlockAll() override;
  void RestorePurchases() override;

  void OnPurchaseComplete(const std::string& id);
  void OnPurchaseFailed();
  void RemoveAdsPurchased();

 private:
  void GrantOneTime(const std::string& id, InAppItemName type);
  void GrantRemoveAds();
  void GrantAllLevels();
  void GrantAllVehicles();
  void GrantMegaOffer();
  static void ReloadScene();

  static inline engine::Ref<InAppHandler> instance;
};
