/*
 * Runs the countdown clock and its on-screen display on a virtual frame loop and checks their
 * public fields after a known number of frames. startTime() loads timeSeconds into the clock but
 * leaves it paused for 0.1 s, so cases that count exact ticks first run kStartFrames. The first
 * tick after a load borrows a whole second, which is why seconds reads one less than the time
 * begun and ends at -1. The second fixture hangs a TimerDisplay on the same kind of Timer and
 * checks the text, width and colour it derives from that clock. The decimal sign comes from the
 * stored game language.
 */
#include "screens/Timer.h"

#include "GameFixture.h"
#include "screens/TimerDisplay.h"

namespace {

using engine::GameObject;
using engine::ui::Text;
using screens::Timer;
using screens::TimerDisplay;

// Frames of the virtual clock are 1/60 s; the clock runs 0.1 s after startTime().
constexpr int kStartFrames = 6;

// Holds one Timer and the label it writes at the run-out, with no TimerDisplay, so whatever
// appears in the label was written by the Timer itself.
class TimerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The objects are built inside the scene's builder and belong to that scene; the fixture
        // only borrows the pointers.
        load("NumbersGameScene", [this](engine::Scene&) {
            GameObject* o = GameObject::create("Timer");
            timer = o->addComponent<Timer>();
            label = GameObject::create("TextTime")->addComponent<Text>();
            timer->textTime = label;
        });
    }
    // The share left, computed from the fields as a reader of the definition would.
    [[nodiscard]] float expectedAmount() const {
        // Hundredths are cut to whole numbers before the division. Just after the first tick, 199
        // and 98.33 give h = 98, so the share is 199.98 / 200 = 0.9999.
        const double h = static_cast<int>(std::fabs(timer->miliseconds));
        return static_cast<float>((timer->seconds + h / 100.0) / timer->timeSeconds);
    }
    Timer* timer = nullptr;
    Text* label = nullptr;
};

// Until startTime() or resetTime() loads the clock, both fields stay 0 although timeSeconds
// already holds 200. Thirty frames are half a second, well past the 0.1 s start delay, so a clock
// that started by itself would show here.
TEST_F(TimerTest, CreatedPausedAndStill) {
    EXPECT_TRUE(timer->isPauseTime);
    EXPECT_FALSE(timer->isTimeFinish);
    EXPECT_EQ(timer->timeSeconds, 200);
    loop->runFrames(30);
    EXPECT_EQ(timer->seconds, 0);
    EXPECT_EQ(timer->miliseconds, 0);
}

TEST_F(TimerTest, StartsRunningATenthOfASecondLater) {
    timer->startTime();
    EXPECT_EQ(timer->seconds, 200);
    EXPECT_EQ(timer->miliseconds, 0);
    EXPECT_TRUE(timer->isPauseTime);
    EXPECT_EQ(timer->getMilisToFinish(), 0);
    loop->runFrames(kStartFrames);
    EXPECT_FALSE(timer->isPauseTime);
    EXPECT_EQ(timer->seconds, 200) << "the pause ends after this frame's tick";
    // The first running tick finds miliseconds at 0, takes one from seconds and reloads
    // miliseconds to 100, then subtracts a frame's 100 / 60. That leaves 199 and about 98.33.
    loop->frame();
    EXPECT_EQ(timer->seconds, 199);
    EXPECT_NEAR(timer->miliseconds, 100 - 100.0 / 60, 1e-3);
    // The value is 1000 for each second begun plus the whole hundredths in miliseconds: (200 -
    // 199) * 1000 + 98 = 1098.
    EXPECT_EQ(timer->getMilisToFinish(), 1098);
    EXPECT_EQ(timer->getSecondsToFinish(), 1);
}

// Five frames are about 0.083 s, so the clock still holds its loaded 200 and 0. Stopping here has
// to read 0, since any tick would already have begun a second and brought the value to 1000 or
// more.
TEST_F(TimerTest, SolvedWithinTheFirstTenthReadsZero) {
    timer->startTime();
    loop->runFrames(kStartFrames - 1);
    timer->isPauseTime = true;
    EXPECT_EQ(timer->getMilisToFinish(), 0);
}

TEST_F(TimerTest, ElapsedValueIsAboutAThousandPerSecond) {
    timer->startTime();
    loop->runFrames(kStartFrames);
    loop->runFor(0.5); // sample mid-second, away from the reloads
    int previous = 0;
    for (int second = 1; second <= 5; ++second) {
        loop->runFor(1.0);
        const int value = timer->getMilisToFinish();
        EXPECT_EQ(timer->getSecondsToFinish(), second + 1) << "a second begins with its first tick";
        // After the extra half second, the first pass samples at 1.5 s of play: two seconds begun,
        // so the value lies in 2000 to 2099. The window is 100 wide because miliseconds counts
        // hundredths.
        EXPECT_GE(value, (second + 1) * 1000) << second;
        EXPECT_LT(value, (second + 1) * 1000 + 100) << second;
        EXPECT_GT(value, previous);
        previous = value;
    }
}

