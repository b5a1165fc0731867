#include "engine/render/WindowBackend.h"

#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/ResourcePaths.h"
#include "engine/Screen.h"

#include <algorithm>

namespace engine::render {
namespace {

// The app icon, when its picture is found; a window without one is only plainer.
void setWindowIcon(SDL_Window* window) {
    const auto path = ResourcePaths::findNamed("images", "ic_launcher", ".png");
    if (!path)
        return;
    ImageResult icon = Image::load(path->string());
    if (!icon.image)
        return;
    ImageData& img = *icon.image;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
}

} // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(Size size, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    Screen::applySleepTimeout();
    std::unique_ptr<WindowBackend> b(new WindowBackend());
    // A portrait window taller than the desktop would open cut off: shrink it, same aspect.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, 0.95 * usable.w / size.w, 0.95 * usable.h / size.h});
        size = {static_cast<int>(size.w * fit), static_cast<int>(size.h * fit)};
    }
    b->m_window = SDL_CreateWindow("Target Six", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->m_window) {
        if (error)
            *error = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    setWindowIcon(b->m_window);
    b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!b->m_sdlRenderer)
        b->m_sdlRenderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!b->m_sdlRenderer) {
        if (error)
            *error = std::string("renderer: ") + SDL_GetError();
        return nullptr;
    }
    b->m_renderer = std::make_unique<SdlRenderer>(b->m_sdlRenderer);
    return b;
}

WindowBackend::~WindowBackend() {
    m_renderer.reset();
    if (m_sdlRenderer)
        SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Size WindowBackend::screenSize() const { return m_renderer->outputSize(); }

Vec2 WindowBackend::toPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const Size px = screenSize();
    return {static_cast<float>(x) * px.w / std::max(1, ww), static_cast<float>(y) * px.h / std::max(1, wh)};
}

void WindowBackend::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: Application::quit(); break;
        case SDL_MOUSEMOTION: Input::pushPointerMove(toPixels(e.motion.x, e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                Input::pushPointerDown(toPixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                Input::pushPointerUp(toPixels(e.button.x, e.button.y));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE)
                Input::pushPointerMove({-1, -1});
            break;
        case SDL_TEXTINPUT: Input::pushText(e.text.text); break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: Input::pushKey(Key::Escape); break;
            case SDLK_BACKSPACE: Input::pushKey(Key::Backspace); break;
            case SDLK_DELETE: Input::pushKey(Key::Delete); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: Input::pushKey(Key::Return); break;
            case SDLK_LEFT: Input::pushKey(Key::Left); break;
            case SDLK_RIGHT: Input::pushKey(Key::Right); break;
            case SDLK_HOME: Input::pushKey(Key::Home); break;
            case SDLK_END: Input::pushKey(Key::End); break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

} // namespace engine::render
