/*
 * Makes a surface in memory, SDL's software renderer over it and an SdlRenderer over both, so that
 * what is drawn lands in pixels the picture owns.
 */
#include "engine/render/Picture.h"

#include "engine/render/SdlRenderer.h"

#include <SDL.h>

namespace engine::render {

struct Picture::Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Surface() {
        // The renderer draws into the surface, so it goes first.
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
};

std::unique_ptr<Picture> Picture::create(Size size, std::string* error) {
    std::unique_ptr<Picture> p(new Picture());
    p->m_surface = std::make_unique<Surface>();
    p->m_surface->surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (p->m_surface->surface)
        p->m_surface->renderer = SDL_CreateSoftwareRenderer(p->m_surface->surface);
    // Also true when the surface failed, so one test covers both steps; p's destructor frees what
    // was made.
    if (!p->m_surface->renderer) {
        if (error)
            *error = std::string("picture: ") + SDL_GetError();
        return nullptr;
    }
    p->m_renderer = std::make_unique<SdlRenderer>(p->m_surface->renderer, p->m_surface->surface);
    return p;
}

Picture::~Picture() {
    m_renderer.reset(); // its textures before their renderer
    m_surface.reset();
}

} // namespace engine::render
