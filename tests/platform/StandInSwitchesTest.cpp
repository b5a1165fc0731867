/*
 * Checks that a switch applied by name changes one behaviour of the local game services or the ad
 * network and leaves the others as they were. behaviour() drives both through sign-in, report,
 * score load, ad load and ad show and sums up the answers in one line of words, which is compared
 * with a table row. Switches, services and ad network keep their state between calls, so
 * everything is reset before the next name is applied.
 */
#include "platform/StandInSwitches.h"

#include "gameservices/GameServicesFixture.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdsConfig.h"

namespace {

using namespace gameservicestest;
namespace ads = platform::ads;
using platform::StandInSwitches;

// Notes the last load or show failure of the ad network.
struct AdOutcome : ads::LoadListener, ads::ShowListener {
    // Stays empty until an answer arrives, so a missing answer gives a bare "ad-", which matches
    // no expected line.
    std::string last;
    void onAdLoaded(const std::string&) override { last = "loaded"; }
    void onAdFailedToLoad(const std::string&, ads::LoadError e, const std::string&) override {
        last = ads::errorName(e);
    }
    void onShowFailure(const std::string&, ads::ShowError e, const std::string&) override { last = ads::errorName(e); }
    void onShowStart(const std::string&) override { last = "started"; }
    void onShowClick(const std::string&) override {}
    void onShowComplete(const std::string&, ads::CompletionState) override {}
};

class StandInSwitchesTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        ads::AdNetwork::reset();
    }
    void TearDown() override {
        ads::AdNetwork::reset();
        GameServicesTest::TearDown();
    }
    // What the services do with every switch as it stands, in one line.
    std::string behaviour() {
        // A refused sign-in leaves out the report and load words, and a failed ad load leaves out
        // the show. The expected lines are shorter in those cases.
        std::string out;
        out += signIn() ? "signin " : "no-signin ";
        if (gs::GameServices::isAuthenticated()) {
            out += report(1, cfg::leaderboard_easy).value_or(false) ? "report " : "no-report ";
            out += loadPlayer(cfg::leaderboard_easy)->valid() ? "load " : "no-load ";
        }
        // The network is handed this local as its listener, so the test resets the network before
        // it runs the loop again after behaviour() returns.
        AdOutcome outcome;
        ads::AdNetwork::initialize("1", true);
        ads::AdNetwork::load(ads::config::kPlacements[0], &outcome);
        loop->runFor(ads::config::kLoadDelaySeconds + 0.05);
        out += "ad-" + outcome.last;
        if (outcome.last == "loaded") {
            ads::AdNetwork::show(ads::config::kPlacements[0], &outcome);
            loop->frame();
            out += " ad-" + outcome.last;
        }
        return out;
    }
};

struct SwitchCase {
    const char* name;
    const char* behaviour;
};
// In the second row the load still succeeds after a failed report: valid() tells that the load was
// answered well, not that the player has a score.
const SwitchCase kSwitchCases[] = {
    {"gameservices-refuse-signin", "no-signin ad-loaded ad-started"},
    {"gameservices-fail-reports", "signin no-report load ad-loaded ad-started"},
    {"gameservices-fail-loads", "signin report no-load ad-loaded ad-started"},
    {"ads-fail-loads", "signin report load ad-NO_FILL"},
    {"ads-fail-shows", "signin report load ad-loaded ad-VIDEO_PLAYER_ERROR"},
};

TEST_F(StandInSwitchesTest, EachNameTurnsOnItsOwnSwitch) {
    EXPECT_EQ(behaviour(), "signin report load ad-loaded ad-started");
    // A switch added without a row in the table fails here.
    ASSERT_EQ(StandInSwitches::names().size(), std::size(kSwitchCases));
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.name);
        // The resets turn the previous row's switch off again; otherwise the refused sign-in of
        // row one would spoil row two. They must come before apply(), or they would undo it. The
        // store file per row keeps scores apart.
        gs::GameServices::reset();
        gs::GameServices::activate(dir / (std::string(c.name) + ".sqlite"));
        ads::AdNetwork::reset();
        ASSERT_TRUE(StandInSwitches::apply(c.name));
        EXPECT_EQ(behaviour(), c.behaviour);
    }
    // Names must match in full: this one is only the beginning of a real name.
    EXPECT_FALSE(StandInSwitches::apply("gameservices-refuse"));
    EXPECT_FALSE(StandInSwitches::apply(""));
}

} // namespace
