#include "engine/render/Backend.h"

#include "engine/render/NullBackend.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/WindowBackend.h"

#include <SDL.h>

namespace engine::render {

std::unique_ptr<Backend> Backend::create(BackendKind kind, Size size, std::string* error, bool useStoredPlacement) {
    // Pictures drawn at another size than their own (downloaded ones) are smoothed.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    switch (kind) {
    case BackendKind::Window: return WindowBackend::create(size, useStoredPlacement, error);
    case BackendKind::Offscreen: return OffscreenBackend::create(size, error);
    case BackendKind::None: return std::make_unique<NullBackend>(size);
    }
    // Reached only by a value outside the three enumerators; error is left as it was.
    return nullptr;
}

std::optional<BackendKind> Backend::parseKind(const std::string& name) {
    if (name == "window")
        return BackendKind::Window;
    if (name == "offscreen")
        return BackendKind::Offscreen;
    if (name == "none")
        return BackendKind::None;
    // The match is exact and case-sensitive, so "Window" ends here.
    return std::nullopt;
}

bool Backend::showMessage(const std::string& title, const std::string& text) {
    // SDL would reach for an X display of its own even under the dummy driver, and wait
    // there for a click no one can give: without a display of the video driver's, nothing.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name.empty() || name == "dummy" || name == "offscreen" || SDL_GetNumVideoDisplays() < 1) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // A box without a parent opens under the focused window, which is the other game's:
    // a parent kept above every window keeps the box, transient for it, in front.
    SDL_Window* front = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1, 1,
                                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    if (front)
        SDL_RaiseWindow(front);
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), front) == 0;
    if (front)
        SDL_DestroyWindow(front);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

} // namespace engine::render
