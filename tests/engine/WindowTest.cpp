// The desktop window as the engine sees it: game time held while the window is out of
// sight, and where the window opens again.
#include "Probe.h"
#include "TempDir.h"
#include "engine/Prefs.h"
#include "engine/Screen.h"
#include "engine/WindowFocus.h"
#include "engine/WindowPlacement.h"

#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Measures both clocks from inside a scene: fixed steps and a one-second scaled wait follow game
// time, the other wait follows real time. Both waits begin in start(), so they share an origin.
class Clocks : public Component {
public:
    int fixedSteps = 0;
    bool scaledWaitOver = false;
    bool realWaitOver = false;
    void fixedUpdate() override { ++fixedSteps; }
    void start() override {
        startSequence(scaled());
        startSequence(real());
    }

private:
    Sequence scaled() {
        co_await waitSeconds(1.0);
        scaledWaitOver = true;
    }
    Sequence real() {
        co_await waitRealSeconds(1.0);
        realWaitOver = true;
    }
};

class WindowFocusTest : public EngineTest {
protected:
    Clocks* clocks = nullptr;
    // The base set-up comes first because load() builds on it. The pointer only observes the
    // component, which belongs to the loaded scene.
    void SetUp() override {
        EngineTest::SetUp();
        load("S", [this](Scene&) { clocks = GameObject::create("C")->addComponent<Clocks>(); });
    }
};

TEST_F(WindowFocusTest, GameTimeStandsStillWhileAwayAndGoesOnFromWhereItWas) {
    loop->runFor(0.5);
    const double scaledBefore = Time::time();
    const int stepsBefore = clocks->fixedSteps;
    WindowFocus::report(WindowFocus::Change::FocusLost);
    // By now 2.5 s of real time have passed but only 0.5 s of game time, so just the real wait of
    // one second can be over.
    loop->runFor(2.0);
    EXPECT_DOUBLE_EQ(Time::time(), scaledBefore) << "the scaled clock is held";
    EXPECT_EQ(clocks->fixedSteps, stepsBefore) << "no fixed step runs";
    EXPECT_FALSE(clocks->scaledWaitOver) << "a scaled wait does not end";
    EXPECT_TRUE(clocks->realWaitOver) << "an unscaled wait does";
    EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0) << "the game's time scale is left alone";
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.0);

    WindowFocus::report(WindowFocus::Change::FocusGained);
    loop->runFor(0.4);
    EXPECT_FALSE(clocks->scaledWaitOver) << "0.9 s of game time have passed";
    // Game time goes from 0.5 + 0.4 = 0.9 s to 1.1 s, past the scaled wait's end; the two seconds
    // away add nothing.
    loop->runFor(0.2);
    EXPECT_TRUE(clocks->scaledWaitOver);
    EXPECT_NEAR(Time::time(), scaledBefore + 0.6, 0.02);
}

TEST(WindowFocus, AwayWhileUnfocusedOrMinimised) {
    using C = WindowFocus::Change;
    struct Case {
        const char* why;
        std::vector<C> changes;
        bool away;
    };
    // Focus and minimising are separate states, and either one alone means away: regaining focus
    // does not undo Minimised, and Restored does not bring focus back. Each is a flag, not a
    // count, so two losses are undone by one gain.
    const Case cases[] = {
        {"a window starts in sight", {}, false},
        {"focus lost", {C::FocusLost}, true},
        {"focus back", {C::FocusLost, C::FocusGained}, false},
        {"minimised", {C::Minimised}, true},
        {"focus while still minimised", {C::Minimised, C::FocusLost, C::FocusGained}, true},
        {"restored but unfocused", {C::FocusLost, C::Minimised, C::Restored}, true},
        {"restored and focused", {C::FocusLost, C::Minimised, C::Restored, C::FocusGained}, false},
        {"a second loss changes nothing", {C::FocusLost, C::FocusLost, C::FocusGained}, false},
    };
    for (const Case& c : cases) {
        // The state is shared by the whole process, so each row starts from a reset, and the one
        // after the loop keeps the clock from staying held for later tests.
        WindowFocus::reset();
        for (C change : c.changes)
            WindowFocus::report(change);
        EXPECT_EQ(WindowFocus::away(), c.away) << c.why;
        EXPECT_EQ(Time::held(), c.away) << c.why;
    }
    WindowFocus::reset();
    EXPECT_FALSE(Time::held());
}

