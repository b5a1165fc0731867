/*
 * Pins down the order in which the engine calls components back, from building a scene to tearing
 * it down. Most tests build a scene with load, run single frames and compare the shared log, which
 * take returns and empties, with an exact list of callbacks. Those lists depend on how many frames
 * have run, because a frame lasts 1/60 s and a fixed step falls due every 0.02 s. Others cover
 * exceptions in callbacks, builders and queued tasks, deferred destruction and scene changes,
 * object searches, and positions under anchors and scale.
 */
#include "Probe.h"
#include "engine/MainThreadQueue.h"

using namespace engine;
using namespace enginetest;

namespace {

// Copies value at the moment awake runs, so a test can tell whether a field was set before or
// after waking. A seenInAwake of -1 means awake has not run.
class Wired : public Component {
public:
    int value = 0;
    int seenInAwake = -1;
    void awake() override { seenInAwake = value; }
};

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("boom"); }
};

// Throws something that is no std::exception.
class OddThrower : public Component {
public:
    void update() override { throw 42; }
};

// Default-constructible, so the configuring addComponent can make it; notes its callbacks
// with the value its fields had then.
class Configured : public Component {
public:
    Log* log = nullptr;
    int value = 0;
    void awake() override { note("awake " + std::to_string(value)); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    // Stays silent until log is set. A callback that came before the configuring function ran
    // would therefore be missing from the log and fail the comparison.
    void note(const std::string& what) {
        if (log)
            log->push_back("c:" + what);
    }
};

TEST_F(EngineTest, ActiveAndInactiveObjectsAtLoadThenFirstFrames) {
    Probe* b = nullptr;
    load("S", [&](Scene&) {
        GameObject* a = GameObject::create("A");
        a->addComponent<Probe>(&log, "a");
        // Switched off before the Probe is added, so the end of the build leaves it asleep. That
        // is why b is absent from the first lists and wakes at the later activation.
        GameObject* inactive = GameObject::create("B");
        inactive->setActive(false);
        b = inactive->addComponent<Probe>(&log, "b");
    });
    EXPECT_EQ(take(), (Log{"a:awake", "a:onEnable"}));
    loop->frame(); // 1/60 s: no fixed step is due yet
    EXPECT_EQ(take(), (Log{"a:start", "a:update"}));
    loop->frame(); // 2/60 s: one fixed step of 0.02 s is due
    EXPECT_EQ(take(), (Log{"a:fixedUpdate", "a:update"}));
    b->gameObject()->setActive(true);
    EXPECT_EQ(take(), (Log{"b:awake", "b:onEnable"}));
    // The third frame brings the clock to 3/60 = 0.05 s, past the second step at 0.04 s. The new
    // component starts before that step, so it takes part in the fixed update at once.
    loop->frame();
    EXPECT_EQ(take(), (Log{"b:start", "a:fixedUpdate", "b:fixedUpdate", "a:update", "b:update"}));
}

TEST_F(EngineTest, BuilderWiresFieldsBeforeAwake) {
    Wired* w = nullptr;
    load("S", [&](Scene&) {
        // During a build addComponent leaves the component asleep, and waking waits until the
        // builder returns. This gap is what lets plain assignments after the call count as wiring.
        w = GameObject::create("A")->addComponent<Wired>();
        w->value = 7;
    });
    EXPECT_EQ(w->seenInAwake, 7);
    // Outside a build, a component added to an active object wakes at once.
    Wired* later = GameObject::create("B")->addComponent<Wired>();
    // Too late for awake, which already ran inside addComponent and saw the default 0.
    later->value = 9;
    EXPECT_EQ(later->seenInAwake, 0);
}

enum class Setting { RunTime, DisabledInConfigure, InactiveObject, InBuild };
struct ConfigureCase {
    const char* why;
    Setting setting;
    Log expected;
};
// The "returned" entry marks when addComponent gave control back. Its place shows whether waking
// happened inside the call, or later when the build closed.
const ConfigureCase kConfigures[] = {
    {"fields set before awake, then onEnable", Setting::RunTime, {"configure", "c:awake 7", "c:onEnable", "returned"}},
    {"awake without onEnable", Setting::DisabledInConfigure, {"configure", "c:awake 7", "returned"}},
    {"on an inactive object nothing wakes yet", Setting::InactiveObject, {"configure", "returned"}},
    {"wakes when the build ends", Setting::InBuild, {"configure", "returned", "c:awake 7", "c:onEnable"}},
};

// The configuring function closes the gap for components made at run time: it runs on the new
// component before awake, where a plain addComponent would wake it with default fields.
TEST_F(EngineTest, AddComponentWithConfigureWiresFieldsBeforeItWakes) {
    for (const ConfigureCase& c : kConfigures) {
        load("S", [](Scene&) { GameObject::create("A"); });
        take(); // the last case's component leaving with its scene
        GameObject* a = SceneManager::activeScene().find("A");
        // Done before the component is added, so activation itself never wakes anything in these
        // cases.
        a->setActive(c.setting != Setting::InactiveObject);
        auto add = [&] {
            Configured* made = a->addComponent<Configured>([&](Configured& x) {
                x.log = &log;
                x.value = 7;
                log.push_back("configure");
                // Disabling at this point holds back onEnable but not awake, since waking depends
                // on the object being active and not on the component being enabled.
                if (c.setting == Setting::DisabledInConfigure)
                    x.setEnabled(false);
            });
            log.push_back("returned");
            EXPECT_EQ(made, a->getComponent<Configured>()) << c.why;
        };
        // Opens a build by hand, which makes the component wait even though the scene has long
        // been loaded.
        if (c.setting == Setting::InBuild)
            SceneManager::build(add);
        else
            add();
        EXPECT_EQ(take(), c.expected) << c.why;
    }
}

TEST_F(EngineTest, AConfigureThatThrowsLeavesTheComponentAsleepAndGone) {
    load("S", [](Scene&) { GameObject::create("A"); });
    GameObject* a = SceneManager::activeScene().find("A");
    // The log is wired before the throw, so any callback on the abandoned component would be
    // recorded. An empty log is then real evidence that it never woke.
    EXPECT_THROW(a->addComponent<Configured>([&](Configured& x) {
        x.log = &log;
        throw std::runtime_error("bad wiring");
    }),
                 std::runtime_error);
    // It is already out of reach right after the throw, and the frame below shows that clearing it
    // away triggers no callback either.
    EXPECT_EQ(a->getComponent<Configured>(), nullptr);
    loop->frame();
    EXPECT_EQ(take(), Log{}) << "never woken, so no callback at all";
    EXPECT_TRUE(a->components().empty());
    // Later components still wake at once: nothing is left half-open.
    a->addComponent<Probe>(&log, "p");
    EXPECT_EQ(take(), (Log{"p:awake", "p:onEnable"}));
}

// A throw in a builder must not leave the build open, for then later components would never wake.
// Unlike the configuring function, whose exception reaches the caller, a builder's exception is
// caught and logged.
TEST_F(EngineTest, ABuilderThatThrowsIsLoggedAndWhatItMadeStillWakes) {
    LogCapture logs;
    SceneManager::registerTemplate("Broken", [&](GameObject* parent) -> GameObject* {
        GameObject::create("Part", parent)->addComponent<Probe>(&log, "part");
        throw std::runtime_error("template half built");
    });
    load("S", [&](Scene&) {
        GameObject::create("A")->addComponent<Probe>(&log, "a");
        throw std::runtime_error("scene half built");
    });
    EXPECT_EQ(take(), (Log{"a:awake", "a:onEnable"}));
    // The builder never returned a root, so there is nothing to hand out, yet the part it had made
    // stays in the scene and wakes.
    EXPECT_EQ(SceneManager::instantiate("Broken"), nullptr);
    EXPECT_EQ(take(), (Log{"part:awake", "part:onEnable"}));
    EXPECT_EQ(logs.exceptions,
              (Log{"builder of scene \"S\": scene half built", "builder of template \"Broken\": template half built"}));
    EXPECT_FALSE(SceneManager::building());
    GameObject::create("B")->addComponent<Probe>(&log, "b");
    EXPECT_EQ(take(), (Log{"b:awake", "b:onEnable"})) << "a run-time component wakes at once again";
}

// Searches cannot rely on awake having run, because inside a build nothing has woken yet. What
// counts is that the component is enabled, its object active and neither on its way out.
TEST_F(EngineTest, ABuilderFindsTheObjectsAndComponentsItHasJustMade) {
    Camera* made = nullptr;
    Camera* mainInBuild = nullptr;
    std::vector<Camera*> camerasInBuild;
    std::vector<Probe*> probesInBuild;
    load("S", [&](Scene& scene) {
        GameObject* cam = GameObject::create("Main Camera");
        cam->tag = "MainCamera";
        made = cam->addComponent<Camera>();
        GameObject::create("Off")->addComponent<Camera>()->setEnabled(false);
        GameObject* hidden = GameObject::create("Hidden");
        hidden->setActive(false);
        hidden->addComponent<Camera>();
        GameObject::create("P")->addComponent<Probe>(&log, "p");
        // These three lookups run inside the builder on purpose; after load they would say nothing
        // about components still asleep.
        mainInBuild = Camera::main();
        camerasInBuild = scene.findObjectsOfType<Camera>();
        probesInBuild = scene.findObjectsOfType<Probe>();
    });
    EXPECT_EQ(mainInBuild, made);
    EXPECT_EQ(camerasInBuild, (std::vector<Camera*>{made})) << "neither the disabled nor the inactive one";
    EXPECT_EQ(probesInBuild.size(), 1u);
    EXPECT_EQ(take(), (Log{"p:awake", "p:onEnable"})) << "found, yet woken only after the build";
    // A component being destroyed is no longer found.
    Component::destroy(made);
    // No frame has run since the destroy call, so the camera vanishes from searches at once and
    // not when it is finally removed.
    EXPECT_EQ(SceneManager::activeScene().findObjectsOfType<Camera>(), std::vector<Camera*>{});
}

TEST_F(EngineTest, AnObjectBeingDestroyedIsNotWokenAgainByReactivation) {
    Probe* p = nullptr;
    load("S", [&](Scene&) { p = GameObject::create("A")->addComponent<Probe>(&log, "p"); });
    take();
    GameObject::destroy(p->gameObject());
    p->gameObject()->setActive(false); // its onDisable comes now instead of in the flush
    // Without a check for pending destruction this would enable the component again, and the log
    // would show an onEnable on an object about to go.
    p->gameObject()->setActive(true);
    loop->frame();
    EXPECT_EQ(take(), (Log{"p:onDisable", "p:onDestroy"}));
}

// Callbacks follow the combined state of component and object, and fire when that changes, not on
// each setter call. The second setEnabled(false) is therefore silent.
TEST_F(EngineTest, EnableDisablePairsAndNeverRepeatsAwakeOrStart) {
    Probe* p = nullptr;
    load("S", [&](Scene&) { p = GameObject::create("A")->addComponent<Probe>(&log, "p"); });
    loop->frame();
    take();
    p->setEnabled(false);
    p->setEnabled(false);
    p->setEnabled(true);
    EXPECT_EQ(take(), (Log{"p:onDisable", "p:onEnable"}));
    p->gameObject()->setActive(false);
    p->setEnabled(false); // disabled while inactive: no callback, it is already off
    p->gameObject()->setActive(true);
    // The single onDisable comes from deactivating the object. Activating it again brings no
    // onEnable, because the component itself was switched off in the meantime.
    EXPECT_EQ(take(), (Log{"p:onDisable"}));
    p->setEnabled(true);
    loop->frame();
    // There is no start here, as it ran in the first frame. The fixedUpdate is the step that falls
    // due in the second.
    EXPECT_EQ(take(), (Log{"p:onEnable", "p:fixedUpdate", "p:update"}));
}

TEST_F(EngineTest, DisabledComponentIsAwokenButNotEnabledNorStarted) {
    Probe* p = nullptr;
    load("S", [&](Scene&) {
        p = GameObject::create("A")->addComponent<Probe>(&log, "p");
        p->setEnabled(false);
    });
    // Three frames span 0.05 s and so include two fixed steps, which shows that fixedUpdate is
    // withheld along with start and update.
    loop->runFrames(3);
    EXPECT_EQ(take(), (Log{"p:awake"}));
}

// Callbacks run from parent to child. The Off object is inactive in its own right, so switching
// the root on again neither wakes nor enables it, and "off" never appears in the log.
TEST_F(EngineTest, DeactivatingAParentDisablesTheSubtreeInOrder) {
    GameObject* root = nullptr;
    load("S", [&](Scene&) {
        root = GameObject::create("Root");
        root->addComponent<Probe>(&log, "root");
        GameObject* child = GameObject::create("Child", root);
        child->addComponent<Probe>(&log, "child");
        GameObject* off = GameObject::create("Off", root);
        off->setActive(false);
        off->addComponent<Probe>(&log, "off");
    });
    take();
    root->setActive(false);
    EXPECT_EQ(take(), (Log{"root:onDisable", "child:onDisable"}));
    // The child keeps its own flag while its parent is off. That is how it comes back by itself
    // when the root is activated again.
    EXPECT_FALSE(root->findChild("Child")->activeInHierarchy());
    EXPECT_TRUE(root->findChild("Child")->activeSelf());
    root->setActive(true);
    EXPECT_EQ(take(), (Log{"root:onEnable", "child:onEnable"}));
}

// A destroyed object stays in memory until the end of the frame, so code running in that frame can
// still hold it, but it drops out of searches and gets no further updates.
TEST_F(EngineTest, DestroyMidFrameIsDeferredAndSkipsLaterCallbacks) {
    Probe* killer = nullptr;
    Probe* victim = nullptr;
    load("S", [&](Scene&) {
        killer = GameObject::create("Killer")->addComponent<Probe>(&log, "k");
        victim = GameObject::create("Victim")->addComponent<Probe>(&log, "v");
        GameObject::create("Child", victim->gameObject())->addComponent<Probe>(&log, "vc");
    });
    loop->frame();
    take();
    // A Ref turns false once its target is gone, whereas the bare victim pointer would dangle
    // after the flush.
    Ref<GameObject> victimRef = victim->gameObject();
    Ref<Probe> victimProbe = victim;
    bool stillThereInFrame = false;
    bool foundInFrame = true;
    killer->onUpdate = [&] {
        GameObject::destroy(victimRef.get());
        stillThereInFrame = static_cast<bool>(victimRef);
        foundInFrame = SceneManager::activeScene().find("Victim") != nullptr;
        killer->onUpdate = nullptr;
    };
    loop->frame();
    EXPECT_TRUE(stillThereInFrame);
    EXPECT_FALSE(foundInFrame);
    // The killer was created first, so its update precedes the victim's, which is then skipped. In
    // the flush the whole subtree is disabled before any of it is destroyed, parent first both
    // times.
    EXPECT_EQ(take(), (Log{"k:fixedUpdate", "v:fixedUpdate", "vc:fixedUpdate", "k:update", "v:onDisable",
                           "vc:onDisable", "v:onDestroy", "vc:onDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(victimProbe);
    EXPECT_EQ(SceneManager::activeScene().rootObjects().size(), 1u);
}

// Destroying a component is deferred in the same way but stops at the component: its object stays
// in the scene with an empty list.
TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    Probe* p = nullptr;
    load("S", [&](Scene&) { p = GameObject::create("A")->addComponent<Probe>(&log, "p"); });
    take();
    Ref<Probe> ref = p;
    Component::destroy(p);
    loop->frame();
    EXPECT_EQ(take(), (Log{"p:onDisable", "p:onDestroy"}));
    EXPECT_FALSE(ref);
    ASSERT_NE(SceneManager::activeScene().find("A"), nullptr);
    EXPECT_TRUE(SceneManager::activeScene().find("A")->components().empty());
}

TEST_F(EngineTest, SceneChangeMidFrameRunsAfterTheFramesDestroys) {
    SceneManager::registerScene("Next", [&](Scene&) { GameObject::create("N")->addComponent<Probe>(&log, "n"); });
    Probe* a = nullptr;
    Probe* b = nullptr;
    load("First", [&](Scene&) {
        a = GameObject::create("A")->addComponent<Probe>(&log, "a");
        b = GameObject::create("B")->addComponent<Probe>(&log, "b");
    });
    loop->frame();
    take();
    Ref<Probe> aRef = a;
    a->onUpdate = [&] {
        // This only records a request, as the current scene is still in the middle of its update.
        // Although it comes before the destroy call, b leaves first in the log and a follows when
        // the scene is torn down.
        SceneManager::loadScene("Next");
        GameObject::destroy(b->gameObject());
    };
    loop->frame();
    EXPECT_EQ(take(), (Log{"a:fixedUpdate", "b:fixedUpdate", "a:update", "b:onDisable", "b:onDestroy", "a:onDisable",
                           "a:onDestroy", "n:awake", "n:onEnable"}));
    EXPECT_EQ(SceneManager::activeScene().name(), "Next");
    EXPECT_FALSE(aRef);
    loop->frame();
    // The clock carries on across the change of scene. This is the third frame overall, so at 0.05
    // s a fixed step is due although the new scene has not run a frame before.
    EXPECT_EQ(take(), (Log{"n:start", "n:fixedUpdate", "n:update"}));
}

TEST_F(EngineTest, LastSceneRequestOfAFrameWinsAndUnknownIsIgnored) {
    SceneManager::registerScene("X", [](Scene&) {});
    SceneManager::registerScene("Y", [](Scene&) {});
    load("S", [](Scene&) {});
    SceneManager::loadScene("X");
    SceneManager::loadScene("Y");
    // An unknown name must not clear the request already pending, so Y still loads and not the
    // older X.
    SceneManager::loadScene("NoSuchScene");
    loop->frame();
    EXPECT_EQ(SceneManager::activeScene().name(), "Y");
}

// A template behaves like a small scene build: fields set in the builder are in place before
// awake, and the parts have woken by the time instantiate returns.
TEST_F(EngineTest, TemplatesInstantiateByNameAndWakeAfterBuilding) {
    SceneManager::registerTemplate("Toast", [&](GameObject* parent) {
        GameObject* root = GameObject::create("Toast", parent);
        root->tag = "Toast";
        auto* w = GameObject::create("TextToast", root)->addComponent<Wired>();
        w->value = 3;
        return root;
    });
    load("S", [](Scene&) { GameObject::create("Canvas"); });
    GameObject* canvas = SceneManager::activeScene().find("Canvas");
    GameObject* t = SceneManager::instantiate("Toast", canvas);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent(), canvas);
    EXPECT_EQ(t->findChild("TextToast")->getComponent<Wired>()->seenInAwake, 3);
    EXPECT_EQ(SceneManager::activeScene().findWithTag("Toast"), t);
    // An unknown template gives null and not an exception, so callers have to check the result.
    EXPECT_EQ(SceneManager::instantiate("Missing"), nullptr);
}

TEST_F(EngineTest, FindByNamePathAndTag) {
    load("S", [](Scene&) {
        GameObject* canvas = GameObject::create("Canvas");
        GameObject* panel = GameObject::create("PanelUserNumbers", canvas);
        // Three objects share one tag but have different names, which separates a search by tag
        // from one by name.
        for (int i = 0; i < 3; ++i)
            GameObject::create("Number" + std::to_string(i), panel)->tag = "Number";
        GameObject* hidden = GameObject::create("Hidden", canvas);
        hidden->setActive(false);
        GameObject::create("Body", hidden);
    });
    // A bare name matches at any depth, as with Number1 two levels down, whereas a name with
    // slashes is followed from the root.
    const Scene& s = SceneManager::activeScene();
    ASSERT_NE(s.find("Canvas/PanelUserNumbers/Number2"), nullptr);
    EXPECT_EQ(s.find("Canvas/PanelUserNumbers/Number2")->path(), "Canvas/PanelUserNumbers/Number2");
    EXPECT_EQ(s.find("Number1")->name, "Number1");
    EXPECT_EQ(s.findAllWithTag("Number").size(), 3u);
    EXPECT_EQ(s.find("Canvas/Nope"), nullptr);
    // Scene searches see active objects only; a search below an object sees all.
    EXPECT_EQ(s.find("Hidden"), nullptr);
    // Body is active itself but sits below an inactive parent, so find skips it. The findPath call
    // below reaches the same object because it ignores activity.
    EXPECT_EQ(s.find("Canvas/Hidden/Body"), nullptr);
    EXPECT_NE(s.findPath("Canvas/Hidden/Body"), nullptr);
    EXPECT_NE(s.findPath("Canvas")->findChild("Hidden/Body"), nullptr);
}

TEST_F(EngineTest, WorldAndLocalPositionsWithAnchorsPivotsAndScale) {
    load("S", [](Scene&) {});
    GameObject* root = GameObject::create("Root");
    root->rect.size = {1000, 2000};
    GameObject* child = GameObject::create("Child", root);
    child->rect.anchor = {1, 1}; // upper right corner of the root
    child->rect.pivot = {1, 1};
    child->rect.size = {100, 50};
    child->localPosition = {-10, -20, 0};
    // The anchor is the root's upper right corner, (500, 1000), and adding the local (-10, -20)
    // gives (490, 980). With its pivot at its own upper right corner, the 100 x 50 rectangle
    // starts at (490 - 100, 980 - 50) = (390, 930).
    EXPECT_EQ(child->position(), (Vec3{490, 980, 0}));
    EXPECT_EQ(child->worldRect(), (Rect{390, 930, 100, 50}));
    root->localScale = {0.5f, 0.5f, 1};
    EXPECT_EQ(child->position(), (Vec3{245, 490, 0}));
    // Setting a world position solves for the local one. World 0 divided by the scale 0.5 is still
    // 0, and taking off the anchor at (500, 1000) leaves (-500, -1000).
    child->setPosition({0, 0, 0});
    EXPECT_EQ(child->position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(child->localPosition, (Vec3{-500, -1000, 0}));
    GameObject* fill = GameObject::create("Fill", root);
    // A stretched rectangle takes its size from the parent, so with the root's scale back at 1 it
    // equals the root's own: 1000 x 2000 around the origin.
    fill->rect.stretch = true;
    fill->localScale = {1, 1, 1};
    root->localScale = {1, 1, 1};
    EXPECT_EQ(fill->worldRect(), (Rect{-500, -1000, 1000, 2000}));
    // Reparenting keeps the world position.
    GameObject* other = GameObject::create("Other");
    other->localPosition = {100, 100, 0};
    // The new parent sits at (100, 100), so the local position must be worked out afresh for the
    // child to stay at the world origin.
    child->setParent(other);
    EXPECT_EQ(child->position(), (Vec3{0, 0, 0}));
}

TEST_F(EngineTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture logs;
    load("S", [&](Scene&) {
        // Both throwing components are created ahead of P and so update before it. P's update in
        // the log shows that neither exception cut the frame short.
        GameObject::create("T")->addComponent<Thrower>();
        GameObject::create("Odd")->addComponent<OddThrower>();
        GameObject::create("P")->addComponent<Probe>(&log, "p");
    });
    take();
    loop->frame();
    EXPECT_EQ(take(), (Log{"p:start", "p:update"}));
    // The message names the callback, the component type and the object. A thrown value that is no
    // std::exception has no text, so a fixed phrase stands in for it.
    EXPECT_EQ(logs.exceptions,
              (Log{"update of Thrower on T: boom", "update of OddThrower on Odd: an exception of unknown type"}));
}

TEST_F(EngineTest, AQueuedTaskThatThrowsIsLoggedAndTheOthersAndTheFrameGoOn) {
    LogCapture logs;
    load("S", [&](Scene&) { GameObject::create("P")->addComponent<Probe>(&log, "p"); });
    take();
    auto& queue = MainThreadQueue::instance();
    // Tasks run in the order posted, and each needs its own guard: "last" sits behind two that
    // throw and still has to run.
    queue.post([&] { log.push_back("first"); });
    queue.post([] { throw std::runtime_error("bad answer"); });
    queue.post([] { throw 7; });
    queue.post([&] { log.push_back("last"); });
    loop->frame();
    // The queue is worked off before start and update, so components see the results of posted
    // tasks within the same frame.
    EXPECT_EQ(take(), (Log{"first", "last", "p:start", "p:update"}));
    EXPECT_EQ(logs.exceptions, (Log{"main-thread task: bad answer", "main-thread task: an exception of unknown type"}));
    EXPECT_TRUE(queue.empty());
}

// Adding to the scene while its components are being updated must not disturb the pass under way.
// The newcomer wakes at once, inside p's update, but its start and first update wait for the next
// frame.
TEST_F(EngineTest, ComponentsAddedDuringUpdateStartNextFrame) {
    Probe* p = nullptr;
    load("S", [&](Scene&) { p = GameObject::create("A")->addComponent<Probe>(&log, "p"); });
    loop->frame();
    take();
    p->onUpdate = [&] {
        GameObject::create("New")->addComponent<Probe>(&log, "new");
        p->onUpdate = nullptr;
    };
    loop->frame();
    EXPECT_EQ(take(), (Log{"p:fixedUpdate", "p:update", "new:awake", "new:onEnable"}));
    loop->frame();
    // All starts come before the fixed step, so the new component has started by its first
    // fixedUpdate. From then on it follows p in order of creation.
    EXPECT_EQ(take(), (Log{"new:start", "p:fixedUpdate", "new:fixedUpdate", "p:update", "new:update"}));
}

} // namespace
