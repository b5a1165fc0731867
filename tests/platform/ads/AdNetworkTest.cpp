/*
 * Drives the local ad network through initialize, load and show, and checks the listener answers
 * it gives and the video screen it puts up. Answers are never given inside the call that asked for
 * them: they arrive in later frames and land in the log as short strings, so a test runs the loop
 * before it calls take(). The order is fixed: a placement must be loaded after initialization, and
 * a show that starts uses that load up. The network's state is process-wide and is reset around
 * every test.
 */
#include "platform/ads/AdNetwork.h"

#include "Probe.h"
#include "engine/Input.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "platform/DelayedCalls.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/ads/AdVideoScreen.h"
#include "platform/ads/AdsConfig.h"

namespace {

using namespace engine;
using namespace platform::ads;
using enginetest::Log;

constexpr const char* kAndroid = "Rewarded_Android";

// Records every answer as "<what>:<placement>[:<detail>]".
class Recorder : public LoadListener, public ShowListener, public InitializationListener {
public:
    // The log is borrowed, not owned, and must outlive the recorder and any answer still on its
    // way.
    explicit Recorder(Log* log) : m_log(log) {}
    void onInitializationComplete() override { m_log->push_back("init"); }
    void onInitializationFailed(InitializationError e, const std::string&) override {
        m_log->push_back(std::string("initFailed:") + errorName(e));
    }
    void onAdLoaded(const std::string& p) override { m_log->push_back("loaded:" + p); }
    void onAdFailedToLoad(const std::string& p, LoadError e, const std::string& message) override {
        // The text of the message is left open; a failure just has to come with one.
        EXPECT_FALSE(message.empty());
        m_log->push_back("loadFailed:" + p + ":" + errorName(e));
    }
    void onShowFailure(const std::string& p, ShowError e, const std::string& message) override {
        EXPECT_FALSE(message.empty());
        m_log->push_back("showFailed:" + p + ":" + errorName(e));
    }
    void onShowStart(const std::string& p) override { m_log->push_back("start:" + p); }
    void onShowClick(const std::string& p) override { m_log->push_back("click:" + p); }
    void onShowComplete(const std::string& p, CompletionState s) override {
        m_log->push_back("complete:" + p + ":" + stateName(s));
    }

private:
    Log* m_log;
};

// The same, as a scene component: the network must drop its answers once it is gone.
class RecorderComponent : public Component, public Recorder {
public:
    // Inherits from Component first, so that the network can recognise a listener that belongs to
    // a scene object and may be destroyed before its answer is due.
    explicit RecorderComponent(Log* log) : Recorder(log) {}
};

class AdNetworkTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Calls left from an earlier test could hold listeners that no longer exist, so they are
        // dropped before the first frame runs.
        MainThreadQueue::instance().clear();
        platform::DelayedCalls::clear();
        AdNetwork::reset();
        load("S", [this](Scene&) {
            GameObject* canvas = GameObject::create("GameCanvas");
            canvas->addComponent<ui::Canvas>();
            GameObject* under = GameObject::create("GameButton", canvas);
            // The button fills the whole canvas, so a tap that got through the video would be
            // counted in gameClicks wherever it landed.
            under->rect.stretch = true;
            under->addComponent<ui::Image>();
            under->addComponent<ui::Button>()->onClick.addListener([this] { ++gameClicks; });
        });
    }
    void TearDown() override {
        platform::setStandInTextLookup({});
        // Done before the base class takes the engine down, while the scene that may hold a video
        // is still there.
        AdNetwork::reset();
        platform::DelayedCalls::clear();
        EngineTest::TearDown();
    }
    void initialize() {
        AdNetwork::initialize("1234567", true, &recorder);
        // The extra 0.05 s is three frames, enough for an answer due right at the delay to arrive.
        loop->runFor(config::kLoadDelaySeconds + 0.05);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(take(), Log{"init"});
    }
    // Needs an initialized network and an empty log, since the log must hold this one answer and
    // nothing else.
    void loadReady(const char* placement = kAndroid) {
        AdNetwork::load(placement, &recorder);
        loop->runFor(config::kLoadDelaySeconds + 0.05);
        ASSERT_EQ(take(), Log{std::string("loaded:") + placement});
    }
    // Looked up anew each time and null when no video is up, so tests also use it to see that the
    // screen has gone.
    GameObject* video() const { return SceneManager::activeScene().find(AdVideoScreen::kRootName); }
    std::string countdown() const {
        GameObject* v = video();
        return v ? v->findChild("Countdown")->getComponent<ui::Text>()->text : "<no video>";
    }
    void tap(const GameObject* o) {
        ASSERT_NE(o, nullptr);
        const Vec2 at = ui::EventSystem::screenPosition(o);
        // Press and release are queued together and handled in the single frame below, which makes
        // one click. What the click sets off may be answered a frame later.
        Input::pushPointerDown(at);
        Input::pushPointerUp(at);
        loop->frame();
    }
    Recorder recorder{&log};
    int gameClicks = 0;
};

