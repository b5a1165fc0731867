#pragma once

#include "engine/Image.h"
#include "engine/Math.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A picture to draw: shared pixels, its size in pixels and its pivot (0..1 of its size).
// Immutable once made, so images and the renderer's texture cache share it freely.
class Sprite final {
public:
    Sprite(std::shared_ptr<const ImageData> pixels, Vec2 pivot, std::string name);

    // "images/<name>.png" from the resources, cached by name; null when missing or bad
    // (logged once per name).
    [[nodiscard]] static std::shared_ptr<const Sprite> load(std::string_view name);
    [[nodiscard]] static std::shared_ptr<const Sprite> fromImage(ImageData image, Vec2 pivot = {0.5f, 0.5f});

    [[nodiscard]] int width() const { return m_pixels->width; }
    [[nodiscard]] int height() const { return m_pixels->height; }
    [[nodiscard]] Vec2 pivot() const { return m_pivot; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    [[nodiscard]] const ImageData& pixels() const { return *m_pixels; }
    [[nodiscard]] const std::shared_ptr<const ImageData>& sharedPixels() const { return m_pixels; }

private:
    std::shared_ptr<const ImageData> m_pixels;
    Vec2 m_pivot;
    std::string m_name;
};

} // namespace engine
