/*
 * Checks the engine's clock: frames and fixed steps, time scale, the settable wall clock with its
 * time zones, and date parsing. The fixture puts one FixedCounter into a scene; tests that run
 * frames on the loop compare its step count and recorded times with Time, while others drive Time
 * directly through reset() and beginFrame(). Time is static, so a value set by one test stays
 * until it is cleared or reset.
 */
#include "Probe.h"

#include "engine/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

using namespace engine;
using namespace enginetest;

namespace {

class FixedCounter : public Component {
public:
    int steps = 0;
    std::vector<double> times;
    void fixedUpdate() override {
        ++steps;
        times.push_back(Time::time());
        // Inside a fixed step deltaTime() is the step's length, not the frame's.
        EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.02);
    }
};

class TimeTest : public EngineTest {
protected:
    FixedCounter* counter = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // The pointer is set when the scene's build callback runs, so it is valid only while that
        // scene's object lives.
        load("S", [this](Scene&) { counter = GameObject::create("C")->addComponent<FixedCounter>(); });
    }
};

TEST_F(TimeTest, VirtualClockRunsExactSixtiethsWithoutDrift) {
    // 6000 frames at 60 a second are 100 s, and 100 / 0.02 gives 5000 steps. A frame rounded to
    // 16,667 microseconds would end at 100,002,000, so the exact comparison catches drift.
    loop->runFrames(6000);
    EXPECT_EQ(Time::unscaledTimeMicros(), 100'000'000);
    EXPECT_EQ(Time::timeMicros(), 100'000'000);
    EXPECT_EQ(counter->steps, 5000);
    EXPECT_EQ(Time::frameCount(), 6000);
}

TEST_F(TimeTest, FixedStepsFollowTheTimeScale) {
    struct Case {
        const char* why;
        double scale;
        int steps;
    };
    const Case cases[] = {
        {"normal speed: 50 steps a second", 1.0, 50},
        {"half speed", 0.5, 25},
        {"paused: no fixed steps", 0.0, 0},
        {"double speed", 2.0, 100},
    };
    // The cases share one running clock, so the step count is reset and time is measured as a
    // difference. Time left over from one case can carry into the next, which is why the count may
    // be off by one. At half speed 60 frames make 0.5 s of game time, or 25 steps.
    for (const Case& c : cases) {
        counter->steps = 0;
        Time::setTimeScale(c.scale);
        const double before = Time::time();
        loop->runFrames(60);
        EXPECT_NEAR(counter->steps, c.steps, 1) << c.why;
        EXPECT_NEAR(Time::time() - before, c.scale, 1e-5) << c.why;
    }
}

TEST_F(TimeTest, FixedStepSeesItsOwnTimeAndFrameDeltaIsTheFrames) {
    // Three frames reach 0.05 s, which holds the steps at 0.02 and 0.04 but not the one at 0.06.
    loop->runFrames(3);
    ASSERT_EQ(counter->times.size(), 2u);
    EXPECT_DOUBLE_EQ(counter->times[0], 0.02);
    EXPECT_DOUBLE_EQ(counter->times[1], 0.04);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-6);
    EXPECT_DOUBLE_EQ(Time::time(), 0.05);
}

// A job that takes real time ends, as a virtual clock sees it, before the first fixed step
// after it began: the same step every run, however slow the thread.
TEST_F(TimeTest, VirtualClockSeesBackgroundWorkEndBeforeTheNextFixedStep) {
    struct Case {
        const char* why;
        int sleepMillis;
        bool endExplicitly;
    };
    const Case cases[] = {
        {"a slow job, ended by its ticket", 60, true},
        {"a quick job", 0, true},
        {"a job whose ticket ends as the thread drops it", 40, false},
    };
    for (const Case& c : cases) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The ticket is taken in the capture, on this thread, so the work counts as running before
        // the first frame below. With no explicit end, the ticket ends when the finished thread
        // destroys the lambda.
        std::thread([done, ms = c.sleepMillis, explicitEnd = c.endExplicitly,
                     ticket = BackgroundWork::begin()]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            // The result is stored before the ticket ends; the release pairs with the acquire
            // below, so a loop that saw the work end also sees the result.
            done->store(true, std::memory_order_release);
            if (explicitEnd)
                ticket.end();
        }).detach();
        const int stepsBefore = counter->steps;
        while (counter->steps == stepsBefore)
            loop->frame();
        EXPECT_TRUE(done->load(std::memory_order_acquire)) << c.why;
        EXPECT_EQ(BackgroundWork::running(), 0) << c.why;
    }
}

