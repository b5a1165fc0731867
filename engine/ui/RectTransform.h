#pragma once

#include "engine/Math.h"

namespace engine::ui {

// Where an object's rectangle sits in its parent's. The anchor is a point of the parent's
// rectangle (0,0 its lower left corner, 1,1 its upper right); the object's pivot (a point
// of its own rectangle, same convention) sits at the anchor plus the object's local
// position. With stretch the rectangle is the parent's whole rectangle (anchor and size are
// ignored) moved by the local position.
struct RectTransform {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    bool stretch = false;
};

} // namespace engine::ui
