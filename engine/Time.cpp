/*
 * Keeps the game's clocks in one shared record and derives every reading from it. beginFrame()
 * advances the unscaled and scaled clocks and returns how many fixed steps are due; the loop then
 * calls beginFixedStep() once for each step and endFixedSteps() after the last, which switches
 * time() and deltaTime() to the fixed clock and back. The wall clock is the system's, or a set
 * base plus the unscaled time since it was set. Nothing here locks, so the callers must share one
 * thread.
 */
#include "engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

struct Clocks {
    std::int64_t unscaled = 0;
    std::int64_t unscaledDelta = 0;
    std::int64_t scaled = 0;
    double scaledExact = 0; // micros; rounding per frame would drift at scales like 0.5
    std::int64_t scaledDelta = 0;
    // Follows scaled in whole steps; what it lags behind is the time still owed to fixed steps.
    std::int64_t fixed = 0;
    std::int64_t frames = 0;
    double scale = 1.0;
    bool held = false;
    bool inFixed = false;
    std::optional<std::int64_t> wallBaseSeconds; // local seconds since 1970-01-01 when set
    // The unscaled clock at the moment wallBaseSeconds was set; it has no meaning while that is
    // empty.
    std::int64_t wallBaseUnscaled = 0;
};

Clocks& clocks() {
    static Clocks c;
    return c;
}

constexpr std::int64_t kSecondsPerDay = 86400;

// Local wall time as seconds since 1970-01-01 00:00 of the proleptic Gregorian calendar,
// with no time zone: the clock the game reads is the local one.
LocalDateTime civilFromSeconds(std::int64_t secs) {
    using namespace std::chrono;
    const sys_seconds at{seconds{secs}};
    // floor rounds towards the past, so a moment before 1970 still gets a time of day that is not
    // negative: -1 becomes 1969-12-31 23:59:59.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

// The inverse of civilFromSeconds for a real date: 1970-01-02 01:00:00 is 1 * 86400 + 3600 =
// 90000.
std::int64_t toSeconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)}};
    return static_cast<std::int64_t>(day.time_since_epoch().count()) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
           t.second;
}

} // namespace

double Time::time() { return timeMicros() / 1e6; }
double Time::unscaledTime() { return clocks().unscaled / 1e6; }
double Time::deltaTime() { return (clocks().inFixed ? kFixedStepMicros : clocks().scaledDelta) / 1e6; }
double Time::unscaledDeltaTime() { return clocks().unscaledDelta / 1e6; }
double Time::timeScale() { return clocks().scale; }
// With 0.0 as the first argument, std::max also turns a NaN scale into 0.
void Time::setTimeScale(double scale) { clocks().scale = std::max(0.0, scale); }
std::int64_t Time::frameCount() { return clocks().frames; }
bool Time::held() { return clocks().held; }
void Time::setHeld(bool held) { clocks().held = held; }
std::int64_t Time::timeMicros() { return clocks().inFixed ? clocks().fixed : clocks().scaled; }
std::int64_t Time::frameTimeMicros() { return clocks().scaled; }
std::int64_t Time::unscaledTimeMicros() { return clocks().unscaled; }
bool Time::inFixedStep() { return clocks().inFixed; }

int Time::beginFrame(std::int64_t unscaledDeltaMicros) {
    Clocks& c = clocks();
    // A negative length counts as 0, so no clock runs backwards.
    const std::int64_t delta = std::clamp<std::int64_t>(unscaledDeltaMicros, 0, kMaxDeltaMicros);
    ++c.frames;
    c.unscaled += delta;
    c.unscaledDelta = delta;
    if (!c.held)
        c.scaledExact += static_cast<double>(delta) * c.scale;
    // At scale 0.5, two frames of 16,667 sum to 8,333.5 and then 16,667; the rounded clock reads
    // 8,334 and 16,667, so the deltas are 8,334 and 8,333. While held the sum stays put and the
    // delta is 0.
    const std::int64_t scaled = std::llround(c.scaledExact);
    c.scaledDelta = scaled - c.scaled;
    c.scaled = scaled;
    // With scaled at 50,000 and fixed at 20,000 one step is due, and the 10,000 left over counts
    // towards a later frame.
    return static_cast<int>((c.scaled - c.fixed) / kFixedStepMicros);
}

void Time::beginFixedStep() {
    // Advances before the step's callbacks run, so the first step reads 0.02 s and not 0.
    clocks().fixed += kFixedStepMicros;
    clocks().inFixed = true;
}

// Must follow the last step of a frame, or the frame's own code would go on reading the fixed
// clock.
void Time::endFixedSteps() { clocks().inFixed = false; }

void Time::reset() { clocks() = Clocks{}; }

LocalDateTime Time::now() {
    const Clocks& c = clocks();
    if (c.wallBaseSeconds)
        return civilFromSeconds(*c.wallBaseSeconds + (c.unscaled - c.wallBaseUnscaled) / 1'000'000);
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Time::setNow(const LocalDateTime& when) {
    clocks().wallBaseSeconds = toSeconds(when);
    // Saved together with the base, so now() starts exactly at the set value and adds only what
    // passes afterwards.
    clocks().wallBaseUnscaled = clocks().unscaled;
}

void Time::clearNow() { clocks().wallBaseSeconds.reset(); }

std::int64_t Time::unixSeconds() {
    const Clocks& c = clocks();
    if (!c.wallBaseSeconds) {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    // The set moment through the zone's rules: mktime reads the fields as local time and
    // finds daylight saving itself (tm_isdst -1).
    const LocalDateTime base = civilFromSeconds(*c.wallBaseSeconds);
    std::tm tm{};
    tm.tm_year = base.year - 1900;
    tm.tm_mon = base.month - 1;
    tm.tm_mday = base.day;
    tm.tm_hour = base.hour;
    tm.tm_min = base.minute;
    tm.tm_sec = base.second;
    tm.tm_isdst = -1;
    const std::int64_t utcBase = static_cast<std::int64_t>(std::mktime(&tm));
    // The elapsed time is added after the zone conversion, so the count runs on evenly even across
    // a daylight saving change.
    return utcBase + (c.unscaled - c.wallBaseUnscaled) / 1'000'000;
}

std::optional<LocalDateTime> Time::parseDateTime(const char* text) {
    LocalDateTime t;
    char tail = 0;
    // The final %c matches only if something follows the seconds: a trailing "Z" makes the count
    // 7, and a text that ends early gives fewer than 6.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &tail) != 6)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 ||
        t.minute < 0 || t.second < 0)
        return std::nullopt;
    // A day past the month's end would roll over; refuse it instead.
    using namespace std::chrono;
    // 2023-02-29 is refused here, while 2024-02-29 passes.
    if (!(year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}).ok())
        return std::nullopt;
    return t;
}

} // namespace engine
