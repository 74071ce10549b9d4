/*
 * Takes the no-ads purchase from startup to grant: Awake reads the store settings and starts the
 * routine that brings up the services, loads the catalog and registers its products with the
 * store. The store then answers through the listener methods, and the controller pointer set by
 * OnInitialized is what the purchase methods test before doing anything. A purchase that starts or
 * is refused ends in EndPurchase, which closes the dialog and releases the callback. A purchase, a
 * startup receipt and a restore all grant through GrantNoAds, so the saved flag and the running
 * ads change together.
 */
#include "CoreGameplay/monetisation/IAPManager.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/monetisation/ConfigAsset.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/analytics.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen {

namespace {

// Used in the log only; the file is found through kCatalogPath.
constexpr const char* kCatalogName = "IAPProductCatalog";
constexpr const char* kCatalogPath = "config/IAPProductCatalog.json";
constexpr const char* kStoreConfig = "config/store.json";

// The whole units of a price, the fraction dropped (2.99 -> 2); absurd prices are clamped.
int WholeAmount(double price) {
    // NaN, infinity, zero and negative prices all give 0, and so does 0.99. The upper clamp is
    // needed because casting a double beyond the int range is undefined: 3000000000.0 gives
    // 2147483647.
    if (!std::isfinite(price) || price <= 0) return 0;
    return price >= 2147483647.0 ? 2147483647 : static_cast<int>(std::trunc(price));
}

}  // namespace

void IAPManager::Awake() {
    // Stopping here keeps a rejected instance from registering with the store a second time.
    if (!InitSingleton()) return;
    const nlohmann::json config = monetisation::ReadConfigAsset(kStoreConfig);
    // The current value is passed as the fallback, so the default from the class stays when the
    // asset lacks the member. Both settings must be read before the routine starts, since
    // CatalogStep and the purchase methods rely on them.
    noAdsProductId = monetisation::ConfigText(config, kStoreConfig, "noAdsProductId", noAdsProductId);
    // A value of another type, such as the text "true", is ignored and the flag keeps its earlier
    // value.
    if (auto it = config.find("useFakeStore"); it != config.end() && it->is_boolean()) UseFakeStore = it->get<bool>();
    StartRoutine(_StartUp());
}

// Each early exit leaves StoreController null without setting m_InitFailed, which only
// OnInitializeFailed does; a later purchase is then refused as "not ready yet".
Routine IAPManager::_StartUp() {
    // The answer may come after this manager is gone: it writes only into this shared record.
    struct Services {
        bool done = false, ok = false;
        std::string error;
    };
    auto services = std::make_shared<Services>();
    store::InitializeServices("production", [services](bool ok, const std::string& error) {
        *services = {true, ok, error};
    });
    // Built before the co_await, capturing a plain pointer (the frame keeps `services` alive):
    // g++ 12 may destroy a co_await expression's temporaries twice.
    const Services* answer = services.get();
    WaitUntil untilAnswered([answer] { return answer->done; });
    co_await untilAnswered;
    if (!services->ok) {
        log::Error("Services initialisation failed: ", services->error, "; purchases are unavailable");
        co_return;
    }
    // The catalog resource is read in the background of a frame, then handed over.
    co_await NextFrame{};
    // Stays empty when the asset is missing, cannot be opened or has no content, so one test below
    // covers all three.
    std::string text;
    if (const auto file = scenes::AssetFile(kCatalogPath)) {
        std::ifstream in(*file);
        std::ostringstream out;
        if (in) {
            out << in.rdbuf();
            text = out.str();
        }
    }
    if (text.empty()) {
        log::Error("Product catalog cannot be read: ", kCatalogPath, "; purchases are unavailable");
        co_return;
    }
    CatalogStep(kCatalogName, text);
}

// Ends by registering this manager as the listener; OnInitialized or OnInitializeFailed carries
// the result. A catalog that does not parse never reaches the store.
void IAPManager::CatalogStep(const std::string& assetName, const std::string& text) {
    log::Info("Loaded Asset: ", assetName);
    std::string error;
    const std::optional<store::ProductCatalog> catalog = store::ProductCatalog::FromText(text, &error);
    if (!catalog) {
        log::Error("Product catalog ", kCatalogPath, ": ", error, "; purchases are unavailable");
        return;
    }
    log::Info("Loaded catalog with ", catalog->allProducts.size(), " items");
    store::ConfigurationBuilder builder;
    builder.storeName = "GooglePlay";
    builder.useFakeStore = UseFakeStore;
    for (const store::ProductCatalogItem& item : catalog->allProducts) builder.AddProduct(item.id, item.type);
    log::Info("Initializing IAP with ", builder.products.size(), " products");
    // The builder is moved from here, so its product count has to be logged before this call.
    store::Initialize(*this, std::move(builder));
}

