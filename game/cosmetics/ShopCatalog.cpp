/*
 * Loads the shop's pages and items from JSON and makes each item's tinted picture. The parsing
 * helpers throw Bad with the path of the offending field, such as pages[0].items[2].tint.
 * LoadShopCatalog turns that, or an exception of the JSON library, into an error text with no
 * pages, so callers get a whole catalog or none of it.
 */
#include "game/cosmetics/ShopCatalog.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/scenes.h"

namespace lumen::cosmetics {

namespace {

using json = nlohmann::json;

// Thrown for a value that breaks the catalog's rules. It does not derive from std::exception, so
// it needs its own catch in LoadShopCatalog, which puts the file name in front.
struct Bad {
    std::string what;
};

bool ParseColor(const std::string& s, Color& out) {
    unsigned r = 0, g = 0, b = 0;
    char tail = 0;
    // Exactly 3 conversions must succeed. The trailing %c catches a short last pair: "#12345g"
    // reads 12, 34 and 5, then takes the g as a fourth and is refused.
    if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%2x%2x%2x%c", &r, &g, &b, &tail) != 3) return false;
    out = Color::RGBA(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    return true;
}

ItemKind ParseKind(const std::string& s, const std::string& where) {
    if (s == "cue_ball") return ItemKind::CueBall;
    if (s == "cue") return ItemKind::Cue;
    if (s == "cloth") return ItemKind::Cloth;
    throw Bad{where + ".kind: \"" + s + "\" is not cue_ball, cue or cloth"};
}

// Tests presence before type, so that a missing field and a mistyped one give different messages.
template <class T>
T Field(const json& o, const char* key, const std::string& where) {
    if (!o.contains(key)) throw Bad{where + "." + key + ": missing"};
    try {
        return o.at(key).get<T>();
    } catch (const json::exception&) {
        throw Bad{where + "." + key + ": wrong type"};
    }
}

}  // namespace

// The result points into pages, so it is valid only while this catalog lives and its pages are
// unchanged.
const ShopPage* ShopCatalog::PageOf(ItemKind kind) const {
    for (const ShopPage& p : pages)
        if (p.kind == kind) return &p;
    return nullptr;
}

ShopCatalog LoadShopCatalog(const std::filesystem::path& file) {
    ShopCatalog c;
    std::ifstream in(file);
    if (!in) {
        c.error = file.string() + ": cannot be read";
        return c;
    }
    try {
        const json doc = json::parse(in);
        if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_array()) throw Bad{"pages: missing or not a list"};
        for (size_t p = 0; p < doc["pages"].size(); ++p) {
            const json& pj = doc["pages"][p];
            const std::string where = "pages[" + std::to_string(p) + "]";
            if (!pj.is_object()) throw Bad{where + ": not an object"};
            ShopPage page;
            page.name = Field<std::string>(pj, "name", where);
            page.index = Field<int>(pj, "index", where);
            page.kind = ParseKind(Field<std::string>(pj, "kind", where), where);
            if (page.index < 0) throw Bad{where + ".index: negative"};
            // The index selects a page's saved choice and unlocks, so two pages with the same
            // number would share them.
            for (const ShopPage& other : c.pages)
                if (other.index == page.index) throw Bad{where + ".index: " + std::to_string(page.index) + " is used twice"};
            if (!pj.contains("items") || !pj["items"].is_array()) throw Bad{where + ".items: missing or not a list"};
            for (size_t i = 0; i < pj["items"].size(); ++i) {
                const json& ij = pj["items"][i];
                const std::string at = where + ".items[" + std::to_string(i) + "]";
                if (!ij.is_object()) throw Bad{at + ": not an object"};
                ShopItem item;
                item.name = Field<std::string>(ij, "name", at);
                // picture and free may be absent. A wrong type in either throws the library's own
                // exception, so it is reported by the second catch, without the field's path.
                item.picture = ij.value("picture", std::string());
                const std::string tint = Field<std::string>(ij, "tint", at);
                if (!ParseColor(tint, item.tint)) throw Bad{at + ".tint: \"" + tint + "\" is not #RRGGBB"};
                item.price = Field<int>(ij, "price", at);
                if (item.price < 0) throw Bad{at + ".price: negative"};
                item.free = ij.value("free", false);
                page.items.push_back(std::move(item));
            }
            c.pages.push_back(std::move(page));
        }
    } catch (const Bad& bad) {
        // Drops the pages read so far. This has to precede the error text, which it would
        // otherwise erase.
        c = {};
        c.error = file.string() + ": " + bad.what;
    } catch (const json::exception& e) {
        c = {};
        c.error = file.string() + ": not valid JSON (" + e.what() + ")";
    }
    return c;
}

ShopCatalog ShippedShopCatalog() {
    std::string why;
    const auto file = scenes::AssetFile(kShopCatalogPath, &why);
    if (!file) {
        log::Error("Shop items: ", why);
        return {};
    }
    ShopCatalog c = LoadShopCatalog(*file);
    if (!c.ok()) log::Error("Shop items: ", c.error);
    return c;
}

std::shared_ptr<Sprite> ItemPicture(const ShopItem& item) {
    const std::vector<std::string> known = Sprite::KnownNames();
    if (item.picture.empty() || std::find(known.begin(), known.end(), item.picture) == known.end()) {
        log::Error("Shop item \"", item.name, "\" has no picture \"", item.picture, "\": showing a placeholder");
        return Sprite::Get("placeholder");
    }
    const std::shared_ptr<Sprite> base = Sprite::Get(item.picture);
    // The lambda may run after this call has returned, so it owns what it uses: base keeps the
    // source sprite alive, and the copied tint does not depend on item.
    const Color tint = item.tint;
    // Tinted when the shop first shows it: the pictures are built with the menus at start-up.
    return Sprite::Deferred(item.picture + ":" + item.name, base->width(), base->height(), base->pixelsPerUnit(),
                            base->kind(), [base, tint] {
                                std::vector<uint8_t> px = base->pixels();
                                const float t[3] = {tint.r, tint.g, tint.b};
                                // Steps through four bytes per pixel and scales the first three,
                                // leaving the fourth as it was. Adding 0.5 before the cast rounds
                                // to nearest: 101 at a tint of 0.5 is 50.5, plus 0.5 gives 51.
                                for (size_t i = 0; i + 3 < px.size(); i += 4)
                                    for (size_t k = 0; k < 3; ++k)
                                        px[i + k] = static_cast<uint8_t>(std::clamp(px[i + k] * t[k] + 0.5f, 0.0f, 255.0f));
                                return px;
                            });
}

}  // namespace lumen::cosmetics
