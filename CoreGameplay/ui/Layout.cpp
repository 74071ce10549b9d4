/*
 * Positions a parent's active children in a centred row or in a grid hanging from its top edge.
 * Both functions take their items from Placed and compute everything afresh, so they have to be
 * called again after children are added, removed or toggled.
 */
#include "CoreGameplay/ui/Layout.h"

#include <algorithm>
#include <vector>

namespace lumen::layout {

namespace {

std::vector<RectTransform*> Placed(const RectTransform& parent) {
    std::vector<RectTransform*> out;
    for (const auto& child : parent.gameObject().children())
        if (child && child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

}  // namespace

// Measures the total width first, then walks from the left edge. Widths 100 and 200 with spacing
// 20 total 320: x starts at -160, the centres land at -110 and 60, and the row ends at 160.
void ArrangeInRow(RectTransform& parent, float spacing) {
    const std::vector<RectTransform*> items = Placed(parent);
    float total = 0;
    for (RectTransform* rt : items) total += rt->sizeDelta().x;
    // The max keeps the unsigned count from wrapping below zero when there are no items.
    total += spacing * static_cast<float>(std::max<size_t>(items.size(), 1) - 1);
    float x = -total * 0.5f;
    for (RectTransform* rt : items) {
        const float w = rt->sizeDelta().x;
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition({x + w * 0.5f, 0});
        x += w + spacing;
    }
}

void ArrangeInGrid(RectTransform& parent, int columns, Vec2 cell, Vec2 spacing, float padding) {
    columns = std::max(columns, 1);
    const std::vector<RectTransform*> items = Placed(parent);
    // Rounds up, so a part-filled last row counts: 7 items in 3 columns give 9 / 3 = 3 rows.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    const float width = cell.x * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
        RectTransform* rt = items[i];
        // Anchored to the parent's top centre, so rows further down get more negative y values.
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetSizeDelta(cell);
        rt->SetAnchoredPosition({-width * 0.5f + cell.x * 0.5f + (cell.x + spacing.x) * static_cast<float>(col),
                                 -padding - cell.y * 0.5f - (cell.y + spacing.y) * static_cast<float>(row)});
    }
    // Equal vertical anchors mean sizeDelta.y is the height itself; with stretched anchors it
    // would be an offset from the parent's height, so it is left alone.
    if (parent.anchorMin().y == parent.anchorMax().y) {
        const float height = cell.y * static_cast<float>(rows) + spacing.y * static_cast<float>(std::max(rows - 1, 0)) +
                             padding * 2;
        parent.SetSizeDelta({parent.sizeDelta().x, height});
    }
}

}  // namespace lumen::layout
