#include "applib/Motion.h"

#include "engine/Prefs.h"

#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace applib {
namespace {

std::optional<bool> g_system; // unset: ask the platform once

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, ts_prefers_reduced_motion, (), {
    return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});
// clang-format on
#endif

} // namespace

bool Motion::systemPrefersReduced() {
    if (!g_system) {
#ifdef __EMSCRIPTEN__
        g_system = ts_prefers_reduced_motion() != 0;
#else
        g_system = false; // the desktop gives no portable answer
#endif
    }
    return *g_system;
}

void Motion::setSystemPrefersReduced(bool reduced) { g_system = reduced; }

bool Motion::reduced() {
    const int stored = engine::Prefs::getInt(kPref, -1);
    return stored < 0 ? systemPrefersReduced() : stored == 1;
}

void Motion::setReduced(bool reduced) { engine::Prefs::setInt(kPref, reduced ? 1 : 0); }

double Motion::seconds(double full) { return reduced() ? 0.0 : full; }

float Motion::seconds(float full) { return reduced() ? 0.0f : full; }

} // namespace applib
