#pragma once

namespace engine {

// Ending the program: quit() asks the game loop to stop after the current frame.
class Application final {
public:
    static void quit();
    [[nodiscard]] static bool quitRequested();
    static void clearQuit();
};

} // namespace engine
