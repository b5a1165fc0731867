#include "engine/Clipboard.h"

#include <SDL.h>

namespace engine {
namespace {
std::string g_text;
}

void Clipboard::setText(const std::string& utf8) {
    g_text = utf8;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(utf8.c_str());
}

std::string Clipboard::text() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        // The dummy video driver keeps no clipboard; fall back to what was set here.
        if (!out.empty())
            return out;
    }
    return g_text;
}

} // namespace engine
