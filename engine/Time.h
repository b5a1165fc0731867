#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// A local calendar date and time of day, as the wall clock reads it.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1; // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Game time. Every clock reads in integer microseconds; the scaled clock sums each frame's
// delta times the time scale in double and rounds the sum, never the parts, so no error
// accumulates. Fixed steps of 0.02 s run on the scaled clock, so a time scale of 0
// stops them, and scaled waits with them. Inside a fixed step time() and deltaTime() read
// the fixed step's time and length, as a fixed-step callback expects.
class Time final {
public:
    static constexpr std::int64_t kFixedStepMicros = 20'000;
    // A stalled frame (a window drag, a debugger) counts as at most this much time.
    static constexpr std::int64_t kMaxDeltaMicros = 333'333;

    [[nodiscard]] static double time(); // scaled seconds since the loop started
    [[nodiscard]] static double unscaledTime();
    [[nodiscard]] static double deltaTime(); // scaled seconds of this frame
    [[nodiscard]] static double unscaledDeltaTime();
    [[nodiscard]] static double fixedDeltaTime() { return kFixedStepMicros / 1e6; }
    [[nodiscard]] static double timeScale();
    static void setTimeScale(double scale); // negative is taken as 0
    [[nodiscard]] static std::int64_t frameCount(); // frames begun so far
    // While held (the window is out of the player's sight, engine::WindowFocus) the scaled
    // clock stands still whatever the time scale: no fixed steps, no scaled wait ends. The
    // unscaled clock runs on. The time scale is left as the game set it.
    [[nodiscard]] static bool held();
    static void setHeld(bool held);

    [[nodiscard]] static std::int64_t timeMicros(); // scaled, frame time
    [[nodiscard]] static std::int64_t frameTimeMicros(); // scaled, ignores fixed steps
    [[nodiscard]] static std::int64_t unscaledTimeMicros();
    [[nodiscard]] static bool inFixedStep();

    // The wall clock in local time. Once set (tests, the script's `now`), it runs on from
    // the set value with the unscaled game clock, so a virtual clock keeps it deterministic.
    [[nodiscard]] static LocalDateTime now();
    static void setNow(const LocalDateTime& when);
    static void clearNow(); // back to the system clock
    // Whole seconds from 1970-01-01 00:00:00 UTC to the wall clock's moment, the fraction
    // cut off. A set wall clock is local time, so its UTC moment is found through the
    // process's time zone (TZ), and it then runs on with the unscaled clock like now().
    [[nodiscard]] static std::int64_t unixSeconds();
    // "YYYY-MM-DDTHH:MM:SS"; empty when malformed or not a real date.
    [[nodiscard]] static std::optional<LocalDateTime> parseDateTime(const char* text);

    // Game loop only: starts a frame of the given unscaled length and returns how many
    // fixed steps are due in it.
    static int beginFrame(std::int64_t unscaledDeltaMicros);
    static void beginFixedStep(); // advances the fixed clock by one step
    static void endFixedSteps();
    static void reset(); // every clock to 0, scale 1, not held, wall clock unset
};

} // namespace engine
