/*
 * Converts between engine colours and hex text, and recolours buttons and images. The button
 * setters funnel into setColorsToButton, which does the null check for them all: the text overload
 * parses and passes a colour on, and the colour overload derives the darker shades.
 */
#include "applib/ColorUtil.h"

#include "core/TextLines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace applib {
namespace {

void eraseAll(std::string& text, std::string_view what) {
    // After an erase the rest of the text has moved down to pos, so the search resumes there and
    // both marks in "##" go.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
}

// The byte at characters [at, at + 2); a missing or non-hex digit counts as 0.
int hexByte(const std::string& text, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        // "3F" gives 3 * 16 + 15 = 63. A lone "F" at the end of the text gives 15 * 16 + 0 = 240,
        // since the missing digit still shifts the first one up.
        const int d = i < text.size() ? core::hexDigit(text[i]) : -1;
        value = value * 16 + (d < 0 ? 0 : d);
    }
    return value;
}

int toByte(float channel) {
    // The clamp keeps the result in 0..255, which colorToHex needs to index its 16 digits; darker
    // can produce channels below 0. Rounding is to nearest: 0.5 becomes 127.5, then 128, written
    // "80".
    const float clamped = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
    return static_cast<int>(std::lround(clamped * 255.0f));
}

engine::Color darker(engine::Color c, float by) { return {c.r - by, c.g - by, c.b - by, c.a}; }

} // namespace

std::string ColorUtil::colorToHex(engine::Color color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (float channel : {color.r, color.g, color.b}) {
        const int byte = toByte(channel);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

engine::Color ColorUtil::hexToColor(std::string_view hex) {
    std::string text(hex);
    eraseAll(text, "0x");
    eraseAll(text, "#");
    // The length is taken after the prefixes are gone: "#FF800040" leaves eight digits and alpha
    // 0x40 = 64, while "#FF8000" leaves six and gets 255.
    const int alpha = text.size() == 8 ? hexByte(text, 6) : 255;
    return engine::Color::rgba8(hexByte(text, 0), hexByte(text, 2), hexByte(text, 4), alpha);
}

void ColorUtil::setColorToButton(std::string_view colorHex, engine::ui::Button* b) {
    setColorToButton(hexToColor(colorHex), b);
}

void ColorUtil::setColorToButton(engine::Color c, engine::ui::Button* b) {
    setColorsToButton(c, darker(c, 0.04f), darker(c, 0.22f), c, b);
}

void ColorUtil::setColorsToButton(engine::Color nc, engine::Color hc, engine::Color pc, engine::Color dc,
                                  engine::ui::Button* b) {
    if (!b)
        return;
    // Works on a copy of the button's whole block, so the fields not set here carry over.
    engine::ui::ColorBlock colors = b->colors;
    colors.normalColor = nc;
    colors.highlightedColor = hc;
    colors.pressedColor = pc;
    colors.selectedColor = dc;
    colors.disabledColor = dc;
    b->colors = colors;
    b->applyTint();
}

void ColorUtil::setButtonTransparent(engine::ui::Button* b) {
    // Alpha 0 goes into every state, so hovering over or pressing the button does not make it show
    // again.
    const engine::Color clear{1, 1, 1, 0};
    setColorsToButton(clear, clear, clear, clear, b);
}

void ColorUtil::setImageTransparent(engine::ui::Image* i) {
    // Replaces the whole colour, so an earlier tint is lost and setImageVisible brings back plain
    // white.
    if (i)
        i->color = {1, 1, 1, 0};
}

void ColorUtil::setImageVisible(engine::ui::Image* i) {
    if (i)
        i->color = {1, 1, 1, 1};
}

} // namespace applib
