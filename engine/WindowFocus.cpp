/*
 * Tracks whether the window is focused and whether it is minimised, and holds game time while the
 * player is away. Each report changes one flag and then passes on the combined state, so regaining
 * focus while still minimised keeps time held.
 */
#include "engine/WindowFocus.h"

#include "engine/Time.h"

namespace engine {
namespace {

struct State {
    bool focused = true;
    bool minimised = false;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void WindowFocus::report(Change change) {
    State& s = state();
    switch (change) {
    case Change::FocusLost: s.focused = false; break;
    case Change::FocusGained: s.focused = true; break;
    case Change::Minimised: s.minimised = true; break;
    case Change::Restored: s.minimised = false; break;
    }
    Time::setHeld(away());
}

bool WindowFocus::focused() { return state().focused; }
bool WindowFocus::minimised() { return state().minimised; }
bool WindowFocus::away() { return !state().focused || state().minimised; }

void WindowFocus::reset() {
    state() = State{};
    Time::setHeld(false);
}

} // namespace engine
