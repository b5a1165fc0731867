/*
 * Checks when posted calls run: a call goes in with a delay in seconds, runs inside a later frame
 * of the loop and leaves a name@frame entry in the log, which take() hands over and empties. The
 * loop makes 60 frames per simulated second, so a due time translates to a frame number. Pending
 * calls and the main thread queue outlive a single test, so the fixture clears them around every
 * one.
 */
#include "platform/DelayedCalls.h"

#include "Probe.h"
#include "engine/MainThreadQueue.h"

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Log;
using platform::DelayedCalls;

class DelayedCallsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MainThreadQueue::instance().clear();
        DelayedCalls::clear();
        load("S", [](Scene&) { GameObject::create("Thing"); });
    }
    void TearDown() override {
        DelayedCalls::clear();
        EngineTest::TearDown();
    }
    // Posts a call that notes its name and the frame it ran in.
    void note(const std::string& name, double seconds) {
        // The name is captured by value because the call runs after note() has returned. The
        // captured fixture must still exist then, which is why TearDown drops whatever is pending.
        DelayedCalls::post(seconds, [this, name] { log.push_back(name + "@" + std::to_string(Time::frameCount())); });
    }
};

TEST_F(DelayedCallsTest, ACallRunsInTheFirstFrameThatReachesItsDueTime) {
    note("a", 0.3);
    EXPECT_EQ(take(), Log{}); // never inside the call that posted
    loop->runFrames(17);
    EXPECT_EQ(take(), Log{});
    loop->frame(); // frame 18 ends at 0.3 s
    EXPECT_EQ(take(), Log{"a@18"});
    EXPECT_EQ(DelayedCalls::pending(), 0u);
}

TEST_F(DelayedCallsTest, CallsRunByDueTimeThenInPostingOrder) {
    note("late", 0.5);
    note("early", 0.2);
    note("late-too", 0.5);
    // A delay of 0 still waits for the next frame, hence now@1. The others fall on 0.2 * 60 = 12
    // and 0.5 * 60 = 30.
    note("now", 0);
    loop->runFor(1.0);
    EXPECT_EQ(take(), (Log{"now@1", "early@12", "late@30", "late-too@30"}));
}

TEST_F(DelayedCallsTest, ACallPostedByARunningCallWaitsForALaterFrame) {
    DelayedCalls::post(0, [this] {
        log.push_back("outer@" + std::to_string(Time::frameCount()));
        note("inner", 0);
    });
    loop->runFrames(3);
    EXPECT_EQ(take(), (Log{"outer@1", "inner@2"}));
}

TEST_F(DelayedCallsTest, CallsSurviveASceneChangeAndAPausedGame) {
    note("a", 0.1);
    SceneManager::registerScene("Other", [](Scene&) {});
    SceneManager::loadScene("Other");
    // With the time scale at 0 the call still comes at 0.1 s, frame 6, so due times follow
    // unscaled time.
    Time::setTimeScale(0);
    loop->runFor(0.2);
    EXPECT_EQ(SceneManager::activeScene().name(), "Other");
    EXPECT_EQ(take(), Log{"a@6"});
}

TEST_F(DelayedCallsTest, AClearedMainThreadQueueDoesNotStrandLaterCalls) {
    note("dropped-pump", 0.1);
    // This removes the queued pump but not the call itself. Posting "b" queues a pump again, and
    // the older call keeps its first due time, 0.1 s or frame 6.
    MainThreadQueue::instance().clear();
    loop->runFrames(3);
    note("b", 0);
    loop->runFor(0.2);
    EXPECT_EQ(take(), (Log{"b@4", "dropped-pump@6"}));
}

TEST_F(DelayedCallsTest, ACallThatThrowsIsLoggedAndCostsNoOtherCall) {
    enginetest::LogCapture logs;
    note("before", 0.1);
    DelayedCalls::post(0.1, [] { throw std::runtime_error("answer went wrong"); });
    note("after", 0.1);
    note("later", 0.3); // carried by the pump the failing frame queues again
    loop->runFor(0.1); // an escaping exception would leave the frame here
    EXPECT_EQ(take(), (Log{"before@6", "after@6"}));
    loop->runFor(0.2);
    EXPECT_EQ(take(), (Log{"later@18"}));
    EXPECT_EQ(logs.exceptions, (Log{"delayed call: answer went wrong"}));
}

TEST_F(DelayedCallsTest, ClearDropsPendingCalls) {
    note("a", 0.1);
    note("b", 0);
    DelayedCalls::clear();
    loop->runFor(0.3);
    EXPECT_EQ(take(), Log{});
    note("c", 0);
    loop->frame();
    // The frame number is read after the fact, since the frames run before "c" was posted count
    // too.
    EXPECT_EQ(take(), Log{"c@" + std::to_string(Time::frameCount())});
}

} // namespace
