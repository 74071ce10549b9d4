#pragma once
// What the player's shop choices change on the table: the cue ball's colour, the cue's and the
// cloth's. Read when a level is built, from the saved selection of each shop page.
#include <optional>

#include "game/cosmetics/ShopCatalog.h"
#include "platform/math.h"

namespace lumen::cosmetics {

struct TableLook {
    Color cueBall{1, 1, 1, 1};  ///< tint of the cue ball's art
    Color cue{1, 1, 1, 1};      ///< tint of the cue's art
    /// The felt's colour once the player has chosen a cloth beyond the first (free) one; none
    /// leaves the felt to its own colours (which follow the player's progress).
    std::optional<Color> cloth;
};

/// The look of the items each page of `catalog` has selected; a saved selection beyond the page's
/// items is logged and the page's first item used. Nothing saved: the plain look.
TableLook SelectedLook(const ShopCatalog& catalog);
/// SelectedLook of the shipped catalog.
TableLook SelectedLook();

}  // namespace lumen::cosmetics
