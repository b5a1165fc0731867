#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>

namespace engine::render {

// How a label is laid out in its rectangle, in pixels.
struct TextLayout {
    float pixelSize = 16;
    bool bold = false;
    ui::HAlign hAlign = ui::HAlign::Center;
    ui::VAlign vAlign = ui::VAlign::Middle;
    bool wrap = true;
};

// What the scene drawer needs from a backend. Rectangles are in screen pixels, y down.
class Renderer {
public:
    virtual ~Renderer() = default;
    [[nodiscard]] virtual Size outputSize() const = 0;
    // clear: start from black; false when the cameras cover every pixel anyway.
    virtual void beginFrame(bool clear) = 0;
    virtual void fill(const Rect& px, Color color, float radiusPx) = 0;
    virtual void sprite(const Sprite& sprite, const Rect& px, Color tint) = 0;
    // Returns the pixel size the text was drawn at: the layout's, or less where a wrapped
    // label's widest word is wider than px (such a label is drawn smaller until it fits).
    virtual float text(const std::string& utf8, const TextLayout& layout, const Rect& px, Color color) = 0;
    // Keeps later drawing inside px, rounded to whole pixels as fills are; none: the whole
    // output. Each frame begins without one.
    virtual void setClip(const std::optional<Rect>& px) = 0;
    // The frame drawn so far, before it is presented.
    [[nodiscard]] virtual std::optional<ImageData> readPixels() = 0;
    virtual void present() = 0;
};

} // namespace engine::render