void IAPManager::HandleNoAdsPurchase(std::function<void()> onPurchaseCompleted) {
    // Owned once, owned for good: nothing is bought twice.
    if (SaveManager::NoAds()) {
        log::Info("No-ads is already owned; no second purchase");
        dialog::ShowOneButton("Already Yours", "Ads are already off. Thank you!", "Ok");
        if (onPurchaseCompleted) onPurchaseCompleted();
        return;
    }
    dialog::ShowOneButton("Processing", "", "Cancel");
    // Also null while there is no controller, so the controller is tested first below to log the
    // right reason.
    const store::Product* product = GetProduct(noAdsProductId);
    // Stored before the checks so that a refusal, too, reaches the caller through EndPurchase.
    OnPurchaseCompleted = std::move(onPurchaseCompleted);
    if (!StoreController) {
        RefusePurchase(m_InitFailed ? "the store could not start" : "the store is not ready yet");
        return;
    }
    if (!product) {
        RefusePurchase("the store does not list " + noAdsProductId);
        return;
    }
    // Set before the store is called: if the answer came from inside InitiatePurchase, setting it
    // afterwards would leave the flag stuck at true. It also marks a purchase whose callback is
    // empty, which PurchaseInProgress could not see otherwise.
    m_Purchasing = true;
    StoreController->InitiatePurchase(*product);
}

void IAPManager::HandlePurchase(const store::Product& product, std::function<void()> onPurchaseCompleted) {
    OnPurchaseCompleted = std::move(onPurchaseCompleted);
    if (!StoreController) {
        RefusePurchase("the store is not ready yet");
        return;
    }
    m_Purchasing = true;
    StoreController->InitiatePurchase(product);
}

void IAPManager::RefusePurchase(const std::string& why) {
    log::Error("Purchase not started: ", why);
    // Must precede the dialog below, because EndPurchase dismisses whatever "Processing" dialog is
    // open. The reason goes to the log; the player gets a general text.
    EndPurchase();
    dialog::ShowOneButton("Purchase Unavailable", "The store is not available. Try again later.", "Ok");
}

const store::Product* IAPManager::GetProduct(std::string_view productID) const {
    if (!StoreController) return nullptr;
    for (const store::Product& p : StoreController->products())
        if (p.definition.id == productID) return &p;
    return nullptr;
}

// The flag is cleared before the callback runs, so a callback that asks PurchaseInProgress gets
// false unless it starts another purchase.
void IAPManager::EndPurchase() {
    dialog::Dismiss();
    m_Purchasing = false;
    // Taken before the call: a callback that starts the next purchase keeps that one's callback.
    std::function<void()> done = std::move(OnPurchaseCompleted);
    // A moved-from std::function has an unspecified state; PurchaseInProgress tests this member,
    // so it is emptied explicitly.
    OnPurchaseCompleted = nullptr;
    if (done) done();
}

store::PurchaseProcessingResult IAPManager::ProcessPurchase(const store::PurchaseEventArgs& purchaseEvent) {
    const store::Product& product = purchaseEvent.purchasedProduct;
    const std::string& id = product.definition.id;
    // insert().second is false for an id already in the set, which lasts for this run only. Empty
    // ids skip the test, or the second purchase without an id would pass for a repeat of the
    // first. A repeat returns before EndPurchase and so leaves another pending purchase's dialog
    // and callback alone.
    if (!product.transactionID.empty() && !m_Processed.insert(product.transactionID).second) {
        log::Info("Purchase of ", id, " already processed; repeated answer ignored");
        return store::PurchaseProcessingResult::Complete;
    }
    log::Info("Successfully purchased ", id);
    const bool noAds = id == noAdsProductId;
    // Granted before EndPurchase so that the callback already finds SaveManager::NoAds() true.
    if (noAds) GrantNoAds();
    EndPurchase();
    if (noAds) dialog::ShowOneButton("Thank You!", "Ads are off for good.", "Ok");
    analytics::Business(product.metadata.isoCurrencyCode, WholeAmount(product.metadata.localizedPrice),
                        store::ProductDefinition::kTypeName, id, product.metadata.localizedTitle);
    return store::PurchaseProcessingResult::Complete;
}