TEST_F(TimerTest, PauseStopsTheClockAndGameTimeDrivesIt) {
    timer->startTime();
    loop->runFrames(kStartFrames + 30);
    timer->pause();
    const float seconds = timer->seconds, milis = timer->miliseconds;
    loop->runFor(3);
    EXPECT_EQ(timer->seconds, seconds);
    EXPECT_EQ(timer->miliseconds, milis);

    // The pause flag is lifted by hand, so from here on only the time scale of 0 holds the clock
    // still. The tick still runs but subtracts nothing, hence the float comparison for
    // miliseconds.
    timer->isPauseTime = false;
    engine::Time::setTimeScale(0);
    loop->runFor(3);
    EXPECT_EQ(timer->seconds, seconds);
    EXPECT_FLOAT_EQ(timer->miliseconds, milis);
}

TEST_F(TimerTest, ResetReloadsWithoutTouchingThePause) {
    timer->startTime();
    loop->runFor(5);
    timer->resetTime();
    EXPECT_EQ(timer->seconds, 200);
    EXPECT_EQ(timer->miliseconds, 0);
    EXPECT_FALSE(timer->isPauseTime);
    // A reload leaves miliseconds at 0, so the very next tick borrows a second, just as after
    // startTime(), but without the 0.1 s delay.
    loop->frame();
    EXPECT_EQ(timer->seconds, 199);

    timer->pause();
    timer->resetTime();
    loop->runFor(1);
    EXPECT_TRUE(timer->isPauseTime);
    EXPECT_EQ(timer->seconds, 200);
}

TEST_F(TimerTest, RunOutWritesTheLabelOnceAndStaysAtMinusOne) {
    timer->startTime();
    // Of these 200.05 s the first 0.1 s is paused, so 199.95 s are played: seconds is already 0,
    // yet its last second is still running. The flag and the label must wait for the borrow that
    // takes seconds to -1.
    loop->runFor(200.05);
    EXPECT_EQ(timer->seconds, 0);
    EXPECT_FALSE(timer->isTimeFinish);
    EXPECT_EQ(label->text, "");
    loop->runFor(1.0);
    EXPECT_EQ(timer->seconds, -1);
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_EQ(label->text, "0.0\"") << "English, the default language";

    label->setText("moved on");
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.37 s land on different parts of a second. With seconds held at -1, the value
        // is (200 + 1) * 1000 plus at most 100 hundredths.
        loop->runFor(0.37);
        EXPECT_EQ(timer->seconds, -1);
        EXPECT_GE(timer->getMilisToFinish(), 201000);
        EXPECT_LE(timer->getMilisToFinish(), 201100);
    }
    EXPECT_EQ(label->text, "moved on") << "written once";
}

TEST_F(TimerTest, RunOutTextTakesTheDecimalSignOfTheGamesLanguage) {
    struct Case {
        const char* language;
        const char* text;
    };
    // The game's language, not the device's: a German device playing in English reads 0.0".
    engine::AppInfo::setSystemLanguage("de");
    for (const Case c :
         {Case{"en", "0.0\""}, Case{"de", "0,0\""}, Case{"ru", "0,0\""}, Case{"hu", "0,0\""}, Case{"es", "0,0\""}}) {
        SCOPED_TRACE(c.language);
        engine::Prefs::setString("IDIOMA", c.language);
        label->setText("");
        timer->timeSeconds = 1;
        // Each pass needs the label written again, so startTime() also has to re-arm the write
        // that happens once per run. The 2.2 s below cover the 0.1 s delay and the single second
        // of play.
        timer->startTime();
        loop->runFor(2.2);
        ASSERT_TRUE(timer->isTimeFinish);
        EXPECT_EQ(label->text, c.text);
    }
    engine::AppInfo::setSystemLanguage("");
}

