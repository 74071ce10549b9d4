#include "game/cosmetics/TableLook.h"

#include "CoreGameplay/save/SaveManager.h"
#include "platform/log.h"

namespace lumen::cosmetics {

TableLook SelectedLook(const ShopCatalog& catalog) {
    TableLook look;
    // Read from the store itself: a level played on its own builds its table before the save
    // store it brings in exists.
    for (const ShopPage& page : catalog.pages) {
        if (page.items.empty()) continue;
        int selected = SaveManager::GetPageIndex(page.index);
        if (selected < 0 || selected >= static_cast<int>(page.items.size())) {
            log::Error("Shop page \"", page.name, "\": the saved choice ", selected, " is not one of its ",
                       page.items.size(), " items; using the first");
            selected = 0;
        }
        const Color tint = page.items[static_cast<size_t>(selected)].tint;
        switch (page.kind) {
            case ItemKind::CueBall: look.cueBall = tint; break;
            case ItemKind::Cue: look.cue = tint; break;
            case ItemKind::Cloth:
                if (selected > 0) look.cloth = tint;
                break;
        }
    }
    return look;
}

TableLook SelectedLook() { return SelectedLook(ShippedShopCatalog()); }

}  // namespace lumen::cosmetics
