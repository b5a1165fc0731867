#pragma once

#include "engine/Math.h"

#include <string>
#include <string_view>

namespace engine::ui {
class Button;
class Image;
} // namespace engine::ui

namespace applib {

// Colour texts and button colouring shared by the screens. Colours are the engine's
// 0..1 floats; hex texts are six (or eight, with alpha) hexadecimal digits.
class ColorUtil final {
public:
    // "RRGGBB" in upper case, no "#"; alpha is dropped.
    [[nodiscard]] static std::string colorToHex(engine::Color color);
    // Every "0x", then every "#", is removed; alpha comes from digits 6-7 only when exactly
    // eight remain, else 255. Needs six hex digits: a shorter or malformed text reads its
    // missing or bad bytes as 0 rather than failing.
    [[nodiscard]] static engine::Color hexToColor(std::string_view hex);

    static void setColorToButton(std::string_view colorHex, engine::ui::Button* b);
    // Highlighted is c darker by 0.04 and pressed by 0.22 on each of red, green and blue;
    // selected and disabled are c. Not clamped: drawing clamps.
    static void setColorToButton(engine::Color c, engine::ui::Button* b);
    // Normal nc, highlighted hc, pressed pc, selected and disabled dc; the multiplier and
    // fade duration stay.
    static void setColorsToButton(engine::Color nc, engine::Color hc, engine::Color pc, engine::Color dc,
                                  engine::ui::Button* b);
    static void setButtonTransparent(engine::ui::Button* b);
    static void setImageTransparent(engine::ui::Image* i);
    static void setImageVisible(engine::ui::Image* i);
};

} // namespace applib
