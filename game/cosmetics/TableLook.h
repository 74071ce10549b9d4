#pragma once
// What the player's shop choices change on the table: the cue ball's colour, the cue's and the
// cloth's. Read when a level is built, from the saved selection of each shop page.
#include "game/cosmetics/ShopCatalog.h"
#include "platform/math.h"

namespace lumen::cosmetics {

struct TableLook {
    Color cueBall{1, 1, 1, 1};
    Color cue{1, 1, 1, 1};
    Color cloth = Color::RGBA(22, 110, 104);
};

/// The look of the items each page of `catalog` has selected; a saved selection beyond the page's
/// items is logged and the page's first item used. Nothing saved: the plain look.
TableLook SelectedLook(const ShopCatalog& catalog);
/// SelectedLook of the shipped catalog.
TableLook SelectedLook();

}  // namespace lumen::cosmetics
