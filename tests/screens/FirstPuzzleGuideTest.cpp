// The guided first puzzle on the real game scene: what it points at step by step, that
// every tap still reaches the screen, what ends it, and that it never comes back.
#include "GameScreenFixture.h"

#include "engine/Input.h"
#include "engine/render/NullBackend.h"
#include "engine/ui/EventSystem.h"
#include "screens/FirstPuzzleGuide.h"
#include "screens/Onboarding.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using screens::FirstPuzzleGuide;
using screens::Onboarding;

constexpr const char* kNumbers = "Canvas/CanvasGame/PanelUserNumbers/";
constexpr const char* kSigns = "Canvas/CanvasGame/PanelSigns/";

class FirstPuzzleGuideTest : public GameScreenFixture {
protected:
    [[nodiscard]] FirstPuzzleGuide* guide() {
        engine::GameObject* root = scene().find("CanvasGuide");
        return root ? root->getComponent<FirstPuzzleGuide>() : nullptr;
    }
    [[nodiscard]] bool shown(const std::string& path) {
        engine::GameObject* o = scene().findPath(path);
        return o && o->activeInHierarchy();
    }
    // The pointed object is what a tap at its centre reaches: the guide covers nothing.
    void expectReachable(engine::GameObject* o, const char* why) {
        ASSERT_NE(o, nullptr) << why;
        loop->frame();
        engine::GameObject* hit = engine::ui::EventSystem::raycast(engine::ui::EventSystem::screenPosition(o));
        for (engine::GameObject* up = hit; up; up = up->parent())
            EXPECT_NE(up->name, "CanvasGuide") << why;
        EXPECT_TRUE(hit == o || (hit && hit->parent() == o)) << why << ": " << (hit ? hit->name : "nothing");
    }
};

TEST_F(FirstPuzzleGuideTest, ItPointsAtANumberASignASecondNumberThenTheNewNumber) {
    lines(1, {k306}); // 100 2 3 5 7 8
    play();
    ASSERT_NE(guide(), nullptr);
    struct Step {
        const char* why;
        std::function<void()> press; // what the player does before the check
        std::string target;
        const char* caption;
    };
    const Step steps[] = {
        {"a fresh puzzle", [] {}, std::string(kNumbers) + "Number0", "Tap a number"},
        {"a first number taken", [this] { tapNumber(4); }, std::string(kSigns) + "ButtonAddition", "Now a sign"},
        {"another first number in its place", [this] { tapNumber(3); }, std::string(kSigns) + "ButtonAddition",
         "Now a sign"},
        // 5 - 100 would be refused: the pointer shows the first number the sign takes.
        {"a subtraction chosen", [this] { tapSign("ButtonSubtraction"); }, std::string(kNumbers) + "Number1",
         "Then a second number"},
        {"a division that no number divides", [this] { tapSign("ButtonDivision"); },
         std::string(kSigns) + "ButtonAddition", "Now a sign"},
        {"an addition chosen", [this] { tapSign("ButtonAddition"); }, std::string(kNumbers) + "Number0",
         "Then a second number"},
    };
    for (const Step& s : steps) {
        s.press();
        loop->frame();
        EXPECT_FALSE(guide()->ended()) << s.why;
        ASSERT_NE(guide()->target(), nullptr) << s.why;
        EXPECT_EQ(guide()->target(), at(s.target)) << s.why;
        EXPECT_TRUE(shown("CanvasGuide/Pointer")) << s.why;
        EXPECT_FALSE(shown("CanvasGuide/PointerLeft")) << s.why;
        EXPECT_EQ(textOf("CanvasGuide/Bubble/TextCaption"), s.caption) << s.why;
        expectReachable(guide()->target(), s.why);
        const engine::Rect bubble = at("CanvasGuide/Bubble")->worldRect();
        const engine::Rect toasts = at("Canvas/CanvasGame/PanelLines/ToastSlot")->worldRect();
        EXPECT_GE(bubble.y, toasts.y + toasts.h) << s.why << ": a refusal's toast leaves the caption be";
        EXPECT_EQ(engine::Prefs::getInt(Onboarding::kGuideDone, 0), 0) << s.why;
    }

    // The line is finished: the new number, written as the next line's first, and the
    // guide is done from now on, even if the player leaves at once.
    tapNumber(1); // 5 + 2 = 7
    loop->frame();
    EXPECT_EQ(row(1), "7");
    EXPECT_EQ(guide()->target(), at("Canvas/CanvasGame/PanelLines/Line1"));
    EXPECT_TRUE(shown("CanvasGuide/PointerLeft"));
    EXPECT_FALSE(shown("CanvasGuide/Pointer"));
    EXPECT_EQ(textOf("CanvasGuide/Bubble/TextCaption"), "Its result is a new number to play with");
    const engine::Rect bubble = at("CanvasGuide/Bubble")->worldRect();
    const engine::Rect toasts = at("Canvas/CanvasGame/PanelLines/ToastSlot")->worldRect();
    const engine::Rect newNumber = at("Canvas/CanvasGame/PanelLines/Line1")->worldRect();
    EXPECT_GE(bubble.y, toasts.y + toasts.h) << "between the toasts";
    EXPECT_LE(bubble.y + bubble.h, newNumber.y) << "and the new number";
    EXPECT_EQ(engine::Prefs::getInt(Onboarding::kGuideDone, 0), 1);
    loop->runFor(FirstPuzzleGuide::kResultSeconds - 0.2);
    EXPECT_TRUE(shown("CanvasGuide/Bubble"));
    loop->runFor(0.3);
    EXPECT_TRUE(guide()->ended());
    for (const char* part : {"CanvasGuide/Pointer", "CanvasGuide/PointerLeft", "CanvasGuide/Bubble"})
        EXPECT_FALSE(shown(part)) << part;

    play();
    EXPECT_EQ(scene().find("CanvasGuide"), nullptr) << "never again once done";
}

