#pragma once
// The store purchasing SDK and the platform services layer it needs first. On desktop the sandbox
// (platform/sandbox/) serves it: the products are the ones configured, each purchase asks the
// player through a confirm/cancel overlay, and failures can be configured.
//
// Answers arrive later, on the main thread, through the StoreListener given to Initialize. An
// answer for a listener that has been destroyed is logged and dropped.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace lumen::store {

enum class ProductType { Consumable, NonConsumable, Subscription };
/// "Consumable", "NonConsumable", "Subscription"; ParseProductType is exact and false otherwise.
const char* ToString(ProductType type);
bool ParseProductType(std::string_view text, ProductType& out);

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    /// The definition's type name as the SDK reports it.
    static constexpr const char* kTypeName = "ProductDefinition";
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString;  ///< e.g. "$2.99"
    double localizedPrice = 0;
    std::string isoCurrencyCode;       ///< e.g. "USD"
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    bool hasReceipt = false;
    std::string receipt;  ///< opaque store receipt; empty without one
    std::string transactionID;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);
bool ParseInitializationFailureReason(std::string_view text, InitializationFailureReason& out);
bool ParsePurchaseFailureReason(std::string_view text, PurchaseFailureReason& out);

struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

struct PurchaseEventArgs {
    Product purchasedProduct;
};

enum class PurchaseProcessingResult { Complete, Pending };

/// The products the store knows, and purchases. Valid from OnInitialized for the run.
class StoreController {
public:
    virtual ~StoreController() = default;
    virtual const std::vector<Product>& products() const = 0;
    /// Starts buying a product: ProcessPurchase or OnPurchaseFailed follows.
    virtual void InitiatePurchase(const Product& product) = 0;
};

/// Store-specific extras (restoring transactions).
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
    /// Asks the store for earlier purchases: the controller's products then carry a receipt for
    /// each one the player owns; done(success, error) follows.
    virtual void RestoreTransactions(std::function<void(bool success, const std::string& error)> done) = 0;
};

/// The SDK calls these back, one at a time, on the main thread.
class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& description) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error, const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& purchaseEvent) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason failureReason) = 0;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
};

/// The product catalog, a JSON text resource:
///   {"products": [{"id": "...", "type": "NonConsumable", "title": "No Ads",
///                  "description": "...", "price": 2.99}]}
/// id and type are required; ids are unique; price is >= 0 (in the store's currency).
struct ProductCatalogItem {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string title;
    std::string description;
    double price = 0;
};
struct ProductCatalog {
    std::vector<ProductCatalogItem> allProducts;
    /// Parses catalog text; nullopt with `error` naming the item and field when it is malformed.
    static std::optional<ProductCatalog> FromText(std::string_view json, std::string* error = nullptr);
};

/// What the game registers: the store to use and its products.
struct ConfigurationBuilder {
    std::string storeName = "GooglePlay";
    /// Use the SDK's simulated store (the sandbox is one either way).
    bool useFakeStore = false;
    std::vector<ProductDefinition> products;
    void AddProduct(std::string id, ProductType type) { products.push_back({std::move(id), type}); }
};

/// The platform services layer; done(ok, error) comes later.
void InitializeServices(const std::string& environmentName, std::function<void(bool ok, const std::string& error)> done);

/// Resolves the listener at answer time; null once it is gone.
using ListenerLookup = std::function<StoreListener*()>;
void Initialize(ListenerLookup listener, ConfigurationBuilder configuration);
/// A scene component as listener: answers after its destruction are dropped.
template <class L>
    requires std::is_base_of_v<Object, L> && std::is_base_of_v<StoreListener, L>
void Initialize(L& listener, ConfigurationBuilder configuration) {
    Ref<L> ref(listener);
    Initialize(ListenerLookup([ref]() -> StoreListener* { return ref.get(); }), std::move(configuration));
}

}  // namespace lumen::store
