#pragma once

#include <optional>
#include <string_view>

namespace applib {

// The reduced-motion switch: with it on, slides and flights are dropped (the moving thing
// is at its end at once) and settles are skipped; nothing else changes, every wait and
// count stays as it is. Stored:
//   "reducedMotion" (int): 1 on, 0 off; unset follows the system's wish
//   (engine::page::reducedMotion: the browser's prefers-reduced-motion in the page,
//   TARGETSIX_REDUCED_MOTION=1 on the desktop).
class Motion final {
public:
    static constexpr const char* kPref = "reducedMotion";

    [[nodiscard]] static bool reduced();
    static void setReduced(bool reduced);
    // The length a slide or flight of full seconds takes: full, or 0 while reduced.
    [[nodiscard]] static double seconds(double full);
    [[nodiscard]] static float seconds(float full);
    // What the system asks for where the player has not chosen; tests pose as a system,
    // and nullopt gives the page's or the environment's wish back.
    static void setSystemPrefersReduced(std::optional<bool> reduced);
    [[nodiscard]] static bool systemPrefersReduced();
};

} // namespace applib