// In a window of any shape the caption stands whole on the screen over the lines, clear of
// the title, the tiles and the toasts; where the tiles stand beside the lines it keeps to
// their column instead of going above the tiles, up to the window's edge. Turning the
// window while the guide is up moves it along.
TEST_F(FirstPuzzleGuideTest, TheCaptionKeepsToTheLinesInEveryWindowShape) {
    lines(1, {k306});
    play();
    ASSERT_NE(guide(), nullptr);
    auto& window = dynamic_cast<engine::render::NullBackend&>(loop->backend());
    const auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    struct Shape {
        const char* why;
        engine::Size screen;
    };
    const Shape shapes[] = {
        {"portrait", {540, 960}},        {"16:9", {1280, 720}},          {"the smallest landscape", {960, 540}},
        {"4:3, landscape", {1024, 768}}, {"portrait again", {540, 960}},
    };
    for (const Shape& s : shapes) {
        window.resize(s.screen);
        loop->frame();
        loop->frame();
        ASSERT_TRUE(shown("CanvasGuide/Bubble")) << s.why;
        const engine::Rect bubble = at("CanvasGuide/Bubble")->worldRect();
        const engine::Rect screen = at("Canvas")->worldRect();
        const engine::Rect panel = at("Canvas/CanvasGame/PanelLines")->worldRect();
        const engine::Rect toasts = at("Canvas/CanvasGame/PanelLines/ToastSlot")->worldRect();
        EXPECT_GE(bubble.x, panel.x - 0.5f) << s.why;
        EXPECT_LE(bubble.x + bubble.w, panel.x + panel.w + 0.5f) << s.why;
        EXPECT_GE(bubble.y, panel.y) << s.why;
        EXPECT_LE(bubble.y + bubble.h, panel.y + panel.h) << s.why;
        EXPECT_LE(bubble.y + bubble.h, screen.y + screen.h) << s.why;
        EXPECT_GE(bubble.y, toasts.y + toasts.h) << s.why;
        EXPECT_FALSE(overlap(bubble, at("Canvas/CanvasGame/Accumulated")->worldRect())) << s.why << ": the title";
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(overlap(bubble, at(std::string(kNumbers) + "Number" + std::to_string(i))->worldRect()))
                << s.why << ": tile " << i;
        expectReachable(guide()->target(), s.why);
    }
}

