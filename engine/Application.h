#pragma once

#include "engine/Event.h"

namespace engine {

// Ending the program: quit() asks the game loop to stop after the current frame.
//
// quitting() is raised once when the program ends, however it ends (quit(), the end of a
// script, a signal), while the last scene is still loaded: what holds something outside
// the engine (a worker thread, an audio device) releases it there. Components subscribe
// in awake and unsubscribe in onDestroy. Main thread only.
class Application final {
public:
    static void quit();
    [[nodiscard]] static bool quitRequested();
    // Forgets a quit request and re-arms quitting (a new loop, tests).
    static void clearQuit();

    [[nodiscard]] static Event<>& quitting();
    // The program's end: raises quitting, the first time only.
    static void notifyQuitting();
};

} // namespace engine
