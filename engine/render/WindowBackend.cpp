#include "engine/render/WindowBackend.h"

#include "engine/AppInfo.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/ResourcePaths.h"
#include "engine/Screen.h"
#include "engine/WindowFocus.h"
#include "engine/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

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

std::unique_ptr<WindowBackend> WindowBackend::create(Size size, bool useStoredPlacement, std::string* error) {
    // The window's class (X11) and app id (Wayland) name the desktop file, so the desktop
    // shows the game's icon and name for it; a value the player set is kept.
#ifdef __EMSCRIPTEN__
    // A page has no window of its own to place: the canvas follows the browser's viewport.
    useStoredPlacement = false;
#endif
    const std::string appId = AppInfo::identifier();
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    SDL_SetHint(SDL_HINT_APP_NAME, AppInfo::productName().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    Screen::applySleepTimeout();
    std::unique_ptr<WindowBackend> b(new WindowBackend());
    std::vector<DesktopRect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    bool fullScreen = false;
    const std::optional<WindowPlacement> stored = useStoredPlacement ? WindowPlacement::load() : std::nullopt;
    if (stored) {
        const WindowPlacement p = WindowPlacement::fit(*stored, displays);
        x = p.rect.x;
        y = p.rect.y;
        size = {p.rect.w, p.rect.h};
        fullScreen = p.fullScreen;
    } else if (!displays.empty()) {
        // A portrait window taller than the desktop would open cut off: shrink it, same aspect.
        const DesktopRect& usable = displays.front();
        const double fit = std::min({1.0, 0.95 * usable.w / size.w, 0.95 * usable.h / size.h});
        size = {static_cast<int>(size.w * fit), static_cast<int>(size.h * fit)};
    }
    b->m_window = SDL_CreateWindow("Target Six", x, y, size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    b->rememberWindowedRect();
    Screen::setFullScreen(fullScreen);
    b->followFullScreen();
    // Typed characters are keys of the game too, not only text for a focused field.
    SDL_StartTextInput();
    return b;
}

WindowBackend::~WindowBackend() {
    if (m_window)
        savePlacement();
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

void WindowBackend::rememberWindowedRect() {
    if (m_fullScreen || (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0)
        return;
    SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
    SDL_GetWindowSize(m_window, &m_windowedW, &m_windowedH);
}

void WindowBackend::savePlacement() const {
#ifndef __EMSCRIPTEN__
    WindowPlacement{{m_windowedX, m_windowedY, m_windowedW, m_windowedH}, m_fullScreen}.save();
#endif
}

void WindowBackend::followFullScreen() {
    const bool wanted = Screen::fullScreen();
    if (wanted == m_fullScreen)
        return;
    rememberWindowedRect();
    if (SDL_SetWindowFullscreen(m_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Screen::setFullScreen(m_fullScreen); // refused: the switch shows what the window is
        return;
    }
    m_fullScreen = wanted;
    if (!wanted && m_windowedW > 0 && m_windowedH > 0) {
        // Back to the windowed rectangle; not every desktop (one without a window manager)
        // gives it back by itself.
        SDL_SetWindowSize(m_window, m_windowedW, m_windowedH);
        SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
    }
    savePlacement();
}

void WindowBackend::onWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_LEAVE: Input::pushPointerMove({-1, -1}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: WindowFocus::report(WindowFocus::Change::FocusLost); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: WindowFocus::report(WindowFocus::Change::FocusGained); break;
    case SDL_WINDOWEVENT_MINIMIZED: WindowFocus::report(WindowFocus::Change::Minimised); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: WindowFocus::report(WindowFocus::Change::Restored); break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The desktop may take the window out of full screen (or put it in) on its own.
        const bool isFull = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (isFull != m_fullScreen) {
            m_fullScreen = isFull;
            Screen::setFullScreen(isFull);
        }
        rememberWindowedRect();
        break;
    }
    default: break;
    }
}

void WindowBackend::pollEvents() {
    // What the input phase of the frame before asked (F11, Alt+Return, a script).
    followFullScreen();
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
            if (e.window.windowID == SDL_GetWindowID(m_window))
                onWindowEvent(e.window);
            break;
        case SDL_TEXTINPUT: Input::pushText(e.text.text); break;
        case SDL_KEYDOWN: {
            const KeyModifiers mods{(e.key.keysym.mod & KMOD_ALT) != 0, (e.key.keysym.mod & KMOD_CTRL) != 0};
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: Input::pushKey(Key::Escape, mods); break;
            case SDLK_BACKSPACE: Input::pushKey(Key::Backspace, mods); break;
            case SDLK_DELETE: Input::pushKey(Key::Delete, mods); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                // A held key repeats; Alt+Return held down would flicker in and out of full screen.
                if (!(mods.alt && e.key.repeat))
                    Input::pushKey(Key::Return, mods);
                break;
            case SDLK_LEFT: Input::pushKey(Key::Left, mods); break;
            case SDLK_RIGHT: Input::pushKey(Key::Right, mods); break;
            case SDLK_UP: Input::pushKey(Key::Up, mods); break;
            case SDLK_DOWN: Input::pushKey(Key::Down, mods); break;
            case SDLK_TAB: Input::pushKey((e.key.keysym.mod & KMOD_SHIFT) != 0 ? Key::BackTab : Key::Tab, mods); break;
            case SDLK_HOME: Input::pushKey(Key::Home, mods); break;
            case SDLK_END: Input::pushKey(Key::End, mods); break;
            case SDLK_F11:
                if (!e.key.repeat)
                    Input::pushKey(Key::F11, mods);
                break;
            default: break; // character keys arrive as SDL_TEXTINPUT
            }
            break;
        }
        default: break;
        }
    }
}

} // namespace engine::render
