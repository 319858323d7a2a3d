/*
 * Carries out purchases locally, with a simulated delay in place of a payment provider.
 * AnswerLater queues each result on the service thread, EndOfFrame releases the due ones, and they
 * are posted back to the main thread, where the listener hears them. A purchase runs from
 * InitiatePurchase, through the scripted answer or the checkout and Answer, to Settle, and
 * pending_ stays set until the settled answer runs, so one purchase is open at a time. Approved
 * one-time products go into a JSON file, which RestoreTransactions matches against the catalogue.
 * Queued answers look at the listener again when they run, since it may have been withdrawn
 * meanwhile.
 */
#include "platform/store/LocalStore.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace engine::store {

namespace {

// The installed service, if any; gone with the engine like the local store itself.
struct InstalledService : System {
  // Null until Install is given a service; PurchaseService::Get() then falls back to the local
  // store.
  std::unique_ptr<PurchaseService> service;
};

constexpr const char* kKeptFileName = "purchases.json";

}  // namespace

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

const char* ToString(ProductType type) {
  switch (type) {
    case ProductType::Consumable:
      return "Consumable";
    case ProductType::NonConsumable:
      return "NonConsumable";
    case ProductType::Subscription:
      return "Subscription";
  }
  // A value outside the enumerators is named as a consumable here, not as unknown as in the two
  // functions above.
  return "Consumable";
}

const char* ToString(CheckoutAnswer answer) {
  switch (answer) {
    case CheckoutAnswer::Approve:
      return "approve";
    case CheckoutAnswer::Cancel:
      return "cancel";
    case CheckoutAnswer::Fail:
      return "fail";
    case CheckoutAnswer::Unavailable:
      return "unavailable";
  }
  return "fail";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type,
                                                       ProductMetadata metadata) {
  // The id doubles as the store-specific id. Duplicates are not merged: both are listed, and
  // LocalStore::WithID finds the first.
  products_.push_back({{id, id, type}, std::move(metadata), true});
  return *this;
}

PurchaseService& PurchaseService::Get() {
  auto& installed = Engine::Get().GetOrCreateSystem<InstalledService>();
  if (installed.service) return *installed.service;
  return LocalStore::Get();
}

// Replacing destroys the service installed before, so a reference from Get() must not be held
// across this call. A null pointer brings the local store back.
void PurchaseService::Install(std::unique_ptr<PurchaseService> service) {
  Engine::Get().GetOrCreateSystem<InstalledService>().service = std::move(service);
}

LocalStore& LocalStore::Get() {
  return Engine::Get().GetOrCreateSystem<LocalStore>();
}

LocalStore::LocalStore() : engine_(&Engine::Get()) {}
LocalStore::~LocalStore() = default;

std::filesystem::path LocalStore::KeptFile() {
  return Files::DataFolder() / kKeptFileName;
}

// The listener and the catalogue change at once, which invalidates Product pointers handed out
// earlier. Availability is tested before the catalogue, so an unavailable store with no products
// reports PurchasingUnavailable.
void LocalStore::Initialize(StoreListener* listener, const ConfigurationBuilder& builder) {
  listener_ = listener;
  products_ = builder.products();
  AnswerLater([this] {
    if (!listener_) return;
    if (!available_) {
      listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
      return;
    }
    if (products_.empty()) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    initialised_ = true;
    listener_->OnInitialized(this, this);
  });
}

void LocalStore::Forget(StoreListener* listener) {
  // Compared first, so a former listener that withdraws late does not cut off its successor.
  if (listener_ == listener) listener_ = nullptr;
}

const Product* LocalStore::WithID(const std::string& id) const {
  for (const Product& p : products_)
    if (p.definition.id == id) return &p;
  return nullptr;
}

const Product* LocalStore::openCheckout() const {
  // pending_ alone is not enough: it is also set while a scripted or already given answer is on
  // its way.
  return waitingForPlayer_ && pending_ ? WithID(*pending_) : nullptr;
}

void LocalStore::InitiatePurchase(const Product& product) {
  // Copied because the answer runs later, when the caller's product may be gone; the lambdas find
  // it again by id.
  const std::string id = product.definition.id;
  if (pending_) {
    // The refused purchase leaves pending_ alone, so the one already open carries on.
    AnswerLater([this, id] {
      if (const Product* p = WithID(id); p && listener_)
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::ExistingPurchasePending);
    });
    return;
  }
  pending_ = id;
  if (scripted_) {
    Settle(id, *scripted_);
  } else if (checkout_) {
    // Set before the call, so a checkout that answers from inside it is not ignored by Answer.
    waitingForPlayer_ = true;
    checkout_(product);
  } else {
    Log::Warning("store: no checkout can ask the player; the purchase of '" + id + "' fails");
    Settle(id, CheckoutAnswer::Unavailable);
  }
}

