#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

// A root of UI. Its object's rect is kept at the canvas size: the reference canvas (the
// main camera's canvasReference, 1080 x 1920 unless a landscape layout asks for another)
// scaled uniformly to fit the main camera's viewport, widened along the spare direction
// (so the whole reference area is always visible). World origin is the canvas
// centre. Canvases draw in ascending sortingOrder, then in scene order.
// How canvas units map to screen pixels (y down) at one moment: taken once by a pass
// over many objects (drawing, hit testing) instead of finding the main camera per object.
struct CanvasMapping {
    Rect viewport; // the main camera's, in screen pixels
    float scale = 1; // pixels per canvas unit
    [[nodiscard]] Vec2 toScreen(Vec2 world) const {
        return {viewport.x + viewport.w / 2 + world.x * scale, viewport.y + viewport.h / 2 - world.y * scale};
    }
    [[nodiscard]] Rect toScreen(const Rect& world) const {
        const Vec2 topLeft = toScreen(Vec2{world.x, world.y + world.h});
        return {topLeft.x, topLeft.y, world.w * scale, world.h * scale};
    }
    [[nodiscard]] Vec2 toWorld(Vec2 screen) const {
        return {(screen.x - viewport.x - viewport.w / 2) / scale, (viewport.y + viewport.h / 2 - screen.y) / scale};
    }
};

class Canvas final : public Component {
public:
    static constexpr Vec2 kReference{1080, 1920}; // portrait, the default
    static constexpr Vec2 kLandscapeReference{1920, 1080};
    int sortingOrder = 0;

    void awake() override;
    void update() override;

    [[nodiscard]] static Vec2 reference(); // the main camera's, else kReference
    [[nodiscard]] static bool isLandscape(); // the reference is wider than high
    [[nodiscard]] static float scale(); // pixels per canvas unit
    [[nodiscard]] static Vec2 size(); // canvas units
    [[nodiscard]] static Rect viewport(); // screen pixels, y down
    [[nodiscard]] static CanvasMapping mapping();
    [[nodiscard]] static Vec2 worldToScreen(Vec2 world);
    [[nodiscard]] static Vec2 screenToWorld(Vec2 screen);
    // Screen pixels (y down) of a world rectangle.
    [[nodiscard]] static Rect worldToScreen(const Rect& world);

    void fitToScreen();
};

} // namespace engine::ui
