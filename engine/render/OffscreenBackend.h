#pragma once

#include "engine/render/Backend.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <memory>

namespace engine::render {

// A software surface drawn by SDL's software renderer, with SDL_VIDEODRIVER=dummy so
// that the video subsystem (text input, clipboard) works without an X server.
class OffscreenBackend final : public Backend {
public:
    static std::unique_ptr<OffscreenBackend> create(Size size, std::string* error);
    ~OffscreenBackend() override;
    [[nodiscard]] BackendKind kind() const override { return BackendKind::Offscreen; }
    [[nodiscard]] Size screenSize() const override { return m_size; }
    void pollEvents() override;
    [[nodiscard]] Renderer* renderer() override { return m_renderer.get(); }

private:
    OffscreenBackend() = default;
    Size m_size;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine::render
