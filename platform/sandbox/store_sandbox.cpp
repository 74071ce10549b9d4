/*
 * Plays the part of an in-app store inside the game: it lists products, sells them through an
 * on-screen sheet, and remembers what was bought. Requests pass through one StoreState per engine,
 * and their results come back through Later, never inside the call that asked. Each delayed step
 * fetches the state, the product and the listener again, because all of them may have changed
 * during the wait. A purchase runs from InitiatePurchase to OpenSheet to Decide, and Answer then
 * hands the outcome to the listener. The sandbox configuration sets the delays and can force
 * failures or answer the sheet by itself.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sandbox_internal.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/ui.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/web_storage.h"
#endif

namespace lumen::store {

namespace {

// The match is exact, including case. `out` is written only on a match, so a caller may read it
// only after true.
template <class E, size_t N>
bool ParseName(std::string_view text, const std::pair<E, const char*> (&names)[N], E& out) {
    for (const auto& [value, name] : names)
        if (text == name) {
            out = value;
            return true;
        }
    return false;
}
// A value that is not in the table gives "Unknown" rather than null, so the result can be printed
// directly.
template <class E, size_t N>
const char* NameOf(E value, const std::pair<E, const char*> (&names)[N]) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return "Unknown";
}

// One table serves both printing and parsing, so a name changed here also changes what the catalog
// file must say.
const std::pair<ProductType, const char*> kTypes[] = {
    {ProductType::Consumable, "Consumable"},
    {ProductType::NonConsumable, "NonConsumable"},
    {ProductType::Subscription, "Subscription"},
};
const std::pair<InitializationFailureReason, const char*> kInitReasons[] = {
    {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
    {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
};
// These spellings are also what the purchaseFailure setting is compared with in Decide.
const std::pair<PurchaseFailureReason, const char*> kPurchaseReasons[] = {
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
};

}  // namespace

const char* ToString(ProductType type) { return NameOf(type, kTypes); }
bool ParseProductType(std::string_view text, ProductType& out) { return ParseName(text, kTypes, out); }
const char* ToString(InitializationFailureReason reason) { return NameOf(reason, kInitReasons); }
const char* ToString(PurchaseFailureReason reason) { return NameOf(reason, kPurchaseReasons); }
bool ParseInitializationFailureReason(std::string_view text, InitializationFailureReason& out) {
    return ParseName(text, kInitReasons, out);
}
bool ParsePurchaseFailureReason(std::string_view text, PurchaseFailureReason& out) {
    return ParseName(text, kPurchaseReasons, out);
}

// Stops at the first bad entry and returns no catalog at all, so a caller never sees a partly read
// one. The reason names the entry by its zero-based index, such as "products[2].id: ...", and is
// dropped when `error` is null.
std::optional<ProductCatalog> ProductCatalog::FromText(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<ProductCatalog> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The false argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next check catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("the catalog is not a JSON object");
    if (!doc.contains("products") || !doc["products"].is_array()) return fail("products: expected a list");
    ProductCatalog catalog;
    for (size_t i = 0; i < doc["products"].size(); ++i) {
        const nlohmann::json& p = doc["products"][i];
        const std::string at = "products[" + std::to_string(i) + "]";
        if (!p.is_object()) return fail(at + ": expected an object");
        ProductCatalogItem item;
        if (!p.contains("id") || !p["id"].is_string() || p["id"].get<std::string>().empty())
            return fail(at + ".id: expected a non-empty text");
        item.id = p["id"].get<std::string>();
        // Ids must be unique because purchases, receipts and the account file identify a product
        // by id alone.
        for (const ProductCatalogItem& seen : catalog.allProducts)
            if (seen.id == item.id) return fail(at + ".id: \"" + item.id + "\" is listed twice");
        // The order of the tests matters: the text is read only once it is known to be a string,
        // and ParseProductType fills item.type as it checks.
        if (!p.contains("type") || !p["type"].is_string() || !ParseProductType(p["type"].get<std::string>(), item.type))
            return fail(at + ".type: expected \"Consumable\", \"NonConsumable\" or \"Subscription\"");
        if (p.contains("title")) {
            if (!p["title"].is_string()) return fail(at + ".title: expected a text");
            item.title = p["title"].get<std::string>();
        }
        if (p.contains("description")) {
            if (!p["description"].is_string()) return fail(at + ".description: expected a text");
            item.description = p["description"].get<std::string>();
        }
        if (p.contains("price")) {
            // Written as !(x >= 0) rather than x < 0 so that a NaN is refused as well. A price of
            // 0 passes.
            if (!p["price"].is_number() || !(p["price"].get<double>() >= 0) || !std::isfinite(p["price"].get<double>()))
                return fail(at + ".price: expected a number >= 0");
            item.price = p["price"].get<double>();
        }
        catalog.allProducts.push_back(std::move(item));
    }
    return catalog;
}

namespace {

using sandbox::detail::Later;
using sandbox::detail::Overlay;
namespace palette = sandbox::detail::palette;

// The store's own listing of the products (their titles and prices as the store console has them):
// the game's catalog, read the way the simulated store of a real SDK does.
std::optional<ProductCatalog> StoreListing() {
    // A missing asset becomes an empty file name, which fails to open, so the one stream check
    // covers both cases. An invalid catalog also gives nullopt, and the reason is not reported
    // here.
    const auto file = scenes::AssetFile("config/IAPProductCatalog.json");
    std::ifstream in(file ? *file : std::string());
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return ProductCatalog::FromText(text.str());
}

// Two decimals, with a sign for USD and the code for the rest: 4.5 gives "$4.50" in USD and "EUR
// 4.50" in EUR.
std::string PriceText(const std::string& currency, double price) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", price);
    return (currency == "USD" ? std::string("$") : currency + " ") + buf;
}

class SandboxController;

class SandboxExtensions final : public ExtensionProvider {
public:
    void RestoreTransactions(std::function<void(bool, const std::string&)> done) override;
};

// Owns the products the game sees. Initialize fills the list once its delay has passed.
class SandboxController final : public StoreController {
public:
    std::vector<Product> list;
    const std::vector<Product>& products() const override { return list; }
    void InitiatePurchase(const Product& product) override;
    // The pointer leads into `list` and is good only until the list is rebuilt, so delayed steps
    // keep the id and call this again.
    Product* Find(const std::string& id) {
        for (Product& p : list)
            if (p.definition.id == id) return &p;
        return nullptr;
    }
};

struct StoreState : EngineSystem {
    ListenerLookup listener;
    // Set by the first Initialize and never cleared; later calls are treated as a takeover or
    // refused.
    bool initRequested = false;
    bool initialized = false;
    SandboxController controller;
    SandboxExtensions extensions;
    // Empty when no purchase runs. It stays set after the sheet closes, until the delayed answer
    // is due, so a purchase begun in between is refused as ExistingPurchasePending.
    std::string purchasing;  // product id of the purchase in progress
    Overlay sheet;
    // Number of the latest sheet. Buttons and timers carry the number of their own sheet, which
    // lets Decide ignore those of an earlier one.
    uint64_t sheetSerial = 0;
    int transactions = 0;
};

// Creates the state on first use. It is null when no engine is running, which delayed callbacks
// must expect.
StoreState* State() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    auto* s = e->GetSystem<StoreState>();
    return s ? s : &e->AddSystem<StoreState>();
}

// The player's store account: what the player owns is the store's to remember, from one run of
// the game to the next. Here it is a file in the data folder (one product id a line), with the
// configuration's `owned` products on top.
std::filesystem::path AccountFile() {
    const std::string dir = Application::DataDir();
    // An empty path means there is no data folder: purchases are then not remembered, and only the
    // configured products count as owned.
    return dir.empty() ? std::filesystem::path() : std::filesystem::path(dir) / "store_owned.txt";
}

// Configured products come first, then the file's lines without blanks or repeats: with "a"
// configured and a file of a, b, b the result is a, b. A file that cannot be opened adds nothing.
std::vector<std::string> OwnedProducts() {
    std::vector<std::string> owned = sandbox::Config().store.owned;
    if (const auto file = AccountFile(); !file.empty()) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && std::find(owned.begin(), owned.end(), line) == owned.end()) owned.push_back(line);
    }
    return owned;
}

// Appends without looking for an earlier entry, since OwnedProducts drops repeats when reading.
void RememberPurchase(const std::string& id) {
    const auto file = AccountFile();
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app);
    if (out) {
        out << id << '\n';
#if defined(__EMSCRIPTEN__)
        // Closing writes out the buffered line; it has to be in the file before the page is told
        // to copy it.
        out.close();
        web::NoteStoreWritten();  // a file of the data folder changed: the page copies it to storage
#endif
    } else {
        log::Error("Store sandbox: the account in ", file.string(), " cannot be written");
    }
}

// Gives an owned product its receipt, as the store does for what the account holds.
void GrantOwned(Product& p, const char* how) {
    // Keeps the receipt and transaction id of a real purchase from being replaced by a later
    // restore.
    if (p.hasReceipt) return;
    p.hasReceipt = true;
    // With `how` "restored" and product "x" this gives "sandbox-restored-x", the same on each run,
    // unlike the numbered ids of purchases.
    p.transactionID = std::string("sandbox-") + how + "-" + p.definition.id;
    // ordered_json keeps the keys in the order written; the plain json type would sort them.
    p.receipt = nlohmann::ordered_json{{"Store", "GooglePlay"}, {"TransactionID", p.transactionID}, {"Payload", how}}.dump();
}

/// Calls the listener if it still exists; otherwise says that the answer went nowhere.
template <class F>
void Answer(const char* what, F&& call) {
    StoreState* s = State();
    // The lookup is run for each answer instead of keeping a pointer, because the listener may be
    // destroyed between request and answer.
    StoreListener* l = s && s->listener ? s->listener() : nullptr;
    if (!l) {
        log::Info("Store sandbox: no listener left for ", what, "; answer dropped");
        return;
    }
    call(*l);
}

void FailPurchase(const Product& product, PurchaseFailureReason reason) {
    Answer("a failed purchase", [&](StoreListener& l) { l.OnPurchaseFailed(product, reason); });
}

// Common end of the CANCEL and BUY buttons and the automatic answer; the first to arrive settles
// the purchase.
void Decide(uint64_t serial, bool confirmed) {
    StoreState* s = State();
    // If sheet 1 was cancelled by hand and sheet 2 is now open, the timer of sheet 1 arrives with
    // serial 1 against 2 and does nothing. A second answer to the same sheet finds it closed.
    if (!s || s->sheetSerial != serial || !s->sheet.IsOpen()) return;
    s->sheet.Close();
    const std::string id = s->purchasing;
    if (!confirmed) {
        Later(0.2, [id] {
            StoreState* st = State();
            if (!st) return;
            // Cleared before the listener is told, so that it can start another purchase from
            // within its callback.
            st->purchasing.clear();
            if (Product* p = st->controller.Find(id)) FailPurchase(*p, PurchaseFailureReason::UserCancelled);
        });
        return;
    }
    Later(sandbox::Config().store.purchaseSeconds, [id] {
        StoreState* st = State();
        if (!st) return;
        st->purchasing.clear();
        Product* p = st->controller.Find(id);
        if (!p) return;
        PurchaseFailureReason reason;
        // Any recognised reason name in the configuration makes each confirmed purchase fail;
        // other text lets it go through. `reason` is set only when the parse succeeds.
        if (ParsePurchaseFailureReason(sandbox::Config().store.purchaseFailure, reason)) {
            const PurchaseFailureDescription description{id, reason, "The sandbox store declined the purchase"};
            const Product copy = *p;
            Answer("a failed purchase", [&](StoreListener& l) { l.OnPurchaseFailed(copy, description); });
            return;
        }
        p->hasReceipt = true;
        // Consumables stay out of the account, so they do not come back as owned on the next run.
        if (p->definition.type != ProductType::Consumable) RememberPurchase(id);
        // Incremented first, so the first purchase of an engine is "sandbox-1".
        p->transactionID = "sandbox-" + std::to_string(++st->transactions);
        p->receipt = nlohmann::ordered_json{{"Store", "GooglePlay"}, {"TransactionID", p->transactionID},
                                            {"Payload", "sandbox"}}
                         .dump();
        // Built only after the receipt and transaction id are filled in, so that the listener
        // receives them.
        const PurchaseEventArgs args{*p};
        Answer("a purchase", [&](StoreListener& l) {
            // Pending is only logged: the purchase is not kept for another delivery.
            if (l.ProcessPurchase(args) == PurchaseProcessingResult::Pending)
                log::Info("Store sandbox: purchase of ", id, " left pending by the game");
        });
    });
}

// The buttons carry no product, only the serial, and Decide takes the product from `purchasing`;
// the caller must set that first.
void OpenSheet(StoreState& s, const Product& product) {
    const uint64_t serial = ++s.sheetSerial;
    s.sheet = Overlay("store purchase", sandbox::detail::kStoreOrder, Color{0, 0, 0, 0.6f});
    SceneObject& sheet = s.sheet.Card("StoreSheet", {0.5f, 0.2f}, {1040, 720}, palette::kCard, 48);
    s.sheet.Label(sheet, "Store", "Sandbox store", 40, palette::kMuted, 0.86f, 0.94f, true);
    s.sheet.Label(sheet, "Title", product.metadata.localizedTitle, 72, palette::kInk, 0.68f, 0.82f, true);
    s.sheet.Label(sheet, "Description", product.metadata.localizedDescription, 38, palette::kMuted, 0.56f, 0.64f);
    s.sheet.Label(sheet, "Price", product.metadata.localizedPriceString, 64, palette::kGold, 0.4f, 0.52f, true);
    s.sheet.PillButton(sheet, "StoreCancelButton", "CANCEL", {0.27f, 0.17f}, {400, 130}, palette::kMuted, palette::kNight,
                       [serial] { Decide(serial, false); });
    s.sheet.PillButton(sheet, "StoreConfirmButton", "BUY", {0.73f, 0.17f}, {400, 130}, palette::kGold, palette::kNight,
                       [serial] { Decide(serial, true); });
    // When this is empty the sheet waits for the player. "confirm" buys, and any other text
    // cancels.
    const std::string& answer = sandbox::Config().store.autoAnswer;
    if (!answer.empty()) {
        const bool confirm = answer == "confirm";
        Later(sandbox::Config().store.autoAnswerSeconds, [serial, confirm] { Decide(serial, confirm); });
    }
}

// Refusals are tested in order: unknown product, purchase already running, product already owned.
// Each is sent with Later(0), so the game never gets OnPurchaseFailed while still inside its own
// call.
void SandboxController::InitiatePurchase(const Product& product) {
    StoreState* s = State();
    if (!s) return;
    const std::string id = product.definition.id;
    Product* known = Find(id);
    if (!known || !known->availableToPurchase) {
        log::Error("Store sandbox: ", id, " is not a product of this store");
        // The answer comes at least a frame later, when the caller's reference may no longer be
        // valid, so the product is copied.
        const Product copy = product;
        Later(0, [copy] { FailPurchase(copy, PurchaseFailureReason::ProductUnavailable); });
        return;
    }
    if (!s->purchasing.empty()) {
        const Product copy = *known;
        Later(0, [copy] { FailPurchase(copy, PurchaseFailureReason::ExistingPurchasePending); });
        return;
    }
    // A consumable also keeps its receipt after a purchase, so the type is tested too; otherwise
    // it could be bought only once.
    if (known->definition.type != ProductType::Consumable && known->hasReceipt) {
        const Product copy = *known;
        Later(0, [copy] { FailPurchase(copy, PurchaseFailureReason::DuplicateTransaction); });
        return;
    }
    s->purchasing = id;
    OpenSheet(*s, *known);
}

// Restored products get receipts but no ProcessPurchase call, so the game has to look at the
// product list once `done` reports success. A configured restoreError leaves all receipts
// untouched.
void SandboxExtensions::RestoreTransactions(std::function<void(bool, const std::string&)> done) {
    Later(sandbox::Config().store.initSeconds, [done] {
        StoreState* s = State();
        if (!s || !done) return;
        const std::string& error = sandbox::Config().store.restoreError;
        if (!error.empty()) {
            done(false, error);
            return;
        }
        for (const std::string& id : OwnedProducts())
            if (Product* p = s->controller.Find(id)) GrantOwned(*p, "restored");
        done(true, "");
    });
}

}  // namespace

// Independent of Initialize and of StoreState. The configured error is read when the answer is
// due, and an empty one means success.
void InitializeServices(const std::string& environmentName, std::function<void(bool, const std::string&)> done) {
    log::Info("Store sandbox: services starting in environment ", environmentName);
    Later(sandbox::Config().store.servicesSeconds, [done] {
        const std::string& error = sandbox::Config().store.servicesError;
        if (done) done(error.empty(), error);
    });
}

// Only the first call builds the product list. A takeover replaces the listener alone: its
// configuration is not used, and products and receipts stay as they are.
void Initialize(ListenerLookup listener, ConfigurationBuilder configuration) {
    StoreState* s = State();
    if (!s) return;
    if (s->initRequested) {
        // A manager made again with its scene (a level played on its own reloads everything)
        // takes over from the one that is gone, as an app's new activity does with the store.
        const bool previousGone = !s->listener || s->listener() == nullptr;
        if (!previousGone) {
            log::Error("Store sandbox: Initialize called twice; the second call is ignored");
            return;
        }
        log::Info("Store sandbox: a new listener takes over the store");
        s->listener = std::move(listener);
        // If the first initialisation is still waiting, nothing more is needed: its answer looks
        // up the listener when due and finds the new one.
        if (s->initialized) {
            Later(0.0, [] {
                StoreState* st = State();
                if (st) Answer("initialisation", [st](StoreListener& l) { l.OnInitialized(st->controller, st->extensions); });
            });
        }
        return;
    }
    s->initRequested = true;
    s->listener = std::move(listener);
    if (configuration.useFakeStore) log::Info("Store sandbox: simulated store requested (the sandbox is one)");
    Later(sandbox::Config().store.initSeconds, [configuration] {
        StoreState* st = State();
        if (!st) return;
        const sandbox::StoreConfig& cfg = sandbox::Config().store;
        InitializationFailureReason reason;
        // A configured failure goes ahead of the empty-list check, so it is reported even when the
        // game asked for no products.
        const bool fails = ParseInitializationFailureReason(cfg.initFailure, reason);
        if (!fails && configuration.products.empty()) {
            Answer("initialisation", [](StoreListener& l) { l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable); });
            return;
        }
        if (fails) {
            const std::string message = cfg.initFailureMessage;
            Answer("initialisation", [&](StoreListener& l) {
                if (message.empty()) l.OnInitializeFailed(reason);
                else l.OnInitializeFailed(reason, message);
            });
            return;
        }
        const std::optional<ProductCatalog> listing = StoreListing();
        // Invalidates every pointer that Find has given out.
        st->controller.list.clear();
        for (const ProductDefinition& d : configuration.products) {
            Product p;
            p.definition = d;
            p.metadata.isoCurrencyCode = cfg.currency;
            // The id stands in as the title when the catalog cannot be read, lacks the product or
            // gives it no title.
            p.metadata.localizedTitle = d.id;
            if (listing)
                for (const ProductCatalogItem& item : listing->allProducts)
                    if (item.id == d.id) {
                        if (!item.title.empty()) p.metadata.localizedTitle = item.title;
                        p.metadata.localizedDescription = item.description;
                        p.metadata.localizedPrice = item.price;
                    }
            // Made after the catalog lookup, because it needs the final price.
            p.metadata.localizedPriceString = PriceText(cfg.currency, p.metadata.localizedPrice);
            st->controller.list.push_back(std::move(p));
        }
        // A store reports what the account owns from the start, not only when asked to restore.
        for (const std::string& id : OwnedProducts())
            if (Product* p = st->controller.Find(id); p && p->definition.type != ProductType::Consumable) GrantOwned(*p, "owned");
        // Set even if no listener is left to hear the answer below; one that takes over later is
        // then told at once that the store is ready.
        st->initialized = true;
        Answer("initialisation", [st](StoreListener& l) { l.OnInitialized(st->controller, st->extensions); });
    });
}

}  // namespace lumen::store
