#pragma once
// The no-ads purchase. At creation the manager starts the platform services, loads the product
// catalog "IAPProductCatalog" (config/IAPProductCatalog.json) and registers its products with the
// store; once the store reports OnInitialized, purchases can be made.
//
// For the settings menu:
//   IAPManager::Instance()->HandleNoAdsPurchase([] { /* close the waiting state */ });
//   IAPManager::Instance()->RestorePurchase();
// The callback is called exactly once per purchase that ends (success, failure, cancel, or a
// store that is not ready), also when the asking screen has closed meanwhile: capture a Ref, not a
// raw pointer. The result is the save store's NoAds, set on success only.
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "platform/routine.h"
#include "platform/store.h"

namespace lumen {

class IAPManager : public AbstractSingleton<IAPManager>, public store::StoreListener {
public:
    /// Use the store SDK's simulated store (config/store.json).
    bool UseFakeStore = false;
    /// The callback of the purchase in progress; called once when it ends, then cleared.
    std::function<void()> OnPurchaseCompleted;
    /// Set by OnInitialized; owned by the store SDK, valid for the rest of the run.
    store::StoreController* StoreController = nullptr;
    store::ExtensionProvider* ExtensionProvider = nullptr;
    /// Store identifier of the no-ads product (config/store.json replaces the default).
    std::string noAdsProductId = "com.mycompany.mygame.no_ads";

    /// Opens the "Processing" dialog and starts buying the no-ads product.
    void HandleNoAdsPurchase(std::function<void()> onPurchaseCompleted);
    /// Starts buying `product`, without a dialog.
    void HandlePurchase(const store::Product& product, std::function<void()> onPurchaseCompleted);
    /// The store's product with exactly this identifier (case-sensitive), or null.
    const store::Product* GetProduct(std::string_view productID) const;
    /// Asks the store for earlier purchases; OnRestorePurchase follows.
    void RestorePurchase();
    void OnRestorePurchase(bool success, const std::string& error);

    /// The store has started: purchases can be made.
    bool IsReady() const { return StoreController != nullptr; }
    bool PurchaseInProgress() const { return static_cast<bool>(OnPurchaseCompleted) || m_Purchasing; }

    void OnPurchaseFailed(const store::Product& product, const store::PurchaseFailureDescription& description) override;
    void OnInitializeFailed(store::InitializationFailureReason error) override;
    void OnInitializeFailed(store::InitializationFailureReason error, const std::string& message) override;
    store::PurchaseProcessingResult ProcessPurchase(const store::PurchaseEventArgs& purchaseEvent) override;
    void OnPurchaseFailed(const store::Product& product, store::PurchaseFailureReason failureReason) override;
    void OnInitialized(store::StoreController& controller, store::ExtensionProvider& extensions) override;
    void OnPurchaseFailed(const std::string& purchaseFailureDescription);

protected:
    void Awake() override;

private:
    Routine _StartUp();
    void CatalogStep(const std::string& assetName, const std::string& text);
    /// Ends the purchase in progress: dialog dismissed, callback called once and cleared.
    void EndPurchase();
    /// A purchase that could not start: tells the player and ends it.
    void RefusePurchase(const std::string& why);
    /// No-ads is the player's: stored, and the ads stop at once.
    void GrantNoAds();

    bool m_InitFailed = false;
    bool m_Purchasing = false;
    std::set<std::string> m_Processed;  // transaction ids already granted
};

}  // namespace lumen