void IAPManager::OnPurchaseFailed(const store::Product& product, const store::PurchaseFailureDescription& description) {
    log::Info(product.definition.id, " Purchase Failed with the description ", description.message, " (",
              store::ToString(description.reason), ")");
    EndPurchase();
    // A cancel was the player's own choice, so the purchase ends without a message.
    if (description.reason != store::PurchaseFailureReason::UserCancelled)
        dialog::ShowOneButton("Purchase Failed", description.message.empty() ? "Nothing was charged." : description.message, "Ok");
}

void IAPManager::OnPurchaseFailed(const store::Product& product, store::PurchaseFailureReason failureReason) {
    log::Info("Failed to purchase ", product.definition.id, " because ", store::ToString(failureReason));
    EndPurchase();
    if (failureReason != store::PurchaseFailureReason::UserCancelled)
        dialog::ShowOneButton("Purchase Failed", "Nothing was charged.", "Ok");
}

// Gets no reason code to tell a cancel from a failure; it ends the purchase and shows no dialog.
void IAPManager::OnPurchaseFailed(const std::string& purchaseFailureDescription) {
    log::Info("Purfhase Failed because ", purchaseFailureDescription);
    EndPurchase();
}

void IAPManager::OnInitializeFailed(store::InitializationFailureReason error) {
    log::Error("Error initializing IAP because of ", store::ToString(error), ".");
    // The first answer decides: a late failure cannot undo a started store, and once m_InitFailed
    // is set OnInitialized ignores a late success.
    if (StoreController) log::Info("Store initialisation failure ignored: the store has already started");
    else m_InitFailed = true;
}

void IAPManager::OnInitializeFailed(store::InitializationFailureReason error, const std::string& message) {
    log::Error("Error initializing IAP because of ", store::ToString(error), ".", "\r\n with message ", message);
    if (StoreController) log::Info("Store initialisation failure ignored: the store has already started");
    else m_InitFailed = true;
}

void IAPManager::OnInitialized(store::StoreController& controller, store::ExtensionProvider& extensions) {
    if (m_InitFailed || StoreController) {
        log::Info("Store initialisation answer ignored: the store ", m_InitFailed ? "has failed to start" : "has already started");
        return;
    }
    // Both pointers are set together, so RestorePurchase may test either one for readiness.
    StoreController = &controller;
    ExtensionProvider = &extensions;
    log::Info("IAP initialized with ", controller.products().size(), " products");
    // The store reports what the player owns from the start: a no-ads bought before (on this
    // device or another) is in force without a restore.
    for (const store::Product& p : controller.products())
        if (p.definition.id == noAdsProductId && p.hasReceipt && !SaveManager::NoAds()) {
            log::Info("The store reports NoAds as owned: transaction ", p.transactionID);
            GrantNoAds();
        }
}

void IAPManager::GrantNoAds() {
    // Repeating a grant is harmless: it writes the same key again.
    SaveManager::SetNoAds(true);
    // Ads stop now, not only from the next start.
    if (AdsManager* ads = AdsManager::Instance()) ads->DissableAds = true;
}

void IAPManager::RestorePurchase() {
    if (!ExtensionProvider) {
        log::Info("Restore Failed with error the store is not ready");
        dialog::ShowOneButton("Restore Failed", "", "Ok");
        return;
    }
    dialog::ShowOneButton("Processing", "", "Cancel");
    // The answer may arrive after this manager is destroyed; the Ref then yields null, where a
    // captured raw pointer would dangle.
    Ref<IAPManager> self(this);
    ExtensionProvider->RestoreTransactions([self](bool success, const std::string& error) {
        if (IAPManager* m = self.get()) m->OnRestorePurchase(success, error);
        else log::Info("Restore answer dropped: the purchase manager is gone");
    });
}

// Success means only that the request went through; the receipts in the product list decide what
// is restored. The purchase callback is not involved.
void IAPManager::OnRestorePurchase(bool success, const std::string& error) {
    dialog::Dismiss();
    if (!success) {
        dialog::ShowOneButton("Restore Failed", "", "Ok");
        log::Info("Restore Failed with error ", error);
        return;
    }
    // Only a receipt proves the purchase: without one nothing is restored. The receipt itself
    // carries the store's purchase token, so the log names its transaction only.
    bool restored = false;
    if (StoreController)
        for (const store::Product& p : StoreController->products()) {
            if (p.definition.id != noAdsProductId) continue;
            if (p.hasReceipt) {
                log::Info("receipt for NoAds: transaction ", p.transactionID);
                GrantNoAds();
                restored = true;
            } else {
                log::Info("No receipt for NoAds: ", p.definition.id);
            }
        }
    dialog::ShowOneButton("Restore Complete", restored ? "Ads are off. Thank you!" : "No earlier purchase was found.", "Ok");
}

}  // namespace lumen
