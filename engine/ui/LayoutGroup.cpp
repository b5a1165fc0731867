/*
 * Runs the enabled layout groups of the active scene and holds the two steps a group builds on:
 * choosing the children and writing their rects.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/SceneManager.h"

namespace engine::ui {

void LayoutGroup::applyAll() {
    for (GameObject* o : SceneManager::activeScene().allObjects(false))
        for (LayoutGroup* g : o->getComponents<LayoutGroup>())
            if (g->isActiveAndEnabled())
                g->applyLayout();
}

std::vector<GameObject*> LayoutGroup::layoutChildren() const {
    std::vector<GameObject*> out;
    for (GameObject* c : gameObject()->children())
        if (c->activeSelf() && !c->isDestroying())
            out.push_back(c);
    return out;
}

void LayoutGroup::place(GameObject* child, float x, float y, float w, float h) {
    child->rect.stretch = false;
    child->rect.anchor = {0, 0};
    child->rect.size = {w, h};
    // The local position is the pivot's, not the corner's: x 10, w 200 and pivot 0.5 give 110.
    child->localPosition.x = x + child->rect.pivot.x * w;
    child->localPosition.y = y + child->rect.pivot.y * h;
}

} // namespace engine::ui
