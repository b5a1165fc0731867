/*
 * Keeps two independent flags for the program's end: whether a stop was requested and whether
 * quitting has been raised.
 */
#include "engine/Application.h"

#include <atomic>

namespace engine {
namespace {
// Atomic: a signal handler may ask to quit.
std::atomic<bool> g_quit{false};
// A plain bool is enough, since quit() does not touch it.
bool g_quittingRaised = false;
} // namespace

void Application::quit() { g_quit.store(true); }
bool Application::quitRequested() { return g_quit.load(); }

void Application::clearQuit() {
    g_quit.store(false);
    g_quittingRaised = false;
}

Event<>& Application::quitting() {
    static Event<> event;
    return event;
}

void Application::notifyQuitting() {
    if (g_quittingRaised)
        return;
    // Set before the handlers run, so one that calls notifyQuitting again does not raise the event
    // twice.
    g_quittingRaised = true;
    quitting().invoke();
}

} // namespace engine
