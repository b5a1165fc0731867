/*
 * Checks that a stored choice for or against less motion wins over the system's wish, that the
 * wish counts when nothing is stored, and that seconds() gives zero when motion is reduced and its
 * argument unchanged otherwise.
 */
#include "applib/Motion.h"

#include "GameFixture.h"

namespace {

using applib::Motion;

class MotionTest : public GameFixture {
protected:
    void TearDown() override {
        Motion::setSystemPrefersReduced(std::nullopt);
        GameFixture::TearDown();
    }
};

TEST_F(MotionTest, ThePlayersChoiceWinsOverTheSystemsWish) {
    struct Case {
        const char* why;
        int stored; // -1: never chosen
        bool system;
        bool reduced;
    };
    const Case cases[] = {
        {"nothing chosen, nothing wished: full motion", -1, false, false},
        {"nothing chosen: the system's wish", -1, true, true},
        {"turned off here, wished by the system", 0, true, false},
        {"turned on here, not wished", 1, false, true},
    };
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        // -1 leaves the key out, since a stored 0 is a choice of its own: full motion.
        if (c.stored >= 0)
            engine::Prefs::setInt(Motion::kPref, c.stored);
        Motion::setSystemPrefersReduced(c.system);
        EXPECT_EQ(Motion::reduced(), c.reduced) << c.why;
        EXPECT_EQ(Motion::seconds(0.3), c.reduced ? 0.0 : 0.3) << c.why;
        EXPECT_EQ(Motion::seconds(0.5f), c.reduced ? 0.0f : 0.5f) << c.why;
    }
}

TEST_F(MotionTest, TheSwitchIsStored) {
    Motion::setReduced(true);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Prefs::getInt(Motion::kPref, -1), 1);
    Motion::setReduced(false);
    EXPECT_EQ(engine::Prefs::getInt(Motion::kPref, -1), 0);
    EXPECT_FALSE(Motion::reduced());
}

} // namespace
