#pragma once
// The local store: the purchase service of the desktop, where there is no payment provider.
// It behaves like one: initialisation answers a few frames later; a purchase opens a checkout that
// the player answers (the game draws it, see SetCheckout) or that a script answers beforehand; the
// answers are raised on the service thread and reach the listener on the main thread. One-time
// products that were bought are kept in DataFolder()/purchases.json so that a restore can answer.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/Engine.h"
#include "platform/ads/ServiceThread.h"
#include "platform/store/Store.h"

namespace engine::store {

enum class CheckoutAnswer { Approve, Cancel, Fail, Unavailable };
const char* ToString(CheckoutAnswer answer);  // "approve", "cancel", "fail", "unavailable"

class LocalStore : public PurchaseService,
                   public System,
                   private StoreController,
                   private ExtensionProvider,
                   private TransactionRestorer {
 public:
  // The engine's instance (fresh with each engine).
  static LocalStore& Get();
  LocalStore();
  ~LocalStore() override;

  // Real seconds between a request and its answer.
  static constexpr double kLatency = 0.1;

  // Off: initialisation fails with PurchasingUnavailable (decided when the answer is given).
  void SetAvailable(bool available) { available_ = available; }
  bool available() const { return available_; }
  // How every later checkout is answered without asking the player; nothing: the checkout asks.
  void SetScriptedAnswer(std::optional<CheckoutAnswer> answer) { scripted_ = answer; }
  std::optional<CheckoutAnswer> scriptedAnswer() const { return scripted_; }

  // Who shows the checkout to the player: called on the main thread with the product; the player's
  // choice goes back through Answer. Without one, a checkout nobody can answer fails at once.
  using Checkout = std::function<void(const Product& product)>;
  void SetCheckout(Checkout checkout) { checkout_ = std::move(checkout); }
  // The product whose checkout waits for the player, if any.
  const Product* openCheckout() const;
  // The player's answer to the open checkout; ignored when none is open.
  void Answer(CheckoutAnswer answer);

  // The bought one-time products as kept in the data folder.
  std::set<std::string> KeptPurchases() const;
  static std::filesystem::path KeptFile();

  // PurchaseService
  void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) override;
  void Forget(StoreListener* listener) override;

  // System: hands the due answers to the service thread once a frame.
  void EndOfFrame() override;

 private:
  // StoreController
  const Product* WithID(const std::string& id) const override;
  const std::vector<Product>& all() const override { return products_; }
  void InitiatePurchase(const Product& product) override;
  // ExtensionProvider
  TransactionRestorer* restorer() override { return this; }
  // TransactionRestorer
  void RestoreTransactions(std::function<void(bool)> done) override;

  // Raises `work` on the service thread after the latency; it reaches the main thread next frame.
  void AnswerLater(std::function<void()> work);
  void Settle(const std::string& productId, CheckoutAnswer answer);
  void Keep(const std::string& productId);
  static std::optional<std::set<std::string>> ReadKept();

  StoreListener* listener_ = nullptr;
  std::vector<Product> products_;
  bool initialised_ = false;
  bool available_ = true;
  std::optional<CheckoutAnswer> scripted_;
  Checkout checkout_;
  std::optional<std::string> pending_;  // the product being bought
  bool waitingForPlayer_ = false;
  Engine* engine_;
  ServiceThread thread_;
};

}  // namespace engine::store