TEST_F(AdNetworkTest, InitializationAnswersLaterAndNeedsAGameId) {
    // An empty game id is refused through the listener after the usual delay, not by the call
    // itself, and leaves the network free to be initialized again.
    AdNetwork::initialize("", true, &recorder);
    loop->runFor(config::kLoadDelaySeconds + 0.05);
    EXPECT_EQ(take(), Log{"initFailed:INVALID_ARGUMENT"});
    EXPECT_FALSE(AdNetwork::isInitialized());
    AdNetwork::initialize("1234567", false, &recorder);
    // The network counts as initialized at once, although its listener hears of it only after the
    // delay. A load may therefore follow without waiting.
    EXPECT_TRUE(AdNetwork::isInitialized());
    EXPECT_EQ(AdNetwork::gameId(), "1234567");
    EXPECT_EQ(take(), Log{});
    loop->runFor(config::kLoadDelaySeconds + 0.05);
    EXPECT_EQ(take(), Log{"init"});
}

TEST_F(AdNetworkTest, ALoadAnswersAfterItsDelay) {
    initialize();
    AdNetwork::load(kAndroid, &recorder);
    EXPECT_FALSE(AdNetwork::isReady(kAndroid));
    // Stops 0.02 s short of the delay to show that nothing comes early; the next 0.05 s carries
    // the loop past it.
    loop->runFor(config::kLoadDelaySeconds - 0.02);
    EXPECT_EQ(take(), Log{});
    loop->runFor(0.05);
    EXPECT_EQ(take(), Log{"loaded:Rewarded_Android"});
    EXPECT_TRUE(AdNetwork::isReady(kAndroid));
    // Readiness is kept per placement.
    EXPECT_FALSE(AdNetwork::isReady("Rewarded_iOS"));
}

struct LoadFailureCase {
    const char* why;
    bool initialize;
    bool failSwitch;
    const char* placement;
    const char* answer;
};
const LoadFailureCase kLoadFailures[] = {
    {"before initialize", false, false, kAndroid, "loadFailed:Rewarded_Android:NOT_INITIALIZED"},
    {"unknown placement", true, false, "Banner", "loadFailed:Banner:INVALID_ARGUMENT"},
    {"the failing switch", true, true, kAndroid, "loadFailed:Rewarded_Android:NO_FILL"},
};

TEST_F(AdNetworkTest, LoadsThatCannotBeServedFail) {
    for (const LoadFailureCase& c : kLoadFailures) {
        SCOPED_TRACE(c.why);
        // Forgets the initialization and the ready placements of the row before; without it the
        // "before initialize" case would depend on its place in the table.
        AdNetwork::reset();
        if (c.initialize)
            initialize();
        // Set for every row, false included, and after the reset, which would otherwise clear it.
        AdNetwork::setFailLoads(c.failSwitch);
        AdNetwork::load(c.placement, &recorder);
        loop->runFor(config::kLoadDelaySeconds + 0.05);
        EXPECT_EQ(take(), Log{c.answer});
        EXPECT_FALSE(AdNetwork::isReady(c.placement));
    }
}

