/*
 * Flies coins across a small results-like screen under a virtual clock and compares the shown
 * count with the stored one. Granted coins enter the balance first, are then held back from the
 * counter, and come into view as coins land. Single coins are set up by hand to test the path, the
 * count label and the landing; a whole burst runs as a sequence on a host component. The tests
 * share the objects that SetUp builds, so those pointers hold good only while that scene and its
 * objects live.
 */
#include "coins/CoinEffect.h"

#include "coins/CoinsEffect.h"

#include "applib/Motion.h"
#include "engine/Sound.h"

#include "CoinsFixture.h"

#include <cmath>

namespace {

using coins::CoinBurst;
using coins::CoinEffect;
using coins::CoinsHelper;
using engine::GameObject;
using engine::Vec3;

class CoinEffectTest : public CoinsFixture {
protected:
    // A results-like screen: a pack at the bottom with its label and release point beside
    // it, a counter at the top; its host component runs the bursts.
    void SetUp() override {
        CoinsFixture::SetUp();
        load("Results", [this](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            counter = GameObject::create("TextCoins", canvas);
            counter->localPosition = {300, 800, 0};
            counter->addComponent<CoinsHelper>()->TextCoins = counter->addComponent<engine::ui::Text>();
            pack = GameObject::create("paquetCoin", canvas);
            pack->localPosition = {-200, -500, 0};
            label = GameObject::create("TextCoinDown", pack)->addComponent<engine::ui::Text>();
            // Coins are created under this object. It is a sibling of the pack, not its child, so
            // hiding the pack does not reach coins still in the air.
            release = GameObject::create("coinsNewCoins", canvas);
            release->localPosition = {-200, -500, 0};
            host = GameObject::create("Host", canvas)->addComponent<engine::Component>();
        });
    }

    // A burst that shows count coins granted (stored) just now.
    CoinBurst burst(int count, double pause, std::optional<float> flight = std::nullopt) {
        // Grant first, then hold: the balance takes the coins at once while the counter goes on
        // showing the count without them.
        CoinsHelper::upCoins(count);
        // The hold is kept in the fixture as well, so a test can give back what a broken-off burst
        // never landed.
        held = CoinsHelper::holdCoins(count);
        return {CoinEffect::kTemplate, release, counter, pack, label, count, pause, flight, held};
    }
    // A coin of one granted coin released now at the release point, aimed at the counter.
    CoinEffect* releaseCoin(float flight) {
        CoinsHelper::upCoins(1);
        const coins::CoinsHold one = CoinsHelper::holdCoins(1);
        // The template has to be registered before instantiate can find it by its name.
        CoinEffect::registerTemplate();
        GameObject* coin = engine::SceneManager::instantiate(CoinEffect::kTemplate, release);
        coin->setPosition(release->position());
        auto* effect = coin->getComponent<CoinEffect>();
        // These fields go in before StartLerping: when it returns, both ends of the flight are
        // fixed and the label has already lost its coin.
        effect->timeTakenDuringLerp = flight;
        effect->endTarget = counter;
        effect->textDown = label;
        effect->held = one;
        effect->StartLerping();
        return effect;
    }
    // A landed coin is destroyed, so the coins found in the scene are those still in the air.
    [[nodiscard]] static std::size_t flying() { return scene().findObjectsOfType<CoinEffect>().size(); }

