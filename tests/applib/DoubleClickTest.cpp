/*
 * Checks the component that fires once a set number of presses lands within a delay. build() makes
 * a scene with one target that carries both a Button and the detector, and pressAt() taps it at
 * given moments of game time, noting after each tap how often the detector has fired and where its
 * series stands. The counters belong to the fixture, so they outlive a rebuilt scene.
 */
#include "applib/DoubleClick.h"

#include "GameFixture.h"

#include <ostream>
#include <vector>

namespace {

using applib::DoubleClick;
using engine::GameObject;

class DoubleClickTest : public GameFixture {
protected:
    void build(int presses, float delay) {
        load("Presses", [this, presses, delay](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            target = GameObject::create("Target", canvas);
            target->rect.size = {400, 200};
            target->addComponent<engine::ui::Image>();
            target->addComponent<engine::ui::Button>()->onClick.addListener([this] { ++clicks; });
            detector = target->addComponent<DoubleClick>([presses, delay](DoubleClick& d) {
                d.numeberOfClicks = presses;
                d.clickdelay = delay;
            });
            detector->onDoubleClick.addListener([this] { ++fired; });
        });
        loop->frame();
    }
    // Presses at these game times from now, in seconds, to the nearest frame; after each,
    // the number fired so far and the count of the series.
    struct After {
        int fired;
        // A float like the detector's own field; the counts are small whole numbers, so comparing
        // them exactly works.
        float clicked;
        friend bool operator==(const After&, const After&) = default;
        friend std::ostream& operator<<(std::ostream& out, const After& a) {
            return out << "{fired " << a.fired << ", clicked " << a.clicked << "}";
        }
    };
    std::vector<After> pressAt(const std::vector<double>& times) {
        std::vector<After> out;
        const double start = engine::Time::time();
        for (double t : times) {
            // Each time is measured from the common start, so the two frames every tap() runs do
            // not add up over a series. The small tolerance keeps rounding from costing an extra
            // frame.
            while (engine::Time::time() - start < t - 1e-9)
                loop->frame();
            tap(target);
            out.push_back({fired, detector->clicked});
        }
        return out;
    }

    GameObject* target = nullptr;
    DoubleClick* detector = nullptr;
    int fired = 0;
    int clicks = 0;
};

TEST_F(DoubleClickTest, SeriesFireWithinTheDelayAndStartOver) {
    struct Case {
        const char* why;
        int presses;
        float delay;
        std::vector<double> times;
        std::vector<After> after;
    };
    // In the second case the press at 0.7 s comes too late to fire but leaves the count at 2; the
    // one at 0.8 s goes past two and clears it, and those at 0.9 and 1.1 s form a new pair.
    const Case cases[] = {
        {"two presses 0.3 s apart fire once", 2, 0.5f, {0, 0.3}, {{0, 1}, {1, 0}}},
        {"0.7 s apart they do not; a third press clears, a fourth begins anew",
         2,
         0.5f,
         {0, 0.7, 0.8, 0.9, 1.1},
         {{0, 1}, {0, 2}, {0, 0}, {0, 1}, {1, 0}}},
        {"five quick presses fire the five-press switch",
         5,
         1.0f,
         {0, 0.15, 0.3, 0.45, 0.6},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}}},
        {"a press that falls short more than a second into the series clears it, whatever the delay",
         5,
         2.0f,
         {0, 0.3, 0.6, 1.1, 1.2},
         {{0, 1}, {0, 2}, {0, 3}, {0, 0}, {0, 1}}},
        {"the press that completes the series has the whole delay",
         5,
         2.0f,
         {0, 0.3, 0.6, 0.9, 1.5},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}}},
    };
    for (const Case& c : cases) {
        // The next scene's detector starts afresh, but this counter would carry over from the case
        // before.
        fired = 0;
        build(c.presses, c.delay);
        EXPECT_EQ(pressAt(c.times), c.after) << c.why;
    }
}

TEST_F(DoubleClickTest, PressesReachItBesideAButtonThatStillClicks) {
    build(2, 0.5f);
    pressAt({0, 0.1});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clicks, 2);
}

} // namespace
