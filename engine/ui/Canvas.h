#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

// A root of UI. Its object's rect is kept at the canvas size: the reference canvas of
// 1080 x 1920 scaled uniformly to fit the main camera's viewport, widened along the spare
// direction (so the whole reference area is always visible). World origin is the canvas
// centre. Canvases draw in ascending sortingOrder, then in scene order.
class Canvas final : public Component {
public:
    static constexpr Vec2 kReference{1080, 1920};
    int sortingOrder = 0;

    void awake() override;
    void update() override;

    [[nodiscard]] static float scale();        // pixels per canvas unit
    [[nodiscard]] static Vec2 size();          // canvas units
    [[nodiscard]] static Rect viewport();      // screen pixels, y down
    [[nodiscard]] static Vec2 worldToScreen(Vec2 world);
    [[nodiscard]] static Vec2 screenToWorld(Vec2 screen);
    // Screen pixels (y down) of a world rectangle.
    [[nodiscard]] static Rect worldToScreen(const Rect& world);

    void fitToScreen();
};

} // namespace engine::ui