// A press on anything but what the step is about ends the guide for good, and still does
// its own job; so does the next press once the new number is shown.
TEST_F(FirstPuzzleGuideTest, APressOutsideTheStepEndsItForGood) {
    struct Case {
        const char* why;
        std::vector<int> numbers; // slots tapped first
        const char* sign; // then this sign, when given
        std::string outside;
    };
    const Case cases[] = {
        {"a sign before any number", {}, nullptr, std::string(kSigns) + "ButtonAddition"},
        {"the help button", {}, nullptr, "Canvas/CanvasGame/PanelTarget/ButtonHelp"},
        {"undo while a sign is awaited", {2}, nullptr, std::string(kSigns) + "ButtonBackOne"},
        {"clear-all while a second number is awaited", {2}, "ButtonAddition", std::string(kSigns) + "ButtonDeleteAll"},
        {"any press once the new number shows", {0, 1}, nullptr, std::string(kNumbers) + "Number3"},
    };
    for (const Case& c : cases) {
        engine::Prefs::setInt(Onboarding::kGuideDone, 0);
        lines(1, {k306});
        play();
        ASSERT_NE(guide(), nullptr) << c.why;
        if (c.numbers.size() == 2) { // a finished line: 100 + 2
            tapNumber(c.numbers[0]);
            tapSign("ButtonAddition");
            tapNumber(c.numbers[1]);
        } else {
            for (int slot : c.numbers)
                tapNumber(slot);
            if (c.sign)
                tapSign(c.sign);
        }
        loop->frame();
        ASSERT_FALSE(guide()->ended()) << c.why;
        const std::string before = row(0);
        tap(at(c.outside));
        loop->frame();
        EXPECT_TRUE(guide()->ended()) << c.why;
        EXPECT_FALSE(shown("CanvasGuide/Bubble")) << c.why;
        EXPECT_EQ(engine::Prefs::getInt(Onboarding::kGuideDone, 0), 1) << c.why;
        if (c.outside.ends_with("ButtonBackOne") || c.outside.ends_with("ButtonDeleteAll"))
            EXPECT_EQ(row(0), "") << c.why << ": the press still did its job";
        else
            EXPECT_EQ(row(0), before) << c.why;
    }
}

TEST_F(FirstPuzzleGuideTest, AWinInTheFirstLineEndsItAtOnce) {
    lines(1, {"x y 200;25;8;3;7;2;100"});
    play();
    tapNumber(0);
    tapSign("ButtonMultiplication");
    tapNumber(1);
    loop->frame();
    ASSERT_TRUE(game()->isGameOver);
    EXPECT_TRUE(guide()->ended());
    EXPECT_FALSE(shown("CanvasGuide/Bubble"));
    EXPECT_EQ(engine::Prefs::getInt(Onboarding::kGuideDone, 0), 1);
}

// Not done until a line is finished or a press goes elsewhere: a player who leaves the
// puzzle before is guided again. The help dialog hides it while it is up.
TEST_F(FirstPuzzleGuideTest, ItWaitsForTheNextPuzzleAndHidesUnderTheHelpDialog) {
    lines(1, {k306});
    play();
    tapNumber(2);
    play(); // the game scene again, as back and a mode button would open it
    ASSERT_NE(guide(), nullptr);
    loop->frame();
    EXPECT_FALSE(guide()->ended());
    EXPECT_EQ(guide()->target(), at(std::string(kNumbers) + "Number0"));
    EXPECT_TRUE(shown("CanvasGuide/Pointer"));

    helpReady();
    game()->onClickDialogHelp(); // as its key, H, would: no press to end the guide
    loop->frame();
    EXPECT_FALSE(shown("CanvasGuide/Pointer"));
    EXPECT_FALSE(shown("CanvasGuide/Bubble"));
    at("Canvas/CanvasGame/DialogHelp")->setActive(false);
    loop->frame();
    EXPECT_FALSE(guide()->ended());
    EXPECT_TRUE(shown("CanvasGuide/Pointer"));
}

} // namespace
