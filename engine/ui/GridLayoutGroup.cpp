/*
 * Derives the column and row counts, aligns the whole block of cells, then places each child by
 * its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::applyLayout() {
    const Vec2 size = gameObject()->rectSize();
    const auto kids = layoutChildren();
    // Also keeps cols from becoming 0 below, where it is a divisor.
    if (kids.empty())
        return;
    const float innerW = size.x - paddingLeft - paddingRight;
    const float innerH = size.y - paddingTop - paddingBottom;
    int cols = columns;
    // The last column needs no gap, hence the extra spacing: width 1000, cells 200 and spacing 20
    // give 1020 / 220, so 4 columns.
    if (cols <= 0)
        cols = std::max(1, static_cast<int>(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
    cols = std::min<int>(cols, static_cast<int>(kids.size()));
    // Rounds up: 7 children in 3 columns take 3 rows.
    const int rows = (static_cast<int>(kids.size()) + cols - 1) / cols;
    const float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
    const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    float left = paddingLeft;
    if (hAlign == HAlign::Center)
        left += (innerW - blockW) / 2;
    else if (hAlign == HAlign::Right)
        left += innerW - blockW;
    float top = size.y - paddingTop;
    if (vAlign == VAlign::Middle)
        top -= (innerH - blockH) / 2;
    else if (vAlign == VAlign::Bottom)
        top -= innerH - blockH;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        // y is the cell's lower edge, measured up from the rect's bottom.
        place(kids[i], left + col * (cellSize.x + spacing.x), top - (row + 1) * cellSize.y - row * spacing.y,
              cellSize.x, cellSize.y);
    }
}

} // namespace engine::ui
