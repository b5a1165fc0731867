/*
 * Converts between canvas units, with y up from the viewport centre, and screen pixels with y
 * down. Viewport and scale are read afresh on each call, and every update refits the canvas
 * object, so camera or window changes are followed.
 */
#include "engine/ui/Canvas.h"

#include "engine/Camera.h"
#include "engine/Screen.h"

#include <algorithm>

namespace engine::ui {

Rect Canvas::viewport() {
    if (const Camera* cam = Camera::main())
        return cam->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scale() {
    const Rect vp = viewport();
    const float s = std::min(vp.w / kReference.x, vp.h / kReference.y);
    // An empty viewport gives 1, which keeps size() and screenToWorld() from dividing by zero.
    return s > 0 ? s : 1.0f;
}

Vec2 Canvas::size() {
    const Rect vp = viewport();
    const float s = scale();
    // A 1080 x 2400 viewport has scale min(1, 1.25) = 1, giving a canvas of 1080 x 2400.
    return {std::max(kReference.x, vp.w / s), std::max(kReference.y, vp.h / s)};
}

Vec2 Canvas::worldToScreen(Vec2 world) {
    const Rect vp = viewport();
    const float s = scale();
    return {vp.x + vp.w / 2 + world.x * s, vp.y + vp.h / 2 - world.y * s};
}

Vec2 Canvas::screenToWorld(Vec2 screen) {
    const Rect vp = viewport();
    const float s = scale();
    return {(screen.x - vp.x - vp.w / 2) / s, (vp.y + vp.h / 2 - screen.y) / s};
}

Rect Canvas::worldToScreen(const Rect& world) {
    // The world rect starts at its lower edge, so its top is y + h.
    const Vec2 topLeft = worldToScreen(Vec2{world.x, world.y + world.h});
    const float s = scale();
    return {topLeft.x, topLeft.y, world.w * s, world.h * s};
}

void Canvas::fitToScreen() {
    GameObject* o = gameObject();
    o->rect.size = size();
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.stretch = false;
    if (!o->parent())
        o->localPosition = {0, 0, o->localPosition.z};
}

void Canvas::awake() { fitToScreen(); }
void Canvas::update() { fitToScreen(); }

} // namespace engine::ui
