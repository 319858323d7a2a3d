#pragma once
// The in-app purchase service as the game sees it: a catalogue of products by id, initialisation
// with a listener, purchases and a restore extension. Every answer comes later, through the
// listener, on the main thread. PurchaseService::Get() is the service in use: the local store
// (LocalStore.h) unless another was installed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::store {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);  // "PurchasingUnavailable", ...
const char* ToString(PurchaseFailureReason reason);        // "UserCancelled", ...
const char* ToString(ProductType type);                    // "Consumable", ...

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
};

// What the checkout shows of a product.
struct ProductMetadata {
  std::string title;
  std::string priceLabel;  // "$1.99"
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = true;
};

// The products to register, in order.
class ConfigurationBuilder {
 public:
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type, ProductMetadata metadata = {});
  const std::vector<Product>& products() const { return products_; }

 private:
  std::vector<Product> products_;
};

class StoreController {
 public:
  virtual ~StoreController() = default;
  // nullptr when the catalogue has no such id.
  virtual const Product* WithID(const std::string& id) const = 0;
  virtual const std::vector<Product>& all() const = 0;
  virtual void InitiatePurchase(const Product& product) = 0;
};

// Restores earlier one-time purchases: each comes back through ProcessPurchase, then `done` runs
// with whether the restore could be asked.
class TransactionRestorer {
 public:
  virtual ~TransactionRestorer() = default;
  virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;
};

class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  // nullptr when the store cannot restore.
  virtual TransactionRestorer* restorer() = 0;
};

// Every call comes on the main thread.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController* controller, ExtensionProvider* extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  // The service in use: the local store, made fresh with each engine, unless one was installed.
  static PurchaseService& Get();
  static void Install(std::unique_ptr<PurchaseService> service);

  // The listener must outlive the service's answers or be withdrawn with Forget.
  virtual void Initialize(StoreListener* listener, const ConfigurationBuilder& builder) = 0;
  virtual void Forget(StoreListener* listener) = 0;
};

}  // namespace engine::store
