/*
 * Checks that a Destroy component removes itself, not its object, once its seconds of scaled game
 * time have passed, and calls the ending() hook once before it goes. Frames last 1/60 s.
 */
#include "applib/Destroy.h"

#include "GameFixture.h"

namespace {

using engine::GameObject;

class Ending final : public applib::Destroy {
public:
    // The initialiser must set this before the time runs out, since ending() writes through it.
    int* endings = nullptr;

protected:
    void ending() override { ++*endings; }
};

class DestroyTest : public GameFixture {};

TEST_F(DestroyTest, ItRemovesItselfAfterItsGameTimeAndTheObjectStays) {
    GameObject* object = nullptr;
    int endings = 0;
    load("D", [&](engine::Scene&) {
        object = GameObject::create("Holder");
        object->addComponent<applib::Destroy>()->seconds = 0.5f;
        object->addComponent<Ending>([&](Ending& e) {
            e.seconds = 1.0f;
            e.endings = &endings;
        });
    });
    // Counts Ending too, because it derives from Destroy.
    auto count = [&] { return object->getComponents<applib::Destroy>().size(); };
    for (int i = 0; i < 27; ++i) // 0.45 s
        loop->frame();
    EXPECT_EQ(count(), 2u);
    engine::Time::setTimeScale(0); // a paused game holds it
    for (int i = 0; i < 60; ++i)
        loop->frame();
    EXPECT_EQ(count(), 2u);
    engine::Time::setTimeScale(1);
    // 27 + 6 frames make 0.55 s; the 60 paused frames add nothing.
    for (int i = 0; i < 6; ++i)
        loop->frame();
    EXPECT_EQ(count(), 1u) << "the first after its half second";
    EXPECT_EQ(endings, 0);
    // 66 frames in all are 1.1 s, past the second component's 1.0 s.
    for (int i = 0; i < 33; ++i)
        loop->frame();
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(endings, 1) << "a component built on it winds up once, before it goes";
    ASSERT_NE(scene().find("Holder"), nullptr) << "the object stays";
}

} // namespace