    GameObject* counter = nullptr;
    GameObject* pack = nullptr;
    GameObject* release = nullptr;
    engine::ui::Text* label = nullptr;
    engine::Component* host = nullptr;
    coins::CoinsHold held;
};

TEST_F(CoinEffectTest, TheResultsBurstReleasesACoinEveryTenthOfASecond) {
    label->setText("+10");
    // No flight time is passed, so the burst uses its default, the 0.2 s the table counts on.
    host->startSequence(coins::coinBurst(burst(10, 0.1)));
    // Coin k leaves at 1.0 + 0.1 k and lands 0.2 s later; the pack goes at 2.2 s.
    struct Moment {
        double t;
        const char* label;
        int shown;
        std::size_t flying;
        bool pack;
    };
    // The samples lie about 0.05 s from the nearest event, so a frame's delay cannot tip them. At
    // 1.25 s the coins of 1.0, 1.1 and 1.2 have left, giving "+7"; the first landed at 1.2, so one
    // is shown and two fly.
    const Moment moments[] = {
        {0.95, "+10", 0, 0, true}, {1.05, "+9", 0, 1, true}, {1.25, "+7", 1, 2, true}, {1.55, "+4", 4, 2, true},
        {1.95, "", 8, 2, true},    {2.15, "", 10, 0, true},  {2.25, "", 10, 0, false},
    };
    for (const Moment& m : moments) {
        runUntil(m.t);
        SCOPED_TRACE(m.t);
        EXPECT_EQ(label->text, m.label);
        EXPECT_EQ(shownCoins(), std::to_string(m.shown));
        EXPECT_EQ(flying(), m.flying);
        EXPECT_EQ(pack->activeSelf(), m.pack);
    }
    // burst() stored the ten before the first release; landings change only what the counter
    // shows.
    EXPECT_EQ(storedBalance(), 10);
    EXPECT_EQ(textAt("Canvas/TextCoins"), "10");
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
}

TEST_F(CoinEffectTest, ACoinFliesStraightToWhereTheCounterWasAtItsRelease) {
    const Vec3 from = release->position();
    const Vec3 to = counter->position();
    label->setText("+1");
    CoinEffect* coin = releaseCoin(0.4f);
    EXPECT_EQ(coin->_startPosition, from);
    EXPECT_EQ(coin->_endPosition, to);
    counter->localPosition = {-400, 0, 0}; // the counter moves away mid-flight

    runUntil(0.2);
    // Within one fixed step of the middle of the line to the old place.
    const Vec3 at = coin->gameObject()->position();
    const Vec3 line = to - from;
    // The progress is taken from y and then used to predict x, so the straight-line check does not
    // depend on the exact time. The 0.06 tolerance on k allows 0.024 s of the 0.4 s flight.
    const float k = (at.y - from.y) / line.y;
    EXPECT_NEAR(k, 0.5f, 0.06f);
    EXPECT_NEAR(at.x, from.x + line.x * k, 0.01f) << "on the straight line";
    EXPECT_TRUE(coin->isLerping);
    EXPECT_EQ(shownCoins(), "0");

    runUntil(0.45);
    EXPECT_EQ(flying(), 0u) << "landed and gone";
    EXPECT_EQ(shownCoins(), "1");
    EXPECT_EQ(storedBalance(), 1) << "landing stores no second coin";
}

TEST_F(CoinEffectTest, TheCountLabelLosesOneCoinPerRelease) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The last coin leaves an empty label, not "+0". Spaces around the sign and the number are
    // accepted, and a bare number gets its plus sign when it is rewritten.
    const Case cases[] = {
        {"+10", "+9"}, {"+2", "+1"}, {"+1", ""}, {" + 3 ", "+2"}, {"7", "+6"},
    };
    for (const Case& c : cases) {
        label->setText(c.before);
        // No frame runs in this loop: the label must change within the release itself.
        releaseCoin(0.2f);
        EXPECT_EQ(label->text, c.after) << c.before;
    }
}

TEST_F(CoinEffectTest, ALabelWithoutANumberIsLoggedAndTheCoinStillLands) {
    label->setText("+ten");
    releaseCoin(0.2f);
    EXPECT_EQ(label->text, "+ten");
    EXPECT_EQ(logCount("<color=red>coin count label holds no number: \"+ten\"</color>"), 1);
    // The landing works from the hold, not from the label, so the unreadable text does not keep
    // the coin from being counted.
    runUntil(0.3);
    EXPECT_EQ(shownCoins(), "1");
}

