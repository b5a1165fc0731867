#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace engine::ui {

// Places its active children in its rect; runs before hit testing and drawing each frame,
// parents before children. Children's anchors, sizes and positions are overwritten.
class LayoutGroup : public Component {
public:
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    virtual void applyLayout() = 0;
    static void applyAll(); // every enabled group of the loaded scene

protected:
    [[nodiscard]] std::vector<GameObject*> layoutChildren() const;
    // Puts child in the box whose lower left corner is (x, y) in this rect (0,0 = lower left).
    static void place(GameObject* child, float x, float y, float w, float h);
};

} // namespace engine::ui
