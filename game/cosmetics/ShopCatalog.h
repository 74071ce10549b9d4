#pragma once
// The shop's items, read from assets/shop/items.json: pages of cue balls, cues and cloths, each
// item with its picture (a generated sprite), the colour it gives the table, its price in stars
// and whether it is free. The shop builds its pages from this; the table reads the item each page
// has selected (TableLook.h).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render2d.h"

namespace lumen::cosmetics {

/// What the items of a page dress.
enum class ItemKind : int32_t { CueBall = 0, Cue = 1, Cloth = 2 };

struct ShopItem {
    std::string name;
    std::string picture;  ///< a generated sprite name
    Color tint{1, 1, 1, 1};  ///< the colour the dressed part is drawn with
    int price = 0;           ///< stars
    bool free = false;
};

struct ShopPage {
    std::string name;  ///< shown on the page button
    int index = 0;     ///< the page's number in the saved selection and unlock keys
    ItemKind kind = ItemKind::CueBall;
    std::vector<ShopItem> items;
};

struct ShopCatalog {
    std::vector<ShopPage> pages;
    /// Empty when the file was read; otherwise names the file, the field and the reason.
    std::string error;
    bool ok() const { return error.empty(); }
    /// The first page that dresses `kind`, or null.
    const ShopPage* PageOf(ItemKind kind) const;
};

inline constexpr const char* kShopCatalogPath = "shop/items.json";

/// Reads a catalog file; a malformed one gives no pages and the error.
ShopCatalog LoadShopCatalog(const std::filesystem::path& file);
/// The shipped catalog (errors logged; no pages then).
ShopCatalog ShippedShopCatalog();
/// The item's picture in its colour; a missing or unknown picture gives the placeholder, logged.
std::shared_ptr<Sprite> ItemPicture(const ShopItem& item);

}  // namespace lumen::cosmetics
