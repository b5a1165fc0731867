#include "engine/Application.h"
#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

TEST_F(EngineTest, QuitEndsTheLoopAfterTheCurrentFrame) {
    load("S", [&](Scene&) {
        auto* p = GameObject::create("A")->addComponent<Probe>(&log, "p");
        p->onUpdate = [p] {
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
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ((Log{seen.end() - 3, seen.end()}), (Log{"p:update", "p:asked to quit", "b:update"}))
        << "the frame that asked to quit runs to its end, and no frame follows";
    loop->runFrames(5);
    EXPECT_EQ(Time::frameCount(), 3) << "a quitting loop runs no more frames";

    // A new loop starts without the old request.
    SceneManager::reset();
    loop = std::make_unique<GameLoop>(std::make_unique<render::NullBackend>(Size{540, 960}));
    loop->runFrames(2);
    EXPECT_EQ(Time::frameCount(), 2);
}

} // namespace
