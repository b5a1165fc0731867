/*
 * Sums the children's heights and gaps first, then walks down from the stack's top edge; y grows
 * upwards, so top shrinks with each child.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

void VerticalLayoutGroup::applyLayout() {
    const Vec2 size = gameObject()->rectSize();
    const auto kids = layoutChildren();
    float total = 0;
    for (GameObject* c : kids)
        total += c->rect.size.y;
    if (!kids.empty())
        total += spacing * static_cast<float>(kids.size() - 1);
    const float inner = size.y - paddingTop - paddingBottom;
    float top = size.y - paddingTop;
    // With inner 500 and total 300, Middle lowers the top by 100 and Bottom by 200. A total above
    // inner raises it instead.
    if (alignment == VAlign::Middle)
        top -= (inner - total) / 2;
    else if (alignment == VAlign::Bottom)
        top -= inner - total;
    const float innerWidth = size.x - paddingLeft - paddingRight;
    for (GameObject* c : kids) {
        const float w = controlChildWidth ? innerWidth : c->rect.size.x;
        const float h = c->rect.size.y;
        place(c, paddingLeft + (innerWidth - w) / 2, top - h, w, h);
        top -= h + spacing;
    }
}

} // namespace engine::ui