TEST_F(AdNetworkTest, AWatchedVideoCoversTheScreenCountsDownAndCompletes) {
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    ASSERT_NE(video(), nullptr);
    EXPECT_TRUE(AdNetwork::isShowing());
    EXPECT_FALSE(AdNetwork::isReady(kAndroid)); // a shown video is used up
    EXPECT_EQ(video()->getComponent<ui::Canvas>()->sortingOrder, AdVideoScreen::kSortingOrder);
    EXPECT_EQ(countdown(), "5");
    // The video is up as soon as show() returns, but the start is announced in a frame.
    loop->frame();
    EXPECT_EQ(take(), Log{"start:Rewarded_Android"});

    tap(video()->findChild("Title")); // the game underneath gets nothing
    EXPECT_EQ(gameClicks, 0);
    // The tap's own frame registers the click; this one delivers the answer.
    loop->frame();
    EXPECT_EQ(take(), Log{"click:Rewarded_Android"});

    // Three frames, 0.05 s, have passed since the show. After 2 more seconds about 2.95 of 5 are
    // left, which reads "3".
    loop->runFor(2.0);
    EXPECT_EQ(countdown(), "3");
    // Brings the video to about 0.05 s before its end. The 0.15 s that follow take it about 0.1 s
    // past.
    loop->runFor(config::kVideoSeconds - 2.0 - 0.1);
    EXPECT_EQ(take(), Log{});
    EXPECT_TRUE(AdNetwork::isShowing());
    loop->runFor(0.15);
    EXPECT_FALSE(AdNetwork::isShowing());
    // The video has ended, but its answer and the removal of its screen need one more frame.
    loop->frame();
    EXPECT_EQ(take(), Log{"complete:Rewarded_Android:COMPLETED"});
    EXPECT_EQ(video(), nullptr);
    loop->runFor(1.0);
    EXPECT_EQ(take(), Log{}); // one answer per show

    AdNetwork::show(kAndroid, &recorder); // not loaded again
    loop->frame();
    EXPECT_EQ(take(), Log{"showFailed:Rewarded_Android:NOT_READY"});
}

TEST_F(AdNetworkTest, TheSkipButtonEndsTheVideoSkipped) {
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    loop->runFor(1.0);
    EXPECT_EQ(take(), Log{"start:Rewarded_Android"});
    tap(video()->findChild("ButtonSkip"));
    loop->frame();
    // The log holds this one entry, so pressing skip does not count as a click on the ad.
    EXPECT_EQ(take(), Log{"complete:Rewarded_Android:SKIPPED"});
    EXPECT_EQ(video(), nullptr);
    // Runs past the point where the video would have ended by itself, to show that no COMPLETED
    // follows the skip.
    loop->runFor(config::kVideoSeconds);
    EXPECT_EQ(take(), Log{});
}

TEST_F(AdNetworkTest, TheBackKeyOverTheVideoSkipsIt) {
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    loop->runFor(1.0);
    EXPECT_EQ(take(), Log{"start:Rewarded_Android"});
    // Called directly, as the back key would. The video's layer has its own close action: merely
    // hiding it would leave the show without an answer.
    ASSERT_TRUE(platform::overlay::ClosesOnBack::closeTopmost());
    loop->frame();
    EXPECT_EQ(take(), Log{"complete:Rewarded_Android:SKIPPED"});
    EXPECT_EQ(video(), nullptr);
    EXPECT_FALSE(platform::overlay::ClosesOnBack::closeTopmost()) << "nothing left over the game";
}

TEST_F(AdNetworkTest, TheVideoSpeaksTheLookupsLanguage) {
    // Marks every looked-up text with quotes, so that a text that skipped the lookup stands out.
    // The countdown gets a real sentence because its number has to be filled in.
    platform::setStandInTextLookup([](std::string_view tag) -> std::string {
        if (tag == "ad_countdown")
            return "Recompensa en {n} s";
        return "«" + std::string(tag) + "»";
    });
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    ASSERT_NE(video(), nullptr);
    auto textOf = [this](const char* path) { return video()->findChild(path)->getComponent<ui::Text>()->text; };
    EXPECT_EQ(textOf("Title"), "«ad_title»");
    EXPECT_EQ(textOf("Hint"), "«ad_hint»");
    EXPECT_EQ(textOf("ButtonSkip/Text"), "«skip»");
    EXPECT_EQ(textOf("RewardIn"), "Recompensa en 5 s");
    loop->runFor(2.0);
    // The sentence is rewritten as the seconds pass, in step with the bare number checked below.
    EXPECT_EQ(textOf("RewardIn"), "Recompensa en 3 s");
    EXPECT_EQ(countdown(), "3");
    // Nothing else on the screen has words.
    for (const ui::Text* t : video()->getComponentsInChildren<ui::Text>())
        EXPECT_TRUE(t->text.starts_with("«") || t->text.starts_with("Recompensa") || t->text == "3")
            << t->gameObject()->name << ": " << t->text;
}

