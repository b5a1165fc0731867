/*
 * Decides whether movement is dropped: a stored choice wins, then a test's override, then the
 * page's wish. Nothing is cached, so a change counts from the next call.
 */
#include "applib/Motion.h"

#include "engine/Page.h"
#include "engine/Prefs.h"

#include <optional>

namespace applib {
namespace {

std::optional<bool> g_system; // set by a test; unset: the page's or the environment's wish

} // namespace

bool Motion::systemPrefersReduced() { return g_system ? *g_system : engine::page::reducedMotion(); }

void Motion::setSystemPrefersReduced(std::optional<bool> reduced) { g_system = reduced; }

bool Motion::reduced() {
    // -1 stands for no stored choice; a stored number above 1 counts as off.
    const int stored = engine::Prefs::getInt(kPref, -1);
    return stored < 0 ? systemPrefersReduced() : stored == 1;
}

void Motion::setReduced(bool reduced) { engine::Prefs::setInt(kPref, reduced ? 1 : 0); }

double Motion::seconds(double full) { return reduced() ? 0.0 : full; }

float Motion::seconds(float full) { return reduced() ? 0.0f : full; }

} // namespace applib
