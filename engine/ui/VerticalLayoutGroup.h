#pragma once

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// Stacks the children top to bottom with their own heights, spacing between them. With
// controlChildWidth each takes the inner width, otherwise keeps its own and is centred.
// The stack as a whole sits at the top, middle or bottom of the rect.
class VerticalLayoutGroup final : public LayoutGroup {
public:
    float spacing = 0;
    bool controlChildWidth = true;
    VAlign alignment = VAlign::Top;

    void applyLayout() override;
};

} // namespace engine::ui