TEST_F(AdNetworkTest, WithoutALookupTheVideoIsInEnglish) {
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    ASSERT_NE(video(), nullptr);
    EXPECT_EQ(video()->findChild("Title")->getComponent<ui::Text>()->text, "Advertisement");
    EXPECT_EQ(video()->findChild("RewardIn")->getComponent<ui::Text>()->text, "Reward in 5 s");
    EXPECT_EQ(video()->findChild("ButtonSkip/Text")->getComponent<ui::Text>()->text, "Skip");
}

TEST_F(AdNetworkTest, TheVideoRunsOnWhileTheGameIsPaused) {
    initialize();
    loadReady();
    // Shortened before the show so that 1.1 s covers start, end and both answers. With the time
    // scale at 0 the video can finish only on unscaled time.
    AdNetwork::setVideoSeconds(1.0);
    AdNetwork::show(kAndroid, &recorder);
    Time::setTimeScale(0);
    loop->runFor(1.1);
    EXPECT_EQ(take(), (Log{"start:Rewarded_Android", "complete:Rewarded_Android:COMPLETED"}));
}

TEST_F(AdNetworkTest, ShowsThatCannotPlayFailWithoutAVideo) {
    // No initialize() yet: that is reported ahead of the missing load, which is the next case.
    AdNetwork::show(kAndroid, &recorder);
    loop->frame();
    EXPECT_EQ(take(), Log{"showFailed:Rewarded_Android:NOT_INITIALIZED"});

    initialize();
    AdNetwork::show(kAndroid, &recorder);
    loop->frame();
    EXPECT_EQ(take(), Log{"showFailed:Rewarded_Android:NOT_READY"});

    loadReady();
    AdNetwork::setFailShows(true);
    AdNetwork::show(kAndroid, &recorder);
    // The failing switch stops the show before any screen is built.
    EXPECT_EQ(video(), nullptr);
    loop->frame();
    EXPECT_EQ(take(), Log{"showFailed:Rewarded_Android:VIDEO_PLAYER_ERROR"});
    EXPECT_FALSE(AdNetwork::isShowing());

    AdNetwork::setFailShows(false);
    // The second placement is loaded as well, so that its refusal below can come only from the
    // video already up and not from NOT_READY.
    loadReady("Rewarded_iOS");
    AdNetwork::show(kAndroid, &recorder); // still ready: the failed show used nothing
    AdNetwork::show("Rewarded_iOS", &recorder);
    loop->frame();
    EXPECT_EQ(take(), (Log{"start:Rewarded_Android", "showFailed:Rewarded_iOS:ALREADY_SHOWING"}));
}

TEST_F(AdNetworkTest, AnswersForADestroyedComponentAreDropped) {
    initialize();
    // Kept apart from the shared log so that an answer to the component could not be mistaken for
    // one to the fixture's recorder.
    Log componentLog;
    GameObject* holder = GameObject::create("Holder");
    auto* listener = holder->addComponent<RecorderComponent>(&componentLog);
    AdNetwork::load(kAndroid, listener);
    // Destroyed while the load is pending, so the network is left with a listener it must no
    // longer call when the delay is over.
    GameObject::destroy(holder);
    loop->runFor(config::kLoadDelaySeconds + 0.05);
    EXPECT_EQ(componentLog, Log{});
    EXPECT_TRUE(AdNetwork::isReady(kAndroid)); // the network loaded it all the same
}

TEST_F(AdNetworkTest, ASceneChangeDuringTheVideoAnswersInterrupted) {
    initialize();
    loadReady();
    AdNetwork::show(kAndroid, &recorder);
    loop->frame();
    EXPECT_EQ(take(), Log{"start:Rewarded_Android"});
    SceneManager::registerScene("Next", [](Scene&) {});
    SceneManager::loadScene("Next");
    // Leaves room for the scene to change and for the answer that follows. The interruption comes
    // through onShowFailure even though the start was announced, so a start is not a promise of a
    // completion.
    loop->runFrames(2);
    EXPECT_EQ(take(), Log{"showFailed:Rewarded_Android:INTERRUPTED"});
    EXPECT_FALSE(AdNetwork::isShowing());
}

} // namespace
