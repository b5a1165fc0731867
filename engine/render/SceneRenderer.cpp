/*
 * Draws one frame of the scene through the Renderer interface, without presenting it. Camera
 * backgrounds come first, then layout is refreshed and the objects are walked in draw order, each
 * active image or text component becoming a sprite, fill or text call, with the focus ring last.
 * Canvas rectangles are mapped to screen pixels and moved by the device's shake. The clip normally
 * stays at the viewport; a branch that changes it must set it back for the objects that follow.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::render {
namespace {

Rect offset(Rect r, Vec2 by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

// The largest rectangle of the given width to height ratio, centred in box. A 200 x 100 box with
// aspect 1 gives 100 x 100, moved right by 50; with aspect 4 it gives 200 x 50, moved down by 25.
// A useless aspect or a flat box returns box as it is.
Rect fitAspect(const Rect& box, float aspect) {
    if (aspect <= 0 || box.h <= 0)
        return box;
    if (box.w / box.h > aspect) {
        const float w = box.h * aspect;
        return {box.x + (box.w - w) / 2, box.y, w, box.h};
    }
    const float h = box.w / aspect;
    return {box.x, box.y + (box.h - h) / 2, box.w, h};
}

// Empty where the two do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// A band of thickness t around the outside of r, as four bars.
void band(Renderer& renderer, const Rect& r, float t, Color color) {
    // The top and bottom bars take the corners and the side bars only r's height, so none overlap
    // and a translucent colour stays even.
    renderer.fill({r.x - t, r.y - t, r.w + 2 * t, t}, color, 0);
    renderer.fill({r.x - t, r.y + r.h, r.w + 2 * t, t}, color, 0);
    renderer.fill({r.x - t, r.y, t, r.h}, color, 0);
    renderer.fill({r.x + r.w, r.y, t, r.h}, color, 0);
}

// The keyboard focus: a white band with a dark one outside it, seen on any face and
// background, over everything else.
void focusRing(Renderer& renderer, const Rect& r, float scale) {
    // Never under 2 pixels: scale 0.5 gives 3, scale 0.1 gives 2.
    const float t = std::max(2.0f, std::round(6 * scale));
    band(renderer, r, t, Color::white());
    band(renderer, {r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t}, t, Color{0.08f, 0.1f, 0.14f, 1});
}

} // namespace

void SceneRenderer::draw(Renderer& renderer) {
    const auto cameras = Camera::allCameras();
    // One opaque camera must fill the whole screen by itself; two that cover half each still get
    // the black clear.
    const bool covered = std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) {
        return c->clearSolidColor && c->backgroundColor.a >= 1 && c->rect.x <= 0 && c->rect.y <= 0 &&
               c->rect.x + c->rect.w >= 1 && c->rect.y + c->rect.h >= 1;
    });
    renderer.beginFrame(!covered);
    for (const Camera* cam : cameras)
        if (cam->clearSolidColor)
            renderer.fill(cam->pixelRect(), cam->backgroundColor, 0);
    // Must come before the world rectangles are read below.
    ui::EventSystem::refreshLayout();
    const Vec2 shake = Device::shakeOffset();
    const ui::CanvasMapping mapping = ui::Canvas::mapping();
    const float scale = mapping.scale;
    // The camera draws only inside its viewport: what lies beyond the canvas (a panel
    // sliding in, a coin flying off) never paints over the bars.
    renderer.setClip(mapping.viewport);
    for (GameObject* o : ui::EventSystem::drawOrder()) {
        const Rect px = offset(mapping.toScreen(o->worldRect()), shake);
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled())
                continue;
            if (auto* img = dynamic_cast<ui::Image*>(c.get())) {
                if (img->sprite) {
                    const Rect box =
                        img->preserveAspect
                            ? fitAspect(px, static_cast<float>(img->sprite->width()) / img->sprite->height())
                            : px;
                    renderer.sprite(*img->sprite, box, img->drawnColor());
                } else if (img->coverScreen) {
                    // A covering image also paints the bars outside the viewport, so the clip is
                    // lifted for this one fill. It ignores the shake, which would bare an edge.
                    renderer.setClip(std::nullopt);
                    renderer.fill(Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                  img->drawnColor(), 0);
                    renderer.setClip(mapping.viewport);
                } else {
                    renderer.fill(px, img->drawnColor(), img->cornerRadius * scale);
                }
            } else if (auto* txt = dynamic_cast<ui::Text*>(c.get())) {
                TextLayout layout;
                layout.pixelSize = txt->fontSize * scale * o->lossyScale().y;
                layout.bold = txt->bold;
                layout.hAlign = txt->hAlign;
                layout.vAlign = txt->vAlign;
                layout.wrap = txt->wrap;
                if (txt->clip)
                    renderer.setClip(intersection(mapping.viewport, px));
                const float drawn = renderer.text(txt->text, layout, px, txt->drawnColor());
                // A label laid out at 40 pixels but drawn at 30 gets 0.75. A size of zero gives 1
                // instead of a division by zero.
                txt->drawnShare = layout.pixelSize > 0 ? drawn / layout.pixelSize : 1;
                if (txt->clip)
                    renderer.setClip(mapping.viewport);
            }
        }
    }
    if (const std::optional<Rect> ring = ui::KeyFocus::ring())
        focusRing(renderer, offset(*ring, shake), scale);
    renderer.setClip(std::nullopt);
}

} // namespace engine::render