void LocalStore::Answer(CheckoutAnswer answer) {
  if (!waitingForPlayer_ || !pending_) return;
  // Cleared at once, while pending_ stays until the answer is delivered: a second click is
  // ignored, and a new purchase is still refused in between.
  waitingForPlayer_ = false;
  Settle(*pending_, answer);
}

void LocalStore::Settle(const std::string& productId, CheckoutAnswer answer) {
  // Bought one-time products are kept before the game hears of them, as a real store records
  // the transaction before it tells the app.
  const Product* product = WithID(productId);
  if (answer == CheckoutAnswer::Approve && product && product->definition.type == ProductType::NonConsumable)
    Keep(productId);
  // From Answer, productId refers to the string inside pending_. The captured copy is what
  // survives the reset below.
  AnswerLater([this, productId, answer] {
    // Reset before the listener is told, so it can start the next purchase from its callback, and
    // also when nobody is listening any more.
    pending_.reset();
    const Product* p = WithID(productId);
    if (!p || !listener_) return;
    switch (answer) {
      case CheckoutAnswer::Approve:
        listener_->ProcessPurchase(*p);
        return;
      case CheckoutAnswer::Cancel:
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
        return;
      case CheckoutAnswer::Fail:
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::PaymentDeclined);
        return;
      case CheckoutAnswer::Unavailable:
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
  });
}

// The kept ids; nothing when the file is there but cannot be read as a list of them.
std::optional<std::set<std::string>> LocalStore::ReadKept() {
  std::set<std::string> ids;
  const auto path = KeptFile();
  std::error_code ec;
  // No file means nothing bought yet and gives an empty set, unlike the nullopt of a damaged file;
  // Keep relies on the difference.
  if (!std::filesystem::exists(path, ec)) return ids;
  auto text = Files::ReadAll(path, 1 << 20);
  if (!text) {
    Log::Warning("store: cannot read " + path.string() + ": " + text.error());
    return std::nullopt;
  }
  // With exceptions off, bad JSON gives a discarded value, which fails the is_object test below.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("bought") || !json["bought"].is_array()) {
    Log::Warning("store: " + path.string() + " is not a list of bought products (\"bought\": [...]); it is ignored");
    return std::nullopt;
  }
  for (const auto& id : json["bought"])
    if (id.is_string()) ids.insert(id.get<std::string>());
  return ids;
}

std::set<std::string> LocalStore::KeptPurchases() const {
  return ReadKept().value_or(std::set<std::string>{});
}

void LocalStore::Keep(const std::string& productId) {
  const auto path = KeptFile();
  const auto kept = ReadKept();
  // A damaged file is kept aside rather than overwritten.
  if (!kept) (void)Files::MoveAside(path);
  // After a damaged file the list starts again from this one product.
  std::set<std::string> ids = kept.value_or(std::set<std::string>{});
  // Already kept, so the file is not rewritten.
  if (!ids.insert(productId).second) return;
  nlohmann::json json = {{"bought", ids}};
  // A failed write is only logged; the approval still reaches the listener, but a later restore
  // will not find the product.
  if (auto written = Files::WriteAtomically(path, json.dump(2) + "\n"); !written)
    Log::Warning("store: cannot keep the purchase of '" + productId + "': " + written.error());
}

void LocalStore::RestoreTransactions(std::function<void(bool)> done) {
  const std::set<std::string> ids = KeptPurchases();
  // The ids are those kept at the time of the request. The listener is checked for every product
  // because ProcessPurchase may withdraw it, and `done` runs even when nothing was restored.
  AnswerLater([this, ids, done = std::move(done)] {
    for (const Product& p : products_)
      if (p.definition.type == ProductType::NonConsumable && ids.contains(p.definition.id) && listener_)
        listener_->ProcessPurchase(p);
    if (done) done(true);
  });
}

void LocalStore::AnswerLater(std::function<void()> work) {
  Engine* engine = engine_;
  // Unscaled time keeps answers coming while the game's time is stopped. A request at 10.0 s is
  // due at 10.1 s, and EndOfFrame must pass the same clock. The lambda is mutable so that `work`
  // can be moved out of it.
  thread_.After(engine->unscaledTime(), kLatency,
                [engine, work = std::move(work)]() mutable { engine->PostToMainThread(std::move(work)); });
}

void LocalStore::EndOfFrame() {
  thread_.RunDue(engine_->unscaledTime());
}

}  // namespace engine::store
