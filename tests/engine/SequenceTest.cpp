/*
 * Tests coroutine sequences: when waits resume, in what order, and what ends them early. Runner
 * holds small sequences that write "name@frame" lines to the fixture's log, and take() returns the
 * lines so far and empties it, so each check sees only what is new. startSequence() runs a body at
 * once up to its first wait; the loop's frames do the rest. A frame lasts 1/60 s, so a wait of 0.1
 * s begun before a frame ends six frames later.
 */
#include "Probe.h"
#include "RefusedPort.h"
#include "engine/WebRequest.h"

#include <chrono>
#include <thread>

using namespace engine;
using namespace enginetest;

namespace {

// Destroyed with the coroutine frame, so a test sees that a stopped sequence's locals go.
struct Guard {
    Log* log;
    std::string name;
    ~Guard() { log->push_back(name + ":locals"); }
};

class Runner : public Component {
public:
    Log* log = nullptr;

    // The name is taken by value so that it is copied into the coroutine frame; a reference to a
    // temporary would dangle after the first wait. The guard goes when the body ends, so its line
    // follows the note.
    Sequence waitThenNote(std::string name, double seconds) {
        Guard g{log, name};
        co_await waitSeconds(seconds);
        log->push_back(name + "@" + std::to_string(Time::frameCount()));
    }
    Sequence realWait(std::string name, double seconds) {
        co_await waitRealSeconds(seconds);
        log->push_back(name + "@" + std::to_string(Time::frameCount()));
    }
    // The first line is written before any wait, which shows in which frame the sequence was
    // started.
    Sequence frames(std::string name, int count) {
        log->push_back(name + "-begin@" + std::to_string(Time::frameCount()));
        for (int i = 0; i < count; ++i) {
            co_await nextFrame();
            log->push_back(name + "@" + std::to_string(Time::frameCount()));
        }
    }
    Sequence until(std::function<bool()> condition) {
        co_await waitUntil(std::move(condition));
        log->push_back("until@" + std::to_string(Time::frameCount()));
    }
    Sequence late(std::string name, double first, double second) {
        co_await waitSeconds(first);
        co_await waitSeconds(second);
        log->push_back(name + "@" + std::to_string(Time::frameCount()));
    }
    // The shared pointer in the coroutine frame keeps the request alive during the wait, and with
    // it the answer that is held by reference.
    Sequence fetch(std::shared_ptr<WebRequest> request) {
        Guard g{log, "fetch"};
        const WebRequest& answer = co_await request;
        log->push_back("answer " + std::to_string(static_cast<int>(answer.result())) + "@" +
                       std::to_string(Time::frameCount()));
    }
    // Waits first, so that the exception is thrown while the loop resumes the sequence and not
    // inside startSequence().
    Sequence throws() {
        co_await nextFrame();
        throw std::runtime_error("inside a sequence");
    }
    Sequence destroyOwnObject() {
        GameObject::destroy(gameObject());
        log->push_back("runs on to its next wait");
        co_await nextFrame();
        log->push_back("never");
    }
    Sequence thenDo(std::function<void()> action) {
        co_await nextFrame();
        action();
    }
};

class SequenceTest : public EngineTest {
protected:
    Runner* runner = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        load("S", [this](Scene&) {
            runner = GameObject::create("R")->addComponent<Runner>();
            runner->log = &log;
        });
    }
};

TEST_F(SequenceTest, ScaledWaitResumesInTheFirstFrameAtOrPastItsEnd) {
    runner->startSequence(runner->waitThenNote("half", 0.5));
    // After 29 frames 29/60 = 0.483 s have passed, just short of the wait.
    loop->runFrames(29);
    EXPECT_EQ(take(), Log{});
    loop->frame(); // frame 30 ends at exactly 0.5 s
    EXPECT_EQ(take(), (Log{"half@30", "half:locals"}));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    loop->frame();
    // Started after frame 1, so the first resume comes in frame 2 and not in the frame that has
    // just ended.
    runner->startSequence(runner->frames("f", 3));
    loop->runFrames(4);
    EXPECT_EQ(take(), (Log{"f-begin@1", "f@2", "f@3", "f@4"}));
}

TEST_F(SequenceTest, TimeScaleZeroPausesScaledWaitsButNotRealOnes) {
    runner->startSequence(runner->waitThenNote("scaled", 0.1));
    runner->startSequence(runner->realWait("real", 0.1));
    // At scale 0 the real wait still ends in frame 6, while the scaled one makes no progress in
    // frames 1 to 12. It needs six more frames at scale 1 and ends in frame 18.
    Time::setTimeScale(0);
    loop->runFrames(12);
    EXPECT_EQ(take(), (Log{"real@6"}));
    Time::setTimeScale(1);
    loop->runFrames(6);
    EXPECT_EQ(take(), (Log{"scaled@18", "scaled:locals"}));
}

