#pragma once

#include "engine/render/Backend.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <memory>

namespace engine::render {

// A resizable, HiDPI-aware SDL window with a vsync'd renderer. Mouse and keyboard events
// become engine::Input events, mouse positions converted to drawable pixels; typed
// characters come as text (text input stays on), so the character keys follow the
// keyboard's layout. Focus and minimising go to engine::WindowFocus. The window follows
// Screen::fullScreen (desktop full screen, no mode change) and keeps its placement
// (engine::WindowPlacement).
class WindowBackend final : public Backend {
public:
    // With useStoredPlacement the window opens where it was last closed, at that size and
    // full-screen state; otherwise centred at size.
    static std::unique_ptr<WindowBackend> create(Size size, bool useStoredPlacement, std::string* error);
    ~WindowBackend() override;
    [[nodiscard]] BackendKind kind() const override { return BackendKind::Window; }
    [[nodiscard]] Size screenSize() const override;
    void pollEvents() override;
    [[nodiscard]] Renderer* renderer() override { return m_renderer.get(); }

private:
    WindowBackend() = default;
    [[nodiscard]] Vec2 toPixels(int x, int y) const;
    void onWindowEvent(const SDL_WindowEvent& e);
    void followFullScreen();
    void rememberWindowedRect();
    void savePlacement() const;

    SDL_Window* m_window = nullptr;
    bool m_fullScreen = false; // what the window is, as last set or reported
    int m_windowedX = 0, m_windowedY = 0, m_windowedW = 0, m_windowedH = 0; // last rect out of full screen
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine::render