TEST_F(TimeTest, AStalledFrameCountsAsAtMostAThirdOfASecond) {
    Time::reset();
    // A frame 5 s after the reset adds only the cap to the clock.
    Time::beginFrame(5'000'000);
    EXPECT_EQ(Time::unscaledTimeMicros(), Time::kMaxDeltaMicros);
}

TEST_F(TimeTest, SetWallClockRunsOnWithTheGameClock) {
    Time::setNow({2026, 12, 31, 23, 59, 59});
    EXPECT_EQ(Time::now(), (LocalDateTime{2026, 12, 31, 23, 59, 59}));
    // 60 frames are one second, enough to carry 23:59:59 over into the new year.
    loop->runFrames(60);
    EXPECT_EQ(Time::now(), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
    Time::clearNow();
    EXPECT_GE(Time::now().year, 2024);
}

// Poses the process in a time zone for one test; the zone strings are POSIX rules, so no
// time zone database is needed.
class ZoneScope {
public:
    // The old value is copied because setenv may invalidate the pointer from getenv. An empty
    // optional means TZ was not set, which the destructor restores by unsetting it. tzset() makes
    // the C library take up the change.
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // A copy would restore the zone a second time, perhaps over a newer one.
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(TimeUnix, SetWallClockReadsAsUtcSecondsThroughTheZone) {
    struct Case {
        const char* why;
        const char* tz;
        LocalDateTime local;
        std::int64_t micros; // unscaled time run after setting the clock
        std::int64_t unix;
    };
    // POSIX offsets count westward, so CET-1 is one hour ahead of UTC and <-03>3 three hours
    // behind: 21:30 there is 00:30 UTC on the next day.
    const Case cases[] = {
        {"a day after the epoch, the fraction cut off", "UTC0", {1970, 1, 2, 0, 0, 0}, 999'000, 86400},
        {"noon in UTC", "UTC0", {2026, 12, 23, 12, 0, 0}, 0, 1798027200},
        {"CET in winter, an hour ahead", "CET-1CEST,M3.5.0,M10.5.0/3", {2026, 1, 15, 12, 0, 0}, 0, 1768474800},
        {"CET in summer, two hours ahead", "CET-1CEST,M3.5.0,M10.5.0/3", {2026, 7, 15, 12, 0, 0}, 0, 1784109600},
        {"three hours behind: the UTC date is the next day", "<-03>3", {2026, 12, 23, 21, 30, 0}, 0, 1798072200},
        {"runs on with the unscaled clock", "UTC0", {2026, 12, 23, 12, 0, 0}, 90'500'000, 1798027200 + 90},
    };
    for (const Case& c : cases) {
        const ZoneScope zone(c.tz);
        Time::reset();
        Time::setNow(c.local);
        // beginFrame() caps each frame, so 90.5 s has to be fed in pieces no longer than the cap.
        // The last piece is whatever remains, and the half second is cut off in the result.
        for (std::int64_t left = c.micros; left > 0; left -= Time::kMaxDeltaMicros)
            Time::beginFrame(std::min(left, Time::kMaxDeltaMicros));
        EXPECT_EQ(Time::unixSeconds(), c.unix) << c.why;
    }
    // Drops the set wall clock so that later tests do not inherit it.
    Time::reset();
}

TEST(TimeUnix, UnsetWallClockReadsTheSystemClock) {
    Time::reset();
    // Bounded by the same clock: std::time reads the kernel's coarse clock, which can still
    // show the last second a few milliseconds after the fine one has turned.
    const auto systemSeconds = [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    };
    // Reading the system clock on both sides keeps the check valid when the second turns in
    // between.
    const std::int64_t before = systemSeconds();
    const std::int64_t read = Time::unixSeconds();
    const std::int64_t after = systemSeconds();
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
}

TEST(TimeParse, DateTimeTexts) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The refused texts each break one rule: 29 February outside a leap year, month 13, hour 24, a
    // blank in place of the T, a trailing Z, and nothing at all.
    const Case cases[] = {
        {"2026-03-01T08:30:00", true},   {"2024-02-29T23:59:59", true},
        {"2023-02-29T10:00:00", false},  {"2026-13-01T00:00:00", false},
        {"2026-01-01T24:00:00", false},  {"2026-01-01 00:00:00", false},
        {"2026-01-01T00:00:00Z", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::parseDateTime(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*Time::parseDateTime("2024-02-29T23:59:58"), (LocalDateTime{2024, 2, 29, 23, 59, 58}));
}

} // namespace
