/*
 * Sets the rect to the sprite's size, or leaves it without one.
 */
#include "engine/ui/Image.h"

namespace engine::ui {

void Image::setNativeSize() {
    if (sprite)
        gameObject()->rect.size = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

} // namespace engine::ui