TEST_F(SequenceTest, WaitsEndingInTheSameFrameResumeInTheOrderTheyBegan) {
    // "b" starts first, but its second wait (0.5 s from 0.5 s) begins after the waits of
    // "a" and "c"; all three end in frame 60.
    runner->startSequence(runner->late("b", 0.5, 0.5));
    runner->startSequence(runner->waitThenNote("a", 1.0));
    // This wait is due before that of "a", but frame 59 ends at 0.983 s, so both are first reached
    // in frame 60. "a" still comes first, because the order follows the start of the waits and not
    // their due times.
    runner->startSequence(runner->waitThenNote("c", 0.999999));
    loop->runFrames(60);
    EXPECT_EQ(take(), (Log{"a@60", "a:locals", "c@60", "c:locals", "b@60"}));
}

TEST_F(SequenceTest, WaitUntilIsCheckedEachFrameFromTheNextOne) {
    int checks = 0;
    bool ready = true;
    runner->startSequence(runner->until([&] {
        ++checks;
        return ready;
    }));
    // The condition is already true, yet it is not asked at the start; the first check comes in
    // frame 1.
    EXPECT_EQ(checks, 0);
    loop->frame();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(take(), (Log{"until@1"}));
    ready = false;
    runner->startSequence(runner->until([&] { return ready; }));
    // Frames 2 to 4 find the condition false, so the sequence resumes in frame 5.
    loop->runFrames(3);
    ready = true;
    loop->frame();
    EXPECT_EQ(take(), (Log{"until@5"}));
}

TEST_F(SequenceTest, SequenceEndsWhenItsOwnerIsDestroyed) {
    runner->startSequence(runner->waitThenNote("s", 0.1));
    GameObject::destroy(runner->gameObject());
    loop->frame();
    EXPECT_EQ(take(), (Log{"s:locals"}));
    EXPECT_EQ(SequenceScheduler::runningCount(), 0u);
    loop->runFrames(10);
    EXPECT_EQ(take(), Log{});
}

// The owner goes in the frame its sequence's wait ends, before the sequence phase (in an
// update) or during it (from a sequence that resumes first).
struct OwnerGoneCase {
    const char* why;
    // Chooses who calls end: a sequence of the killer, or the update of another object.
    bool fromSequence;
    void (*end)(Component* owner);
};
const OwnerGoneCase kOwnerGone[] = {
    {"its object destroyed in an update", false, [](Component* o) { GameObject::destroy(o->gameObject()); }},
    {"the component destroyed in an update", false, [](Component* o) { Component::destroy(o); }},
    {"a parent destroyed in an update", false, [](Component* o) { GameObject::destroy(o->gameObject()->parent()); }},
    {"its object destroyed by an earlier sequence", true, [](Component* o) { GameObject::destroy(o->gameObject()); }},
    {"the component destroyed by an earlier sequence", true, [](Component* o) { Component::destroy(o); }},
    {"its object deactivated by an earlier sequence", true, [](Component* o) { o->gameObject()->setActive(false); }},
};

TEST_F(SequenceTest, ASequenceNeverResumesOnceItsOwnerIsGoneInThatFrame) {
    for (const OwnerGoneCase& c : kOwnerGone) {
        Runner* victim = nullptr;
        Runner* killer = nullptr;
        Probe* updater = nullptr;
        load("Gone", [&](Scene&) {
            victim = GameObject::create("Victim", GameObject::create("Parent"))->addComponent<Runner>();
            victim->log = &log;
            killer = GameObject::create("Killer")->addComponent<Runner>();
            updater = GameObject::create("Updater")->addComponent<Probe>(&log, "u");
        });
        auto end = [&c, victim] { c.end(victim); };
        // The first line is written at the start, so it is the only one allowed. A victim resumed
        // after its owner's end would add a second line beginning with "v@".
        const std::string begun = "v-begin@" + std::to_string(Time::frameCount());
        // Started first, so it resumes first when both waits end in frame 1.
        if (c.fromSequence)
            killer->startSequence(killer->thenDo(end));
        victim->startSequence(victim->frames("v", 1));
        if (!c.fromSequence)
            updater->onUpdate = [&] {
                end();
                updater->onUpdate = nullptr;
            };
        loop->frame();
        // The updater's probe writes to the same log, so only the victim's lines are kept.
        Log seen;
        for (const std::string& line : take())
            if (line.rfind("v", 0) == 0)
                seen.push_back(line);
        EXPECT_EQ(seen, (Log{begun})) << c.why;
        EXPECT_EQ(SequenceScheduler::runningCount(), 0u) << c.why;
    }
}

TEST_F(SequenceTest, ASequenceThatDestroysItsOwnerEndsAtItsNextWait) {
    runner->startSequence(runner->destroyOwnObject());
    // The body has already run up to its first wait inside startSequence(), and it ended there
    // because its owner was marked for destruction. No frame is needed for that.
    EXPECT_EQ(SequenceScheduler::runningCount(), 0u);
    loop->runFrames(2);
    EXPECT_EQ(take(), (Log{"runs on to its next wait"}));
}

