#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <climits>
#include <vector>

namespace engine {

// Cameras clear their viewport to their background colour, lowest depth first. The UI is
// drawn in the main camera's viewport: the camera on the object tagged "MainCamera", else
// the first active camera. A culling mask of 0 draws nothing but the clear. Both lookups
// count a camera as active once it is enabled in the hierarchy, so they see the cameras of
// a scene still being built.
class Camera final : public Component {
public:
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Rect rect{0, 0, 1, 1}; // viewport in 0..1 of the screen, y up from the bottom
    int depth = 0;
    int cullingMask = -1;
    bool clearSolidColor = true;
    // The UI canvas's reference size (canvas units) when this is the main camera: the
    // canvas is that area scaled to fit the viewport (ui::Canvas).
    Vec2 canvasReference{1080, 1920};

    [[nodiscard]] static Camera* main();
    [[nodiscard]] static std::vector<Camera*> allCameras(); // active ones, by depth
    // The viewport in screen pixels, y down.
    [[nodiscard]] Rect pixelRect() const;
};

} // namespace engine
