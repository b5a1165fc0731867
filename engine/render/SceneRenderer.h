#pragma once

#include "engine/render/Renderer.h"

namespace engine::render {

// Draws the loaded scene: each active camera clears its viewport to its background colour
// (lowest depth first), then the canvases draw in the main camera's viewport, clipped to
// it, in draw order (see EventSystem::drawOrder), images before the texts of the same
// object.
class SceneRenderer final {
public:
    static void draw(Renderer& renderer);
};

} // namespace engine::render
