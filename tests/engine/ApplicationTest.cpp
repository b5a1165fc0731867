/*
 * Checks how a run ends: a quit request lets the current frame finish and stops the loop, and the
 * quitting event reaches its listeners once per run. The probes write to one shared log, and
 * take() returns what has gathered since the last call, so each test empties it before the step it
 * examines. Both tests then reset the scenes and build a new loop to show that nothing carries
 * over.
 */
#include "engine/Application.h"
#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

TEST_F(EngineTest, QuitEndsTheLoopAfterTheCurrentFrame) {
    load("S", [&](Scene&) {
        auto* p = GameObject::create("A")->addComponent<Probe>(&log, "p");
        p->onUpdate = [p] {
            // A is created before B and updates first, so B's update in frame 3 comes after the
            // request and shows whether the frame is completed.
            if (Time::frameCount() == 3) {
                Application::quit();
                p->note("asked to quit");
            }
        };
        GameObject::create("B")->addComponent<Probe>(&log, "b");
    });
    take();
    EXPECT_EQ(loop->run(), 0);
    EXPECT_EQ(Time::frameCount(), 3);
    const Log seen = take();
    // Without three entries, seen.end() - 3 below would point before the start of the log.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ((Log{seen.end() - 3, seen.end()}), (Log{"p:update", "p:asked to quit", "b:update"}))
        << "the frame that asked to quit runs to its end, and no frame follows";
    loop->runFrames(5);
    EXPECT_EQ(Time::frameCount(), 3) << "a quitting loop runs no more frames";

    // A new loop starts without the old request.
    SceneManager::reset();
    loop = std::make_unique<GameLoop>(std::make_unique<render::NullBackend>(Size{540, 960}));
    loop->runFrames(2);
    // The count starts again with the new loop: 2, not 3 + 2 = 5.
    EXPECT_EQ(Time::frameCount(), 2);
}

// Releases what it holds when the program ends, as a speech component does.
class QuitListener : public Probe {
public:
    using Probe::Probe;
    void awake() override {
        Probe::awake();
        m_id = Application::quitting().addListener([this] { note("quitting"); });
    }
    void onDestroy() override {
        // The listener captures this, so leaving it registered would let a later notice call into
        // a destroyed component.
        Application::quitting().removeListener(m_id);
        Probe::onDestroy();
    }

private:
    int m_id = 0;
};

TEST_F(EngineTest, QuittingIsRaisedOnceWhileTheSceneIsStillLoaded) {
    load("S", [&](Scene&) { GameObject::create("A")->addComponent<QuitListener>(&log, "a"); });
    loop->runFrames(1);
    take();
    Application::notifyQuitting();
    Application::notifyQuitting();
    EXPECT_EQ(take(), (Log{"a:quitting"})) << "once, however many ways the end comes";
    SceneManager::reset();
    // No second "quitting" here: tearing down the scene only disables and destroys the component.
    EXPECT_EQ(take(), (Log{"a:onDisable", "a:onDestroy"}));
    EXPECT_EQ(Application::quitting().listenerCount(), 0u) << "a destroyed listener is gone";

    // A new run is raised again.
    loop = std::make_unique<GameLoop>(std::make_unique<render::NullBackend>(Size{540, 960}));
    load("T", [&](Scene&) { GameObject::create("B")->addComponent<QuitListener>(&log, "b"); });
    take();
    Application::notifyQuitting();
    EXPECT_EQ(take(), (Log{"b:quitting"}));
}

} // namespace
