#pragma once

#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string_view>

namespace engine::ui {

// A sprite stretched over the rect and tinted by the colour, or without a sprite a solid
// rectangle of the colour, with rounded corners when cornerRadius (canvas units) is set.
class Image final : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    float cornerRadius = 0;
    bool preserveAspect = false;
    // A solid image drawn over the whole screen, bars beside the canvas included (the shade
    // behind a dialog); where it catches the pointer is still its own rectangle.
    bool coverScreen = false;

    // The picture resource of that name; a missing one leaves the image solid.
    void setSprite(std::string_view name) { sprite = Sprite::load(name); }
    void setNativeSize();
};

} // namespace engine::ui
