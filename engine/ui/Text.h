#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A UTF-8 label drawn with DejaVu Sans (regular or bold). fontSize is in canvas units.
// With wrap the text breaks at spaces to fit the rect's width; explicit "\n" always breaks.
// With clip nothing of it is drawn outside its rect, however long it is.
class Text final : public Graphic {
public:
    Text() { color = Color::black(); }

    std::string text;
    float fontSize = 48;
    bool bold = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
    bool clip = false;
    // The size a component that fits the label to its rect laid it out at, before shrinking
    // it into fontSize (canvas units); 0: fontSize is the laid-out size.
    float laidOutSize = 0;
    // What the last frame drew: the drawn pixel size over the laid-out one (fontSize times
    // the canvas scale), below 1 where a wrapped label's widest word was wider than its
    // rect. 1 until a renderer draws it. Written by the scene drawer, read by checks.
    float drawnShare = 1;

    void setText(std::string value) { text = std::move(value); }
};

} // namespace engine::ui
