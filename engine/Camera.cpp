/*
 * Finds the cameras of the active scene and maps a camera's viewport from fractions to screen
 * pixels.
 */
#include "engine/Camera.h"

#include "engine/SceneManager.h"
#include "engine/Screen.h"

#include <algorithm>

namespace engine {

Camera* Camera::main() {
    Scene& scene = SceneManager::activeScene();
    for (GameObject* o : scene.findAllWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isEnabledInHierarchy())
            return c;
    auto all = scene.findObjectsOfType<Camera>();
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::allCameras() {
    auto all = SceneManager::activeScene().findObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order of the search.
    std::stable_sort(all.begin(), all.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return all;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // The edges are clamped, not the size, so a rect reaching past the screen is cut there.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f) * w;
    const float x1 = std::clamp(rect.x + rect.w, 0.0f, 1.0f) * w;
    const float y0 = std::clamp(rect.y, 0.0f, 1.0f) * h;
    const float y1 = std::clamp(rect.y + rect.h, 0.0f, 1.0f) * h;
    // On a screen 600 high, y 0.5 and h 0.25 give y0 300 and y1 450, so the top is 150.
    return {x0, h - y1, x1 - x0, y1 - y0};
}

} // namespace engine
