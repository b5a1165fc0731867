#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::render {

// A picture the game draws itself, off screen, with the same fills and texts a frame is
// drawn with, whatever the backend (the none backend too): a software surface of its own.
// Main thread only, as the renderer's fonts are.
class Picture final {
public:
    // Empty, with error set, when SDL cannot make the surface.
    static std::unique_ptr<Picture> create(Size size, std::string* error = nullptr);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] Renderer& renderer() { return *m_renderer; }
    [[nodiscard]] std::optional<ImageData> pixels() { return m_renderer->readPixels(); }

private:
    Picture() = default;
    struct Surface;
    std::unique_ptr<Surface> m_surface;
    std::unique_ptr<Renderer> m_renderer;
};

} // namespace engine::render