TEST_F(SequenceTest, SequenceEndsWhenItsObjectIsDeactivatedButNotWhenDisabled) {
    runner->startSequence(runner->waitThenNote("kept", 0.1));
    runner->setEnabled(false);
    loop->runFrames(6);
    EXPECT_EQ(take(), (Log{"kept@6", "kept:locals"}));
    runner->setEnabled(true);
    runner->startSequence(runner->waitThenNote("cut", 0.1));
    runner->gameObject()->setActive(false);
    // Deactivating ends the sequence at once: its locals are gone before another frame runs.
    EXPECT_EQ(take(), (Log{"cut:locals"}));
    loop->runFrames(10);
    EXPECT_EQ(take(), Log{});
    // An inactive object cannot start one: its body never runs.
    EXPECT_EQ(runner->startSequence(runner->waitThenNote("refused", 0.1)), 0u);
    // Not even "refused:locals" appears, since the guard is made inside the body.
    EXPECT_EQ(take(), Log{});
}

TEST_F(SequenceTest, SequenceEndsWithItsScene) {
    SceneManager::registerScene("Other", [](Scene&) {});
    runner->startSequence(runner->waitThenNote("s", 0.1));
    SceneManager::loadScene("Other");
    loop->frame();
    EXPECT_EQ(take(), (Log{"s:locals"}));
    EXPECT_EQ(SequenceScheduler::runningCount(), 0u);
}

TEST_F(SequenceTest, StopOneSequenceAndAnExceptionEndsOnlyItsOwn) {
    const SequenceId a = runner->startSequence(runner->waitThenNote("a", 0.1));
    runner->startSequence(runner->waitThenNote("b", 0.1));
    runner->startSequence(runner->throws());
    EXPECT_TRUE(SequenceScheduler::isRunning(a));
    runner->stopSequence(a);
    EXPECT_FALSE(SequenceScheduler::isRunning(a));
    // The exception comes in frame 1 and must stop neither the loop nor "b", whose wait ends in
    // frame 6.
    loop->runFrames(6);
    EXPECT_EQ(take(), (Log{"a:locals", "b@6", "b:locals"}));
    EXPECT_EQ(SequenceScheduler::runningCount(), 0u);
}

TEST_F(SequenceTest, AwaitedWebAnswerResumesInTheFrameItArrives) {
    // Sends the request straight to the loopback port; a proxy would answer in its place and hide
    // the refusal.
    WebRequest::setNoProxy("*");
    const std::string address = refusedAddress();
    ASSERT_FALSE(address.empty());
    auto request = WebRequest::getText(address);
    std::int64_t arrivedFrame = -1;
    auto* watcher = GameObject::create("W")->addComponent<Probe>(&log, "w");
    // Updates come before the sequence phase, so the first frame in which the watcher sees the
    // answer is the one in which the sequence has to resume.
    watcher->onUpdate = [&] {
        if (arrivedFrame < 0 && request->isDone())
            arrivedFrame = Time::frameCount();
    };
    runner->startSequence(runner->fetch(request));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The answer arrives in real time while frames run as fast as they can, so each round sleeps a
    // little. The deadline turns an answer that never comes into a failure instead of a hang.
    while (arrivedFrame < 0 && std::chrono::steady_clock::now() < giveUp) {
        loop->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(arrivedFrame, 1);
    Log answers;
    for (const std::string& line : take())
        if (line.rfind("w:", 0) != 0)
            answers.push_back(line);
    const std::string expected = "answer " + std::to_string(static_cast<int>(WebRequest::Result::ConnectionError)) +
                                 "@" + std::to_string(arrivedFrame);
    EXPECT_EQ(answers, (Log{expected, "fetch:locals"}));

    // An answer that is already in does not suspend the sequence.
    runner->startSequence(runner->fetch(request));
    EXPECT_EQ(take(), (Log{"answer " + std::to_string(static_cast<int>(WebRequest::Result::ConnectionError)) + "@" +
                               std::to_string(Time::frameCount()),
                           "fetch:locals"}));
}

TEST_F(SequenceTest, AWebWaitEndsWithItsOwnerAndTheLateAnswerIsHarmless) {
    WebRequest::setNoProxy("*");
    // The answer must come after the owner has gone: a refused port can answer within
    // the first frame, before the destroy is flushed.
    SilentListener server;
    ASSERT_FALSE(server.address().empty());
    auto request = WebRequest::getText(server.address());
    runner->startSequence(runner->fetch(request));
    GameObject::destroy(runner->gameObject());
    loop->frame();
    EXPECT_EQ(take(), (Log{"fetch:locals"}));
    // Proves the order this test depends on: the owner and its sequence are gone while the request
    // is still open.
    ASSERT_FALSE(request->isDone());
    // Resets the open connection, which makes the request finish with nobody waiting for it.
    server.close();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->isDone() && std::chrono::steady_clock::now() < giveUp) {
        loop->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(request->isDone());
    // One more frame after the answer, in which a sequence wrongly kept would resume and write its
    // line.
    loop->frame();
    EXPECT_EQ(take(), Log{});
}

} // namespace