TEST_F(CoinEffectTest, AFlightOfNoTimeLandsAtTheFirstStep) {
    label->setText("+1");
    const Vec3 to = counter->position();
    CoinEffect* coin = releaseCoin(0.0f);
    // The coin is gone once it lands, so it is watched through a weak reference.
    const engine::Ref<engine::GameObject> watched = coin->gameObject();
    // Checks each frame up to the first fixed step. Progress worked out as elapsed over flight
    // time would be 0/0 here, and the NaN would show in the position.
    while (engine::Time::time() < engine::Time::fixedDeltaTime()) {
        loop->frame();
        if (engine::GameObject* o = watched.get()) {
            const Vec3 at = o->position();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << "no NaN on the way";
            if (engine::Time::time() >= engine::Time::fixedDeltaTime()) {
                EXPECT_EQ(at, to);
            }
        }
    }
    // If the coin still stood on the counter when the loop ended, this frame lets it go.
    loop->frame();
    EXPECT_FALSE(watched.get());
    EXPECT_EQ(shownCoins(), "1");
    EXPECT_EQ(flying(), 0u);
}

TEST_F(CoinEffectTest, WithLessMotionEveryFlightLandsWithinItsFirstSteps) {
    // A named local lives to the end of the test; an unnamed temporary would be gone before the
    // first release.
    const LessMotion less;
    label->setText("+2");
    for (const float flight : {0.3f, 2.0f}) {
        SCOPED_TRACE(flight);
        const engine::Ref<engine::GameObject> watched = releaseCoin(flight)->gameObject();
        // The limit is relative to now because the second coin starts later on the same clock.
        const double until = engine::Time::time() + 3 * engine::Time::fixedDeltaTime();
        while (engine::Time::time() < until)
            loop->frame();
        EXPECT_FALSE(watched.get()) << "landed, far sooner than its flight time";
    }
    EXPECT_EQ(shownCoins(), "2");
    EXPECT_EQ(flying(), 0u);
}

TEST_F(CoinEffectTest, EachCoinSoundsAsItLandsAndReducedMotionDropsOnlyTheFlight) {
    std::vector<std::string> played;
    engine::Sound::setSink([&](std::string_view name) { played.emplace_back(name); });
    struct Case {
        const char* why;
        bool reduced;
        double at; // after the release
        int shown;
    };
    // A 0.4 s flight: mid-way nothing has landed with full motion; reduced, the coin is on
    // the counter by the first fixed step.
    const Case cases[] = {
        {"full motion, mid-flight", false, 0.2, 0},
        {"full motion, landed", false, 0.45, 1},
        {"reduced motion, first step", true, 0.03, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        applib::Motion::setReduced(c.reduced);
        // The counter keeps the coins of earlier cases, so each case measures its own gain.
        const int before = std::stoi(shownCoins());
        played.clear();
        label->setText("+1");
        const double from = engine::Time::time();
        (void)releaseCoin(0.4f);
        runUntil(from + c.at);
        EXPECT_EQ(std::stoi(shownCoins()) - before, c.shown);
        // The expected list holds one landing sound per coin shown, so it is empty for the
        // mid-flight case.
        EXPECT_EQ(played, std::vector<std::string>(static_cast<std::size_t>(c.shown), CoinEffect::kLandSound));
        // Lets the coin of the mid-flight case land here, before the next case clears the list and
        // counts anew.
        runUntil(from + 0.5);
    }
    // The sink refers to the local list, so it must be replaced before that list goes out of
    // scope.
    engine::Sound::setSink({});
}

TEST_F(CoinEffectTest, ABurstEndsWhenItsReleasePointGoes) {
    label->setText("+10");
    host->startSequence(coins::coinBurst(burst(10, 0.1)));
    // Two coins have left, at 1.0 and 1.1 s, and the first would land at 1.2 s: the label says
    // "+8" and nothing is shown yet.
    runUntil(1.15);
    GameObject::destroy(release); // the coins in flight are its children
    // Well past 2.2 s, when an unbroken burst would have finished, so a late release or landing
    // would be noticed.
    runUntil(3);
    EXPECT_EQ(shownCoins(), "0") << "coins destroyed in flight show nothing";
    EXPECT_EQ(label->text, "+8") << "no coin left after the point went";
    // No coin landed, so the hold still covers all ten and giving it back takes the counter from 0
    // to 10.
    CoinsHelper::releaseCoins(held); // what the burst's owner does when it goes
    EXPECT_EQ(shownCoins(), "10");
    EXPECT_EQ(storedBalance(), 10);
}

} // namespace
