#include "engine/Application.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> g_quit{false};
}

void Application::quit() { g_quit.store(true); }
bool Application::quitRequested() { return g_quit.load(); }
void Application::clearQuit() { g_quit.store(false); }

} // namespace engine
