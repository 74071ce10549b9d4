// The no-ads purchase through the store sandbox and its confirm sheet: one callback per ended
// purchase, the no-ads key written on success only, the business event, restores, the catalog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/monetisation/IAPManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/analytics.h"
#include "platform/dialog.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sandbox/sandbox.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/frames.h"
#include "tests/support/log_capture.h"

using namespace lumen;

namespace {

// Runs the no-ads purchase from request to stored key, with the sandbox store answering and the
// tests pressing the buttons of its confirm sheet. Start applies a configuration, creates the
// managers and gives the store a second to come up; a test then asks for a purchase or a restore
// and steps time until the answer arrives. Results are read from the completion callback, the
// dialog title, the saved key, the sent analytics events and the log. Most tests need Start first,
// because the purchase manager lives in the scene it fills.
constexpr const char* kNoAds = "com.quorla.lumendrift.no_ads";

struct IapTest : ::testing::Test {
    // Declared before the log capture, so it is built first and destroyed last. Tests that loop
    // over cases create a further engine of their own for each case.
    Engine engine;
    support::LogCapture captured;
    std::vector<std::string>& lines = captured.lines;

    IapTest() {
        // Clears a no-ads key left by an earlier test, which would make the player look like a
        // buyer from the start.
        Prefs().DeleteAll();
    }
    static sandbox::SandboxConfig Quick() {
        sandbox::SandboxConfig c;
        // Each wait is cut to 0.1 s, so services and store start-up together take about 0.2 s,
        // well within the second that Start runs.
        c.ads.initSeconds = c.ads.loadSeconds = 0.1;
        c.store.servicesSeconds = c.store.initSeconds = c.store.purchaseSeconds = 0.1;
        return c;
    }
    /// The ads manager and the purchase manager, started with this configuration.
    IAPManager& Start(const sandbox::SandboxConfig& config = Quick()) {
        // Configured before the managers exist, because they begin talking to the services as they
        // start.
        sandbox::Configure(config);
        CreateObject("AdsManager").AddComponent<AdsManager>();
        auto& iap = CreateObject("IAPManager").AddComponent<IAPManager>();
        Run(1);
        // The reference belongs to the scene object and is good only as long as that object lives.
        return iap;
    }
    static void Run(double seconds) { support::RunFrames(seconds); }
    static bool Click(const char* button) { return support::ClickButton(button); }
    static std::vector<nlohmann::json> Business() {
        std::vector<nlohmann::json> out;
        // Events are kept as lines of JSON. One without a "type" is skipped rather than raising an
        // error, since the lookup on a non-const object yields null.
        for (const std::string& line : analytics::SentEvents())
            if (auto e = nlohmann::json::parse(line); e["type"] == "business") out.push_back(e);
        return out;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(IapTest, ConfirmingTheNoAdsPurchaseWritesTheKeyOnceAndNoInterstitialFollows) {
    IAPManager& iap = Start();
    ASSERT_TRUE(iap.IsReady());
    int completed = 0;
    iap.HandleNoAdsPurchase([&] { ++completed; });
    EXPECT_EQ(dialog::CurrentTitle(), "Processing");
    // Gives the confirm sheet time to appear; the click needs its button on screen.
    Run(0.1);
    ASSERT_TRUE(Click("StoreConfirmButton")) << "the store's confirm sheet is on screen";
    EXPECT_EQ(completed, 0) << "the store has not answered yet";
    Run(0.5);

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(dialog::CurrentTitle(), "Thank You!") << "the processing dialog gives way to the thanks";
    EXPECT_TRUE(Prefs().HasKey("com.quorla.Lumen-Drift.NoAds"));
    EXPECT_TRUE(SaveManager::NoAds());
    const auto business = Business();
    ASSERT_EQ(business.size(), 1u);
    EXPECT_EQ(business[0]["currency"], "USD");
    // Cut, not rounded: rounding 2.99 would report 3.
    EXPECT_EQ(business[0]["amount"], 2) << "2.99 without its fraction";
    EXPECT_EQ(business[0]["itemId"], kNoAds);
    EXPECT_EQ(business[0]["itemType"], "ProductDefinition");
    EXPECT_EQ(business[0]["cartType"], "No Ads");
    EXPECT_TRUE(Logged(std::string("Successfully purchased ") + kNoAds));

    AdsManager& ads = *AdsManager::Instance();
    EXPECT_TRUE(ads.DissableAds);
    Run(125);
    // Both calls are made as the game would make them, so the missing close button shows that the
    // purchase blocks the ad, not that no ad was asked for.
    ads.LoadInterstialAds();
    ads.ShowIntersitalAds();
    Run(2);
    EXPECT_EQ(FindObject("AdCloseButton"), nullptr) << "no interstitial after the purchase";
}

TEST_F(IapTest, EveryEndedPurchaseCallsBackOnceAndOnlySuccessWritesTheKey) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because these lambdas capture nothing. Each one
        // changes a single aspect of the quick configuration.
        void (*configure)(sandbox::SandboxConfig&);
        const char* press;       // button on the confirm sheet; null: no sheet expected
        const char* logLine;
        // Cancelling is the player's own choice and shows no message, while a declined payment or
        // a store that did not start does.
        const char* dialogAfter;  // "" none
    } cases[] = {
        {"cancelled on the sheet", [](sandbox::SandboxConfig&) {}, "StoreCancelButton",
         "Failed to purchase com.quorla.lumendrift.no_ads because UserCancelled", ""},
        {"payment declined", [](sandbox::SandboxConfig& c) { c.store.purchaseFailure = "PaymentDeclined"; },
         "StoreConfirmButton", "com.quorla.lumendrift.no_ads Purchase Failed with the description", "Purchase Failed"},
        {"store failed to start",
         [](sandbox::SandboxConfig& c) {
             c.store.initFailure = "PurchasingUnavailable";
             c.store.initFailureMessage = "billing is off";
         },
         nullptr, "Error initializing IAP because of PurchasingUnavailable.\r\n with message billing is off",
         "Purchase Unavailable"},
        {"services failed", [](sandbox::SandboxConfig& c) { c.store.servicesError = "offline"; }, nullptr,
         "Services initialisation failed: offline", "Purchase Unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // The key must be absent at the start of every case, or the NoAds check below would say
        // nothing about this purchase.
        Prefs().DeleteAll();
        // The capture is shared by all the cases, so an earlier case's line could otherwise
        // satisfy the log check.
        lines.clear();
        sandbox::SandboxConfig config = Quick();
        c.configure(config);
        IAPManager& iap = Start(config);
        int completed = 0;
        iap.HandleNoAdsPurchase([&] { ++completed; });
        Run(0.1);
        // Where the store did not start there is no sheet to press, yet the callback must still
        // come, or the caller would wait for good.
        if (c.press) EXPECT_TRUE(Click(c.press));
        else EXPECT_EQ(FindObject("StoreConfirmButton"), nullptr);
        Run(1);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(SaveManager::NoAds());
        EXPECT_TRUE(Business().empty());
        // Checked for each outcome: a "Processing" dialog left open would keep covering the game.
        EXPECT_NE(dialog::CurrentTitle(), "Processing");
        EXPECT_EQ(dialog::CurrentTitle(), c.dialogAfter);
        EXPECT_TRUE(Logged(c.logLine)) << c.logLine;
    }
}

TEST_F(IapTest, ARepeatedStoreAnswerForOneTransactionIsGrantedOnce) {
    IAPManager& iap = Start();
    int completed = 0;
    iap.HandleNoAdsPurchase([&] { ++completed; });
    Run(0.1);
    ASSERT_TRUE(Click("StoreConfirmButton"));
    Run(0.5);
    const store::Product* bought = iap.GetProduct(kNoAds);
    ASSERT_NE(bought, nullptr);
    // The receipt shows that the purchase went through, so the call below is a true repeat and not
    // a first grant.
    ASSERT_TRUE(bought->hasReceipt);
    // Hands the same product to the manager again, as a store may do. The counts stay at one
    // callback and one business event.
    iap.ProcessPurchase(store::PurchaseEventArgs{*bought});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Business().size(), 1u);
}

TEST_F(IapTest, GetProductMatchesTheIdentifierExactly) {
    IAPManager& iap = Start();
    ASSERT_NE(iap.GetProduct(kNoAds), nullptr);
    // An exact comparison of doubles works here because the same decimal text gives the same value
    // on both sides.
    EXPECT_EQ(iap.GetProduct(kNoAds)->metadata.localizedPrice, 2.99);
    // Differs from the real identifier only in capitals, so a lookup that ignored case would find
    // it.
    EXPECT_EQ(iap.GetProduct("com.quorla.lumendrift.No_Ads"), nullptr);
    EXPECT_EQ(iap.GetProduct("COM.QUORLA.LUMENDRIFT.NO_ADS"), nullptr);
    EXPECT_EQ(iap.GetProduct(""), nullptr);
}

TEST_F(IapTest, RestoreGrantsNoAdsOnlyForAReceipt) {
    struct Case {
        const char* name;
        std::vector<std::string> owned;
        // Empty means that the restore itself succeeds, even when there is nothing to give back.
        std::string error;
        bool noAds;
        const char* dialog;
    } cases[] = {
        {"owned", {kNoAds}, "", true, "Restore Complete"},
        {"nothing to restore", {}, "", false, "Restore Complete"},
        {"store error", {}, "network down", false, "Restore Failed"},
        // The store reported the purchase at start already: a failing restore takes nothing away.
        {"store error, owned", {kNoAds}, "network down", true, "Restore Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Prefs().DeleteAll();
        sandbox::SandboxConfig config = Quick();
        config.store.owned = c.owned;
        config.store.restoreError = c.error;
        IAPManager& iap = Start(config);
        // Ownership is already granted during Start, before a restore is asked for. That is why
        // the last case keeps no-ads although its restore fails.
        EXPECT_EQ(SaveManager::NoAds(), !c.owned.empty()) << "the store says what is owned when it starts";
        iap.RestorePurchase();
        EXPECT_EQ(dialog::CurrentTitle(), "Processing");
        Run(0.5);
        EXPECT_EQ(SaveManager::NoAds(), c.noAds);
        EXPECT_EQ(dialog::CurrentTitle(), c.dialog);
    }
}

TEST(ProductCatalogTest, TheShippedCatalogParsesAndMalformedOnesNameTheField) {
    const auto shipped = store::ProductCatalog::FromText(
        R"({"products": [{"id": "a", "type": "NonConsumable", "title": "A", "price": 2.99}, {"id": "b", "type": "Consumable"}]})");
    // Guards the dereferences below, since a refused catalog yields a false result.
    ASSERT_TRUE(shipped);
    ASSERT_EQ(shipped->allProducts.size(), 2u);
    EXPECT_EQ(shipped->allProducts[0].type, store::ProductType::NonConsumable);
    // The second product has neither title nor price: both may be left out, and a missing price
    // reads as 0.
    EXPECT_EQ(shipped->allProducts[1].price, 0);

    // Each text breaks one rule, and the message must point at the place by index and field. The
    // lower-case "consumable" shows that type names are matched with their capitals, and the
    // repeated "a" that identifiers must be unique.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([])", "not a JSON object"},
        {R"({"products": [{"type": "Consumable"}]})", "products[0].id"},
        {R"({"products": [{"id": "a", "type": "consumable"}]})", "products[0].type"},
        {R"({"products": [{"id": "a", "type": "Consumable"}, {"id": "a", "type": "Consumable"}]})", "listed twice"},
        {R"({"products": [{"id": "a", "type": "Consumable", "price": -1}]})", "products[0].price"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(store::ProductCatalog::FromText(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace

namespace {

// A level played on its own rebuilds every manager with its scene: the new purchase manager
// takes the store over and is ready, instead of being refused as a second start.
TEST_F(IapTest, APurchaseManagerMadeAgainTakesOverTheStartedStore) {
    IAPManager& first = Start();
    ASSERT_TRUE(first.IsReady());
    // From here on first must not be used: the manager it refers to goes away with its object.
    Destroy(*FindObject("IAPManager"));
    // Lets the old manager go completely before the new one is created, as happens when a scene is
    // replaced.
    Run(0.1);
    // Drops the first start's lines, so the last check concerns the second manager alone.
    lines.clear();
    auto& again = CreateObject("IAPManager").AddComponent<IAPManager>();
    Run(1);
    EXPECT_TRUE(again.IsReady());
    EXPECT_FALSE(Logged("called twice"));
}

}  // namespace