// The real time the puzzle took, for the results screen: the elapsed-time value stops at
// the run-out, the player's time does not.
TEST_F(TimerTest, PlayedSecondsCountTheRunningTimeOnlyAndGoOnPastTheRunOut) {
    timer->timeSeconds = 2;
    timer->startTime();
    EXPECT_EQ(timer->getPlayedSeconds(), 0);
    loop->runFrames(kStartFrames);
    EXPECT_EQ(timer->getPlayedSeconds(), 0) << "still paused for the first tenth";
    loop->runFor(1.5);
    // Played time moves in whole frames, so it may be off by one frame per stretch; the sum of two
    // stretches further down allows two.
    EXPECT_NEAR(timer->getPlayedSeconds(), 1.5, 1.0 / 60 + 1e-9);
    timer->pause();
    loop->runFor(3);
    EXPECT_NEAR(timer->getPlayedSeconds(), 1.5, 1.0 / 60 + 1e-9) << "a paused clock adds nothing";
    timer->isPauseTime = false;
    // The run-out comes half a second into this stretch, as 1.5 of the 2 s are used. Played time
    // goes on to 6.5, while the elapsed value stays at (2 + 1) * 1000 plus at most 100.
    loop->runFor(5);
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_NEAR(timer->getPlayedSeconds(), 6.5, 2.0 / 60 + 1e-9);
    EXPECT_LE(timer->getMilisToFinish(), 3100);
    timer->startTime();
    EXPECT_EQ(timer->getPlayedSeconds(), 0) << "a new puzzle starts from 0";
}

TEST_F(TimerTest, MoreTime) {
    timer->startTime();
    loop->runFor(10.05);
    const float before = timer->seconds;
    // 9.95 s of play leave seconds at 190, so this makes 220: added time is not capped at
    // timeSeconds.
    timer->upTime(30);
    EXPECT_EQ(timer->seconds, before + 30);

    timer->resetTime();
    timer->timeSeconds = 2;
    timer->resetTime();
    // The clock was never paused, so it starts on the reloaded 2 s at once, and 3.5 s take it well
    // past the run-out.
    loop->runFor(3.5);
    ASSERT_TRUE(timer->isTimeFinish);
    // Added to the resting value of -1, 30 gives 29, and the clock moves again. isTimeFinish stays
    // set, and the label is not written at the second run-out.
    timer->upTime(30);
    EXPECT_EQ(timer->seconds, 29);
    label->setText("after");
    loop->runFor(2.0);
    EXPECT_EQ(timer->seconds, 27) << "counts down again";
    EXPECT_TRUE(timer->isTimeFinish);
    loop->runFor(30);
    EXPECT_EQ(timer->seconds, -1);
    EXPECT_EQ(label->text, "after") << "not written a second time";
}

TEST_F(TimerTest, RunOutWithoutALabelOnlySetsTheFlag) {
    // Only the timer's reference is dropped. The label object stays in the scene, so its text can
    // still be checked below.
    timer->textTime.reset();
    timer->timeSeconds = 1;
    timer->startTime();
    loop->runFor(2.5);
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_EQ(label->text, "");
}

TEST_F(TimerTest, AmountIsTheShareLeft) {
    timer->startTime();
    EXPECT_FLOAT_EQ(timer->getAmount(), 1.0f);
    loop->runFrames(kStartFrames);
    for (double at : {0.5, 49.5, 50.0, 99.99}) {
        // Time::time() includes the 0.1 s start delay, so time() - 0.1 is the time played. With
        // 0.5 s played, reaching 49.5 takes a run of 49.0.
        loop->runFor(at - (engine::Time::time() - 0.1));
        EXPECT_NEAR(timer->getAmount(), expectedAmount(), 1e-6) << at;
        // The tolerance of 0.006 is 1.2 s of the 200, room for the whole-second jump around a
        // reload.
        EXPECT_NEAR(timer->getAmount(), 1 - engine::Time::time() / 200, 0.006) << at;
    }
    loop->runFor(120);
    EXPECT_LE(timer->getAmount(), 0.0f);
    // At rest, seconds is -1 and the hundredths add back up to one, so the share lies between -1 /
    // 200 = -0.005 and 0.
    EXPECT_GE(timer->getAmount(), -0.005f);
}

class TimerDisplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        load("NumbersGameScene", [this](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            timer = GameObject::create("Timer", canvas)->addComponent<Timer>();
            timer->timeSeconds = 20;
            GameObject* bar = GameObject::create("TimeBar", canvas);
            // With the pivot on the left edge, a change of width moves only the right end of the
            // bar.
            bar->rect.pivot = {0, 0.5f};
            bar->rect.size = {800, 40};
            auto* made = bar->addComponent<TimerDisplay>();
            made->timer = timer;
            made->label = GameObject::create("TextTime", canvas)->addComponent<Text>();
            made->bar = bar->addComponent<engine::ui::Image>();
            made->bar->color = kBarColour;
            timer->textTime = made->label;
            display = made;
        });
    }
    static inline const engine::Color kBarColour = engine::Color::rgba8(230, 240, 255);
    [[nodiscard]] std::string shown() const { return display->label->text; }
    [[nodiscard]] float barWidth() const { return display->bar->gameObject()->rect.size.x; }
    Timer* timer = nullptr;
    TimerDisplay* display = nullptr;
};

