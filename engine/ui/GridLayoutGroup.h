#pragma once

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// Lays the children out in cells of cellSize, row by row from the upper left, with
// `columns` per row (0: as many as fit the inner width). The block of cells is aligned in
// the rect by hAlign and vAlign.
class GridLayoutGroup final : public LayoutGroup {
public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{0, 0};
    int columns = 0;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Top;

    void applyLayout() override;
};

} // namespace engine::ui
