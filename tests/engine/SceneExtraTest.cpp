/*
 * Registers extra builders that run after the own builder of each scene loaded, and checks their
 * order, the life of what they add, and that a reset drops them.
 */
#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

TEST_F(EngineTest, SceneExtrasRunAfterEveryScenesOwnBuilderInOrder) {
    Log built;
    SceneManager::registerSceneExtra([&](Scene& s) {
        built.push_back("first extra in " + s.name());
        GameObject::create("Everywhere")->addComponent<Probe>(&log, "extra");
    });
    SceneManager::registerSceneExtra([&](Scene& s) { built.push_back("second extra in " + s.name()); });
    SceneManager::registerScene("B", [&](Scene&) { built.push_back("B"); });
    load("A", [&](Scene&) { built.push_back("A"); });
    // Loading B replaces A, so the log below holds the first probe's whole life, from awake to
    // onDestroy, and then the start of a second probe made for B.
    ASSERT_TRUE(SceneManager::loadSceneNow("B"));
    const Log expected = {"A", "first extra in A", "second extra in A", "B", "first extra in B", "second extra in B"};
    EXPECT_EQ(built, expected);
    EXPECT_NE(SceneManager::activeScene().findPath("Everywhere"), nullptr);
    // What an extra adds wakes with the scene, as the builder's own objects do.
    EXPECT_EQ(take(), (Log{"extra:awake", "extra:onEnable", "extra:onDisable", "extra:onDestroy", "extra:awake",
                           "extra:onEnable"}));

    SceneManager::reset();
    built.clear();
    load("C", [&](Scene&) { built.push_back("C"); });
    EXPECT_EQ(built, Log{"C"}) << "reset forgets the extras";
}

} // namespace
