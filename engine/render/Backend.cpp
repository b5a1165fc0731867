/*
 * Maps a backend name to a kind and a kind to a constructed backend, handing the size on to the
 * chosen class. The window and offscreen classes also get the error string, since starting SDL can
 * fail for them.
 */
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

void Backend::showMessage(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

} // namespace engine::render
