#include "engine/render/OffscreenBackend.h"

#include <cstdlib>

#include "engine/Screen.h"

namespace engine::render {

std::unique_ptr<OffscreenBackend> OffscreenBackend::create(Size size, std::string* error) {
    // Set explicitly: an inherited DISPLAY must not pull in X11.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = std::string("SDL video (dummy): ") + SDL_GetError();
        return nullptr;
    }
    Screen::applySleepTimeout();
    std::unique_ptr<OffscreenBackend> b(new OffscreenBackend());
    b->m_size = size;
    // ARGB8888: the format SDL's software blitters and blended fills have fast paths for.
    b->m_surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (b->m_surface)
        b->m_sdlRenderer = SDL_CreateSoftwareRenderer(b->m_surface);
    if (!b->m_sdlRenderer) {
        if (error)
            *error = std::string("software renderer: ") + SDL_GetError();
        return nullptr;
    }
    b->m_renderer = std::make_unique<SdlRenderer>(b->m_sdlRenderer, b->m_surface);
    return b;
}

OffscreenBackend::~OffscreenBackend() {
    m_renderer.reset();
    if (m_sdlRenderer)
        SDL_DestroyRenderer(m_sdlRenderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void OffscreenBackend::pollEvents() {
    // Nothing real arrives here; drop what SDL queues so its queue never fills.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

} // namespace engine::render