TEST_F(TimerDisplayTest, TimeTexts) {
    struct Case {
        float seconds;
        float milis;
        const char* text;
    };
    // Tenths are cut, not rounded, and kept within 0 to 9: 98.3 gives 9, and a full 100 also gives
    // 9 rather than 10. Negative hundredths or seconds read as zero.
    const Case cases[] = {{200, 0, "200,0\""}, {199, 98.3f, "199,9\""}, {199, 100, "199,9\""}, {12, 31, "12,3\""},
                          {0, 4, "0,0\""},     {0, -1.2f, "0,0\""},     {-1, 50, "0,0\""}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimerDisplay::timeText(c.seconds, c.milis, ","), c.text) << c.seconds << " " << c.milis;
        std::string dotted = c.text;
        dotted[dotted.find(',')] = '.';
        EXPECT_EQ(TimerDisplay::timeText(c.seconds, c.milis, "."), dotted) << c.seconds << " " << c.milis;
    }
}

TEST_F(TimerDisplayTest, TheClockReadsInTheDecimalSignOfTheGamesLanguage) {
    struct Case {
        const char* language;
        const char* start;
    };
    engine::AppInfo::setSystemLanguage("de"); // the device's language plays no part
    for (const Case c : {Case{"en", "20.0\""}, Case{"de", "20,0\""}, Case{"hu", "20,0\""}, Case{"ru", "20,0\""}}) {
        SCOPED_TRACE(c.language);
        engine::Prefs::setString("IDIOMA", c.language);
        // Loading the scene again runs the builder from SetUp(), which points timer and display at
        // the new objects. Each language is thus set before its display exists; a change under a
        // running display is not covered here.
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("NumbersGameScene"));
        timer->startTime();
        loop->frame();
        EXPECT_EQ(shown(), c.start);
    }
    engine::AppInfo::setSystemLanguage("");
}

TEST_F(TimerDisplayTest, LabelAndBarFollowTheClock) {
    EXPECT_EQ(display->fullWidth(), 800);
    timer->startTime();
    loop->frame();
    EXPECT_EQ(shown(), "20.0\"");
    EXPECT_EQ(barWidth(), 800);
    loop->runFor(10.6);
    EXPECT_EQ(shown().substr(0, 2), "9.") << "9 s and some tenths left";
    EXPECT_NEAR(barWidth(), 800 * timer->getAmount(), 1e-3);
    // At 800 units for 20 s, one second is 40 units, so the tolerance of 8 is a fifth of a second.
    EXPECT_NEAR(barWidth(), 800 * (20 - 10.5) / 20, 8);
    loop->runFor(11);
    EXPECT_TRUE(timer->isTimeFinish);
    EXPECT_EQ(shown(), "0.0\"");
    // The timer's share is below zero for part of the time after the run-out, so the width has to
    // be clamped at 0.
    EXPECT_EQ(barWidth(), 0) << "the bar never grows backwards past empty";
}

TEST_F(TimerDisplayTest, TheBarTurnsAmberThenRedInItsLastThirtySeconds) {
    const engine::Color amber = TimerDisplay::kAmber, red = TimerDisplay::kRed;
    ASSERT_NE(amber, kBarColour);
    ASSERT_NE(red, amber);
    struct Case {
        float secondsLeft;
        engine::Color colour;
    };
    // Both limits belong to the more urgent colour: exactly 30 is amber and exactly 10 is red.
    const Case edges[] = {{200, kBarColour}, {30.01f, kBarColour}, {30, amber}, {10.01f, amber},
                          {10, red},         {0.5f, red},          {0, red},    {-1, red}};
    for (const Case& c : edges)
        EXPECT_EQ(TimerDisplay::barColor(c.secondsLeft, kBarColour), c.colour) << c.secondsLeft;

    // On a running clock of 40 s, at times of play well clear of the frame edges.
    timer->timeSeconds = 40;
    timer->startTime();
    const Case played[] = {{38, kBarColour}, {31, kBarColour}, {29, amber}, {11, amber}, {9, red}, {1, red}, {-1, red}};
    for (const Case& c : played) {
        // Each step is measured from what the clock has left now, so errors do not add up. The
        // first one runs 2 s, loses 0.1 s to the start delay and ends at about 38.1 s left.
        loop->runFor(timer->getAmount() * 40 - c.secondsLeft);
        SCOPED_TRACE(c.secondsLeft);
        EXPECT_EQ(display->bar->color, c.colour);
    }
    EXPECT_TRUE(timer->isTimeFinish);
}

} // namespace