TEST(WindowPlacement, FitsTheDisplaysItOpensOn) {
    // Rectangles are x, y, width, height in one desktop space, so the second display starts where
    // the first ends, at x = 1920.
    const DesktopRect primary{0, 0, 1920, 1050};
    const DesktopRect right{1920, 0, 1280, 1000};
    struct Case {
        const char* why;
        DesktopRect stored;
        std::vector<DesktopRect> displays;
        DesktopRect opens;
    };
    // The display with the larger overlap wins: a window from 1800 to 2340 has 120 columns on the
    // primary and 420 on the second, so x moves to 1920. Centring gives (1920 - 540) / 2 = 690 and
    // (1050 - 960) / 2 = 45. Shrinking scales by 1050 / 2000, turning 1000 into 525, and pulling
    // up gives 1050 - 960 = 90.
    const Case cases[] = {
        {"inside the primary: as it was", {100, 50, 540, 960}, {primary, right}, {100, 50, 540, 960}},
        {"on the second display: stays there", {2000, 20, 540, 960}, {primary, right}, {2000, 20, 540, 960}},
        {"mostly on the second: moved inside it", {1800, 10, 540, 960}, {primary, right}, {1920, 10, 540, 960}},
        {"its display unplugged: centred on the primary", {2000, 20, 540, 960}, {primary}, {690, 45, 540, 960}},
        {"taller than its display: shrunk, same aspect", {0, 0, 1000, 2000}, {primary}, {0, 0, 525, 1050}},
        {"hanging off the bottom: pulled up", {100, 900, 540, 960}, {primary}, {100, 90, 540, 960}},
        {"above the top: pulled down", {100, -300, 540, 960}, {primary}, {100, 0, 540, 960}},
        {"no display known: as stored", {5000, 5000, 540, 960}, {}, {5000, 5000, 540, 960}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = WindowPlacement::fit({c.stored, true}, c.displays);
        EXPECT_EQ(p.rect, c.opens) << c.why;
        EXPECT_TRUE(p.fullScreen) << c.why << ": the full-screen state is kept";
    }
}

class WindowPlacementStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::open(dir / "prefs.sqlite"); }
    void TearDown() override { Prefs::close(); }
    // Outlives TearDown, so the database is closed before its directory goes away.
    TempDir dir;
};

TEST_F(WindowPlacementStoreTest, KeptAcrossStartsUnderItsOwnKeys) {
    EXPECT_FALSE(WindowPlacement::load()) << "nothing stored yet";
    // The negative x must come back unchanged: load() returns what was saved, and fitting to
    // displays is a separate step.
    const WindowPlacement placed{{-40, 25, 720, 1280}, true};
    placed.save();
    // Closing and reopening makes the values come from the file and not from an open session.
    Prefs::close();
    Prefs::open(dir / "prefs.sqlite");
    EXPECT_EQ(WindowPlacement::load(), placed);
    EXPECT_EQ(Prefs::getInt("windowWidth"), 720);
    EXPECT_EQ(Prefs::getInt("windowFullScreen"), 1);
}

TEST_F(WindowPlacementStoreTest, AStoredSizeThatCannotBeAWindowIsNone) {
    struct Case {
        const char* why;
        void (*store)();
    };
    const Case cases[] = {
        {"too narrow",
         [] {
             WindowPlacement{{0, 0, 10, 960}, false}.save();
         }},
        {"no height",
         [] {
             WindowPlacement{{0, 0, 540, 0}, false}.save();
         }},
        {"a width of another type",
         [] {
             WindowPlacement{{0, 0, 540, 960}, false}.save();
             // A valid placement is saved first, so the string is the only thing wrong: "540"
             // would be a usable width, but text is not accepted as a number.
             Prefs::setString("windowWidth", "540");
         }},
    };
    for (const Case& c : cases) {
        // Without this, keys from the previous row could decide the result of the next.
        Prefs::deleteAll();
        c.store();
        EXPECT_FALSE(WindowPlacement::load()) << c.why;
    }
}

} // namespace
