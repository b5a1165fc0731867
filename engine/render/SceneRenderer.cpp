#include "engine/render/SceneRenderer.h"

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::render {
namespace {

Rect offset(Rect r, Vec2 by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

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

} // namespace

void SceneRenderer::draw(Renderer& renderer) {
    renderer.beginFrame();
    for (const Camera* cam : Camera::allCameras())
        if (cam->clearSolidColor)
            renderer.fill(cam->pixelRect(), cam->backgroundColor, 0);
    ui::EventSystem::refreshLayout();
    const Vec2 shake = Device::shakeOffset();
    const float scale = ui::Canvas::scale();
    for (GameObject* o : ui::EventSystem::drawOrder()) {
        const Rect px = offset(ui::Canvas::worldToScreen(o->worldRect()), shake);
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled())
                continue;
            if (auto* img = dynamic_cast<ui::Image*>(c.get())) {
                if (img->sprite) {
                    const Rect box = img->preserveAspect
                                         ? fitAspect(px, static_cast<float>(img->sprite->width()) / img->sprite->height())
                                         : px;
                    renderer.sprite(*img->sprite, box, img->drawnColor());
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
                renderer.text(txt->text, layout, px, txt->drawnColor());
            }
        }
    }
}

} // namespace engine::render
