#pragma once
// Placing generated buttons: a centred row (page tabs) and a grid that grows downwards from the
// top of its parent (level and shop items). Only the active children with a rect transform are
// placed, in hierarchy order; each keeps its own size.
#include "platform/ui.h"

namespace lumen::layout {

/// Centres the children side by side along the parent's middle, `spacing` UI units apart.
void ArrangeInRow(RectTransform& parent, float spacing);
/// Cells of `cell` size, `columns` to a row, centred, from the parent's top edge down; the
/// parent's height becomes the grid's (plus `padding` above and below) when it stretches only
/// sideways (a scroll view's content).
void ArrangeInGrid(RectTransform& parent, int columns, Vec2 cell, Vec2 spacing, float padding = 0);

}  // namespace lumen::layout
