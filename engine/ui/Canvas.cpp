/*
 * Fits the UI canvas to the main camera's viewport, or to the whole screen without a camera.
 * Nothing is cached, so each query reads the camera afresh. Size and conversions share mapping(),
 * which keeps them consistent.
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

Vec2 Canvas::reference() {
    if (const Camera* cam = Camera::main(); cam && cam->canvasReference.x > 0 && cam->canvasReference.y > 0)
        return cam->canvasReference;
    return kReference;
}

bool Canvas::isLandscape() {
    const Vec2 r = reference();
    return r.x > r.y;
}

CanvasMapping Canvas::mapping() {
    const Rect vp = viewport();
    const Vec2 ref = reference();
    // The smaller ratio keeps the whole reference visible: 1080 x 1920 in a 1080 x 2400 viewport
    // gives min(1, 1.25) = 1, and size() becomes 1080 x 2400.
    const float s = std::min(vp.w / ref.x, vp.h / ref.y);
    // An empty viewport would give scale 0, which size() and toWorld() divide by.
    return {vp, s > 0 ? s : 1.0f};
}

float Canvas::scale() { return mapping().scale; }

Vec2 Canvas::size() {
    const CanvasMapping m = mapping();
    const Vec2 ref = reference();
    return {std::max(ref.x, m.viewport.w / m.scale), std::max(ref.y, m.viewport.h / m.scale)};
}

Vec2 Canvas::worldToScreen(Vec2 world) { return mapping().toScreen(world); }
Vec2 Canvas::screenToWorld(Vec2 screen) { return mapping().toWorld(screen); }
Rect Canvas::worldToScreen(const Rect& world) { return mapping().toScreen(world); }

void Canvas::fitToScreen() {
    GameObject* o = gameObject();
    o->rect.size = size();
    o->rect.pivot = {0.5f, 0.5f};
    o->rect.stretch = false;
    // Only a root is centred on the world origin; a nested canvas keeps its position.
    if (!o->parent())
        o->localPosition = {0, 0, o->localPosition.z};
}

void Canvas::awake() { fitToScreen(); }
void Canvas::update() { fitToScreen(); }

} // namespace engine::ui
