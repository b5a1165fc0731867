#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::render {

enum class BackendKind { Window, Offscreen, None };

// Where frames go. The window is the game; offscreen draws into a software surface (no X
// server; screenshots, CI); none draws nothing (unit tests). The offscreen and none
// backends run on the virtual clock: every frame is 1/60 s, whatever the machine's speed.
class Backend {
public:
    virtual ~Backend() = default;
    [[nodiscard]] virtual BackendKind kind() const = 0;
    [[nodiscard]] virtual bool virtualClock() const { return kind() != BackendKind::Window; }
    [[nodiscard]] virtual Size screenSize() const = 0; // drawable pixels
    virtual void pollEvents() {} // feeds engine::Input
    [[nodiscard]] virtual Renderer* renderer() { return nullptr; }

    // Creates the backend; null with error set when SDL refuses. A window opens where the
    // player last left it when useStoredPlacement is set (the game without --size).
    static std::unique_ptr<Backend> create(BackendKind kind, Size size, std::string* error,
                                           bool useStoredPlacement = false);
    static std::optional<BackendKind> parseKind(const std::string& name);
    // A message box of the desktop in front of every window, for a message a player must
    // see before any window opens; returns once it is dismissed. Nothing, at once, when the
    // video driver has no display (dummy, offscreen, none reachable): false then.
    static bool showMessage(const std::string& title, const std::string& text);
};

} // namespace engine::render
