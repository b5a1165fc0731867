/*
 * Checks how a singleton component is found, made on demand and replaced, using a small component
 * with one field. Each test builds a scene through load(), asks for instance() and then looks at
 * which objects the scene holds. A single active instance is returned as it is, none leads to a
 * new object named after the type, and several are reported, removed and replaced by a new one.
 * Destroyed objects are looked for only after loop->frame(), since destruction is not expected to
 * show before a frame has run.
 */
#include "applib/Singleton.h"

#include "GameFixture.h"

namespace applib {
// Opens the base's stored pointer to the tests through read() and write(), which bypass
// instance(). The type's name matters: it is expected, without its namespace, as the name of the
// made object and in the duplicate message.
class Jukebox final : public Singleton<Jukebox> {
public:
    // Marks an instance: a value of 0 after 7 was set means another object, even if it should lie
    // at the same address.
    int volume = 0;
    static Jukebox* read() { return mInstance(); }
    static void write(Jukebox* j) { mInstance(j); }
};
} // namespace applib

namespace {

using applib::Jukebox;
using engine::GameObject;

const char* kDuplicates = "You have more than one Jukebox in the scene. You only need 1, it's a singleton!";

class SingletonTest : public GameFixture {};

TEST_F(SingletonTest, TheOnlyActiveInstanceInTheSceneIsTheOne) {
    Jukebox* placed = nullptr;
    load("S", [&](engine::Scene&) { placed = GameObject::create("Music")->addComponent<Jukebox>(); });
    EXPECT_EQ(Jukebox::instance(), placed);
    EXPECT_EQ(Jukebox::instance(), placed);
    EXPECT_EQ(scene().find("Jukebox"), nullptr) << "nothing new is made";
}

TEST_F(SingletonTest, ABuilderReadingItFindsTheOneItHasJustPlaced) {
    Jukebox* placed = nullptr;
    Jukebox* read = nullptr;
    load("S", [&](engine::Scene&) {
        placed = GameObject::create("Music")->addComponent<Jukebox>();
        read = Jukebox::instance(); // not awake yet, but already in the scene
    });
    EXPECT_EQ(read, placed);
    EXPECT_EQ(scene().find("Jukebox"), nullptr) << "no second one is made";
    EXPECT_EQ(logCount(kDuplicates), 0);
}

TEST_F(SingletonTest, WithoutOneAnObjectNamedAfterTheTypeIsMadeOnce) {
    load("S", [](engine::Scene&) {
        GameObject* hidden = GameObject::create("Hidden");
        hidden->addComponent<Jukebox>();
        hidden->setActive(false); // inactive instances do not count
    });
    Jukebox* made = Jukebox::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "Jukebox");
    EXPECT_NE(made->gameObject(), scene().findPath("Hidden"));
    loop->frame();
    EXPECT_EQ(Jukebox::instance(), made);
}

TEST_F(SingletonTest, DuplicatesAreReportedRemovedAndReplacedByAFreshOne) {
    // Off during the lookup, to show that the report does not depend on it, and on again straight
    // afterwards because it is static.
    core::Logs::isDebug = false;
    Jukebox *a = nullptr, *b = nullptr;
    load("S", [&](engine::Scene&) {
        a = GameObject::create("A")->addComponent<Jukebox>();
        b = GameObject::create("B")->addComponent<Jukebox>();
    });
    // Neither a nor b is kept. From here on they serve only as addresses to compare with.
    Jukebox* fresh = Jukebox::instance();
    core::Logs::isDebug = true;
    EXPECT_EQ(logCount(kDuplicates), 1) << "written whatever the debug switch says";
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    loop->frame();
    EXPECT_EQ(scene().findPath("A"), nullptr);
    EXPECT_EQ(scene().findPath("B"), nullptr);
    // With both duplicates gone the lookup finds one instance, so the count of messages stays at
    // 1.
    EXPECT_EQ(Jukebox::instance(), fresh);
    EXPECT_EQ(logCount(kDuplicates), 1);
}

TEST_F(SingletonTest, ADestroyedInstanceIsFoundOrMadeAgain) {
    load("S", [](engine::Scene&) {});
    Jukebox* first = Jukebox::instance();
    first->volume = 7;
    GameObject::destroy(first->gameObject());
    loop->frame();
    Jukebox* second = Jukebox::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->volume, 0);

    load("T", [](engine::Scene&) {});
    EXPECT_EQ(scene().findPath("Jukebox"), nullptr) << "the old one went with its scene";
    Jukebox* third = Jukebox::instance();
    // The new instance belongs to the scene now loaded, not to the one the earlier instances lived
    // in.
    EXPECT_EQ(third->gameObject()->scene(), &scene());
}

TEST_F(SingletonTest, WritingStoresTheGivenInstance) {
    Jukebox *a = nullptr, *b = nullptr;
    load("S", [&](engine::Scene&) {
        a = GameObject::create("A")->addComponent<Jukebox>();
        b = GameObject::create("B")->addComponent<Jukebox>();
    });
    // Written before instance() is ever called. Two instances are in the scene, yet reading gives
    // back the stored one and no duplicate is reported.
    Jukebox::write(b);
    EXPECT_EQ(Jukebox::read(), b);
    EXPECT_EQ(logCount(kDuplicates), 0);
    (void)a;
}

} // namespace
