#pragma once

#include "engine/render/Backend.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <memory>

namespace engine::render {

// A resizable, HiDPI-aware SDL window with a vsync'd renderer. Mouse and keyboard events
// become engine::Input events, mouse positions converted to drawable pixels.
class WindowBackend final : public Backend {
public:
    static std::unique_ptr<WindowBackend> create(Size size, std::string* error);
    ~WindowBackend() override;
    [[nodiscard]] BackendKind kind() const override { return BackendKind::Window; }
    [[nodiscard]] Size screenSize() const override;
    void pollEvents() override;
    [[nodiscard]] Renderer* renderer() override { return m_renderer.get(); }

private:
    WindowBackend() = default;
    [[nodiscard]] Vec2 toPixels(int x, int y) const;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine::render
