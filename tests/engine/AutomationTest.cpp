/*
 * Drives script text through a parser and then through a headless game loop, and checks what the
 * steps did to a small test scene. The parser tests need no scene and look at line numbers,
 * arguments and messages only. The others share a fixture whose "Menu" builder refills its
 * pointers at each load, so a pointer is to be read after the load a test relies on. A script goes
 * through parse, its set-up steps, the scene load and then its remaining steps, either in one run
 * or by one advance call after another. Prefs, the clock and the full-screen flag are reached
 * through static calls and outlive a scene, so the fixture puts them back after each test.
 */
#include "engine/Automation.h"
#include "Probe.h"
#include "TempDir.h"
#include "engine/Prefs.h"
#include "engine/Screen.h"

#include <chrono>
#include <sstream>

using namespace engine;
using namespace enginetest;

namespace {

TEST(AutomationParse, StepsCommentsQuotesAndEscapes) {
    ScriptFailure failure;
    auto script = Automation::parse("# a whole-line comment\n"
                                    "\n"
                                    "tap \"Canvas/My Button\"   # a trailing comment\n"
                                    "expect-text Canvas/Label Hello  world  \n"
                                    "type \"  kept blanks  \"\n"
                                    "type a \\# b#c # gone\n"
                                    "expect-text Canvas/Label two\\nlines\r\n"
                                    "pref-string name Jürgen Groß\n"
                                    "release\n",
                                    &failure);
    // The streamed text is evaluated only when the assertion fails, so a passing parse does not
    // touch the failure it prints.
    ASSERT_TRUE(script) << failure.line << ": " << failure.message;
    struct Expected {
        int line;
        const char* command;
        std::vector<std::string> args;
    };
    const Expected expected[] = {
        {3, "tap", {"Canvas/My Button"}},
        {4, "expect-text", {"Canvas/Label", "Hello  world"}},
        {5, "type", {"  kept blanks  "}},
        {6, "type", {"a # b#c"}},
        {7, "expect-text", {"Canvas/Label", "two\nlines"}},
        {8, "pref-string", {"name", "Jürgen Groß"}},
        {9, "release", {}},
    };
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(script->steps().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(script->steps()[i].line, expected[i].line);
        EXPECT_EQ(script->steps()[i].command, expected[i].command);
        EXPECT_EQ(script->steps()[i].args, expected[i].args) << "line " << expected[i].line;
    }
}

// Parsing rejects the whole script, so valid steps ahead of the bad one, such as the leading
// "frames 1", do not run either.
TEST(AutomationParse, BadStepsFailWithTheirLineBeforeAnythingRuns) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    // Several cases have the right shape and a wrong value: 3000000000 is a whole number but above
    // the 32-bit limit of 2147483647, and 30 February is well formed but no real day. The two
    // blank lines before "key space" show that the reported line counts from the start of the
    // text.
    const Case cases[] = {
        {"frames 1\nclick Canvas/B\n", 2, "unknown step \"click\""},
        {"wait\n", 1, "wait needs 1 argument(s)"},
        {"wait -1\n", 1, "wait needs a number of seconds, 0 or more"},
        {"wait soon\n", 1, "wait needs a number of seconds, 0 or more"},
        {"frames 2.5\n", 1, "frames needs a whole number, 0 or more"},
        {"\n\nkey space\n", 3, "unknown key \"space\""},
        {"tap \"Canvas/B\n", 1, "a quote is not closed"},
        {"frames 1\n  \"tap Canvas/B\nframes 1\n", 2, "a quote is not closed"},
        {"tap Canvas/A Canvas/B\n", 1, "unexpected \"Canvas/B\" after tap"},
        {"pref-int coins 3000000000\n", 1, "pref-int needs a 32-bit integer value"},
        {"pref-float time fast\n", 1, "pref-float needs a number value"},
        {"now 2026-02-30T10:00:00\n", 1, "now needs a real date and time"},
        {"release now\n", 1, "unexpected \"now\" after release"},
        {"key alt+space\n", 1, "unknown key \"alt+space\""},
        {"key Return\n", 1, "unknown key \"Return\""},
        {"window closed\n", 1, "unknown window change \"closed\""},
        {"expect-fullscreen yes\n", 1, "expect-fullscreen needs on or off"},
        {"expect-text-height 0\n", 1, "expect-text-height needs a number of pixels above 0"},
        {"expect-text-height big\n", 1, "expect-text-height needs a number of pixels above 0"},
        {"await-text 0 Canvas/B Ready\n", 1, "await-text needs a number of seconds above 0"},
        {"await-text 5000 Canvas/B Ready\n", 1, "at most 3600"},
        {"await-text 5\n", 1, "await-text needs 2 argument(s)"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps a line or message of the previous case from satisfying
        // the checks.
        ScriptFailure failure;
        EXPECT_FALSE(Automation::parse(c.script, &failure)) << c.script;
        EXPECT_EQ(failure.line, c.line) << c.script;
        // A substring is enough here, so a message may say more than the table lists, as with "at
        // most 3600".
        EXPECT_NE(failure.message.find(c.message), std::string::npos) << c.script << " -> " << failure.message;
    }
}

// Counts the clicks that reach it through the event system.
class Counter : public Component {
public:
    int clicks = 0;
    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerClick(const PointerEvent&) override { ++clicks; }
};

// Holds the scene, the temporary prefs and the helpers that run scripts. The component pointers
// are set by the "Menu" builder, not by SetUp, and are null until the first load; each later load
// points them at the newly built objects.
class AutomationTest : public EngineTest {
protected:
    ui::Button* button = nullptr;
    ui::InputField* field = nullptr;
    Counter* under = nullptr;
    // Counts clicks on the button over the whole test. A scene load does not clear it; restart
    // does.
    int clicks = 0;
    // The value -1 is also the fallback the builder passes to getInt, so a load without stored
    // coins reads as -1 and cannot be taken for a real amount.
    std::int32_t coinsAtLoad = -1;
    // As a member it outlives TearDown, so the prefs file inside it is closed before the directory
    // object is destroyed.
    TempDir dir;

    // Only registers the scenes. Loading is left to each test so that set-up steps can change
    // prefs before the builder reads them.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::open(dir / "prefs.sqlite");
        SceneManager::registerScene("Menu", [this](Scene&) {
            // Reading the pref while the scene is being built is what lets a test prove that
            // set-up steps ran before the load.
            coinsAtLoad = Prefs::getInt("coins", -1);
            GameObject::create("Main Camera")->addComponent<Camera>();
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<ui::Canvas>();
            GameObject* b = GameObject::create("Button", canvas);
            b->rect.size = {300, 100};
            b->localPosition = {0, 400, 0};
            b->addComponent<ui::Image>();
            button = b->addComponent<ui::Button>();
            button->onClick.addListener([this] { ++clicks; });
            GameObject* label = GameObject::create("Label", b);
            label->addComponent<ui::Text>()->text = "Play";
            // With this off, a pointer over the label reaches the button behind it, which is what
            // a tap on the label's path depends on.
            label->getComponent<ui::Text>()->raycastTarget = false;
            // A target half covered by a later sibling.
            GameObject* low = GameObject::create("Under", canvas);
            low->rect.size = {300, 100};
            low->addComponent<ui::Image>();
            under = low->addComponent<Counter>();
            // Neither this object nor Under is given a position, so they share a centre. The
            // 100-unit veil hides the middle of the 300-unit target and leaves 100 units free on
            // each side, yet a tap on Under must still count as covered.
            GameObject* veil = GameObject::create("Veil", canvas);
            veil->rect.size = {100, 100};
            veil->addComponent<ui::Image>();
            GameObject* hidden = GameObject::create("Hidden", canvas);
            hidden->setActive(false);
            // The text is set although the object is inactive, so "expect-text Canvas/Hidden
            // secret" can fail for being inactive and not for a wrong text.
            hidden->addComponent<ui::Text>()->text = "secret";
            GameObject* f = GameObject::create("Field", canvas);
            f->rect.size = {600, 100};
            f->localPosition = {0, -400, 0};
            f->addComponent<ui::Image>();
            field = f->addComponent<ui::InputField>();
            // Active and with an image like the other targets, so its position is what makes a
            // press on it fail.
            GameObject* off = GameObject::create("Offscreen", canvas);
            off->localPosition = {5000, 0, 0};
            off->addComponent<ui::Image>();
        });
        // Gives the scripts a second registered name to check against while "Menu" is the loaded
        // scene.
        SceneManager::registerScene("Game", [](Scene&) { GameObject::create("Board"); });
    }
    // Undoes what steps such as "now" and "key f11" change outside the scene; without this the
    // next test would start with a set clock or in full screen.
    void TearDown() override {
        EngineTest::TearDown();
        Prefs::close();
        Time::clearNow();
        Screen::setFullScreen(false);
    }
    // Parses and runs a script from its set-up, loading "Menu" in between as the app does.
    std::optional<ScriptFailure> run(const std::string& text) {
        // Parse, set-up and step failures all come back through the one optional, and an empty
        // result means the script passed.
        ScriptFailure failure;
        auto script = Automation::parse(text, &failure);
        // Leaves before the set-up steps and the load, so a script that does not parse changes no
        // prefs and builds no scene.
        if (!script)
            return failure;
        if (auto f = script->runSetup())
            return f;
        SceneManager::loadSceneNow("Menu");
        // Uses the fixture's current loop without resetting it, so frames and clock time add up
        // when a test calls this more than once.
        return script->run(*loop);
    }
    // A new loop (clocks, input and window state from zero) over a newly loaded "Menu".
    void restart() {
        // The old loop is destroyed before the new one is built. Assigning alone would construct
        // the new loop first and then run the old one's destructor, with both alive in between.
        loop.reset();
        loop = std::make_unique<GameLoop>(std::make_unique<render::NullBackend>(Size{540, 960}));
        clicks = 0;
        SceneManager::loadSceneNow("Menu");
    }
    // Records how a stepped script ended and how many frames each advance call ran, the last call
    // included.
    struct Driven {
        Automation::Progress end = Automation::Progress::Running;
        std::vector<std::int64_t> framesPerCall;
    };
    // Calls advance until the script is over (a runaway script stops at 1000 calls).
    Driven advanceToEnd(Automation& script) {
        // The body runs at least once, so a script without frames still gives one entry, {0}. If
        // the 1000-call limit stops the loop, end stays Running and the caller's check on it
        // fails.
        Driven d;
        do {
            const std::int64_t before = Time::frameCount();
            d.end = script.advance(*loop);
            d.framesPerCall.push_back(Time::frameCount() - before);
        } while (d.end == Automation::Progress::Running && d.framesPerCall.size() < 1000);
        return d;
    }
};

// Asks the app to quit in the update of a given frame.
class QuitsAtFrame : public Component {
public:
    // Compared for equality with the loop's frame count, so the quit is asked for in that one
    // frame and not in later ones.
    std::int64_t frame = 0;
    void update() override {
        if (Time::frameCount() == frame)
            Application::quit();
    }
};

// The two clicks come from the tap on the button and the tap on its label. Backspace removes the
// final e of "Grüße" and leaves the two-byte ß whole.
TEST_F(AutomationTest, TapsGoThroughHitTestingAndChecksPass) {
    const auto failure = run("expect-scene Menu\n"
                             "expect-text Canvas/Button Play\n"
                             "tap Canvas/Button\n"
                             "tap Canvas/Button/Label\n" // the label catches nothing; its button does
                             "expect-active Canvas/Button/Label\n"
                             "expect-inactive Canvas/Hidden\n"
                             "tap Canvas/Field\n"
                             "type Grüße\n"
                             "key backspace\n"
                             "expect-text Canvas/Field Grüß\n");
    ASSERT_FALSE(failure) << failure->line << ": " << failure->message;
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(field->text(), "Grüß");
}

// Parses and runs by hand, because the run helper would load "Menu" again and lose the sprite put
// on the button here.
TEST_F(AutomationTest, ExpectSpriteReadsTheNameThePictureWasLoadedBy) {
    SceneManager::loadSceneNow("Menu");
    auto pixels = std::make_shared<const ImageData>(ImageData{1, 1, {0, 0, 0, 255}});
    button->gameObject()->getComponent<ui::Image>()->sprite =
        std::make_shared<const Sprite>(pixels, Vec2{0.5f, 0.5f}, "flagCA");
    ScriptFailure f;
    auto script = Automation::parse("expect-sprite Canvas/Button flagCA\n", &f);
    ASSERT_TRUE(script) << f.message;
    const auto failure = script->run(*loop);
    EXPECT_FALSE(failure) << failure->message;
}

// The press and three further frames leave the button pressed with no click, since a click needs
// the pointer to go up again.
TEST_F(AutomationTest, PressHoldsUntilRelease) {
    const auto failure = run("press Canvas/Button\nframes 3\n");
    ASSERT_FALSE(failure) << failure->message;
    EXPECT_EQ(button->state(), ui::SelectionState::Pressed);
    EXPECT_EQ(clicks, 0);
    ScriptFailure f;
    // A separate script does not know of the press made by the first one, so its release fails and
    // the button stays held.
    auto rest = Automation::parse("release\n", &f);
    // A release of its own has no press to end.
    EXPECT_EQ(rest->run(*loop)->message, "release without a press");
    // The pointer is still down, so an up event at the button's own position, taken in by one
    // frame, completes the click.
    Input::pushPointerUp(ui::EventSystem::screenPosition(button->gameObject()));
    loop->frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(AutomationTest, AFailingStepSaysWhereAndWhyAndStopsTheScript) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    // The order matters for full screen: "expect-fullscreen on" has to fail before the case that
    // presses f11, as the flag is put back only in TearDown. "tap Main Camera" fails while
    // parsing, because without quotes Camera is a second argument.
    const Case cases[] = {
        {"frames 1\ntap Canvas/Nothing\n", 2, "tap Canvas/Nothing: not found"},
        {"tap Canvas/Hidden\n", 1, "tap Canvas/Hidden: inactive"},
        {"tap Canvas/Under\n", 1, "tap Canvas/Under: covered by Canvas/Veil"},
        {"press Canvas/Offscreen\n", 1, "press Canvas/Offscreen: outside the screen"},
        {"tap Main Camera\n", 1, "unexpected"},
        {"expect-text Canvas/Button Stop\n", 1,
         "expect-text Canvas/Button: text differs: expected \"Stop\", found \"Play\""},
        {"expect-text Canvas/Hidden secret\n", 1, "expect-text Canvas/Hidden: inactive"},
        {"expect-text \"Main Camera\" x\n", 1, "has no text"},
        {"expect-active Canvas/Hidden\n", 1, "expect-active Canvas/Hidden: inactive"},
        {"expect-inactive Canvas/Button\n", 1, "expect-inactive Canvas/Button: active"},
        {"expect-inactive Canvas/Gone\n", 1, "expect-inactive Canvas/Gone: not found"},
        {"expect-scene Game\n", 1, "expect-scene Game: the loaded scene is Menu"},
        {"expect-sprite Canvas/Button flagES\n", 1,
         "expect-sprite Canvas/Button: picture differs: expected \"flagES\", found \"none\""},
        {"expect-sprite Canvas/Button/Label flagES\n", 1, "expect-sprite Canvas/Button/Label: has no image"},
        {"expect-fullscreen on\n", 1, "expect-fullscreen on: not full screen"},
        {"key f11\nexpect-fullscreen off\n", 2, "expect-fullscreen off: full screen"},
        // The label's 48 canvas units are 24 px on the half-size screen; the hidden one counts not.
        {"expect-text-height 12\nexpect-text-height 24.5\n", 2,
         "expect-text-height 24.5: Canvas/Button/Label is 24.0 px high"},
    };
    for (const Case& c : cases) {
        // The added tap would raise clicks if a script went on after its failing step. The count
        // is not reset between cases, so the one check after the loop covers them all.
        const auto failure = run(std::string(c.script) + "tap Canvas/Button\n");
        ASSERT_TRUE(failure) << c.script;
        EXPECT_EQ(failure->line, c.line) << c.script;
        EXPECT_NE(failure->message.find(c.message), std::string::npos) << c.script << " -> " << failure->message;
    }
    EXPECT_EQ(clicks, 0) << "no step after a failing one runs";
    EXPECT_EQ(under->clicks, 0);
}

// A row of like buttons whose one label has shrunk (a long translation fitted to its
// button) fails the height check even above the least height; labels of other names in
// the same buttons, and a row of one, are not compared.
TEST_F(AutomationTest, ALabelShrunkFarBelowItsNeighboursFailsTheHeightCheck) {
    struct Case {
        const char* why;
        float shrunk; // canvas units of the second button's label; the first has 48
        bool fails;
    };
    // On the half-size screen these are 24, 18 and 12 px beside a first label of 24 px. Three
    // quarters of the neighbour's height passes and half of it fails.
    const Case cases[] = {{"equal labels", 48, false}, {"a little smaller", 36, false}, {"far below", 24, true}};
    for (const Case& c : cases) {
        // A fresh scene for each case removes the row of the previous one, whose labels would
        // otherwise be checked as well.
        SceneManager::loadSceneNow("Menu");
        GameObject* canvas = SceneManager::activeScene().findPath("Canvas");
        ASSERT_NE(canvas, nullptr);
        GameObject* row = GameObject::create("Row", canvas);
        for (int i = 0; i < 2; ++i) {
            GameObject* b = GameObject::create("Key" + std::to_string(i), row);
            b->rect.size = {300, 100};
            // Gives x = -160 and 160, so the two 300-unit buttons stand side by side with a gap of
            // 20.
            b->localPosition = {static_cast<float>(i) * 320 - 160, -600, 0};
            auto* t = GameObject::create("Text", b)->addComponent<ui::Text>();
            t->text = "Key";
            t->fontSize = i == 0 ? 48 : c.shrunk;
            // At 12 units this note is a quarter of the label beside it, so the cases that must
            // pass would fail if labels of different names were compared.
            if (i == 0) { // another role, in one button only: compared with nothing
                auto* note = GameObject::create("Note", b)->addComponent<ui::Text>();
                note->text = "n";
                note->fontSize = 12;
            }
        }
        ScriptFailure parseFailure;
        auto script = Automation::parse("expect-text-height 1\n", &parseFailure);
        ASSERT_TRUE(script);
        const auto failure = script->run(*loop); // on this scene, not a fresh load
        EXPECT_EQ(failure.has_value(), c.fails) << c.why;
        if (failure) {
            // The message names the smaller label and gives both heights in screen pixels: 24
            // units are 12.0 px and 48 units are 24.0 px.
            EXPECT_NE(failure->message.find("Row/Key1/Text is 12.0 px high, its neighbours up to 24.0 px"),
                      std::string::npos)
                << failure->message;
        }
    }
}

// Labels shrunk to fit their control (by a fitting component, in fontSize, or by the
// renderer, in drawnShare) are compared with their like labels more strictly than labels
// laid out smaller: a tenth below the largest fails for words. Like labels are those of
// sibling controls and those of one control's name in like rows of one card.
TEST_F(AutomationTest, ALabelShrunkToFitBelowItsLikeLabelsFailsTheHeightCheck) {
    struct Case {
        const char* why;
        bool inRows; // the same control in two rows, else two sibling controls
        const char* controlName; // the second control's name (the first is "Key")
        const char* text; // the second label's
        float laidOut; // the second label's laid-out size; 0: none (it is laid out at fontSize)
        float fontSize; // the first label has 48
        float drawnShare;
        bool fails;
    };
    // Fitted from 48 to 45 keeps about 94% and passes, while 38 keeps about 79% and fails. The
    // same 38 passes when no laid-out size says it was fitted, and also when the text is a number.
    // A drawn share of 0.8 turns 48 into 38.4 and fails although fontSize is unchanged. A control
    // named "Other" has no like label in the first row, so even 24 passes.
    const Case cases[] = {
        {"fitted a little", false, "Key", "Key", 48, 45, 1, false},
        {"fitted a fifth smaller", false, "Key", "Key", 48, 38, 1, true},
        {"laid out a fifth smaller", false, "Key", "Key", 0, 38, 1, false},
        {"a number fitted a fifth smaller", false, "Key", "999,999", 48, 38, 1, false},
        {"drawn a fifth smaller by the renderer", false, "Key", "Key", 0, 48, 0.8f, true},
        {"like rows, laid out far below", true, "Key", "Key", 0, 24, 1, true},
        {"like rows, fitted a fifth smaller", true, "Key", "Key", 48, 38, 1, true},
        {"like rows, equal", true, "Key", "Key", 48, 48, 1, false},
        {"like rows, another control", true, "Other", "Key", 0, 24, 1, false},
    };
    for (const Case& c : cases) {
        SceneManager::loadSceneNow("Menu");
        GameObject* canvas = SceneManager::activeScene().findPath("Canvas");
        ASSERT_NE(canvas, nullptr);
        GameObject* card = GameObject::create("Card", canvas);
        GameObject* row = GameObject::create("Row", card);
        row->rect.size = {1000, 150};
        row->localPosition = {0, -600, 0};
        std::string second;
        for (int i = 0; i < 2; ++i) {
            GameObject* parent = row;
            float x = static_cast<float>(i) * 320 - 160;
            // The second control moves to a row of its own, 200 units lower and at the same x as
            // the first, so the two are related through the card and not as siblings.
            if (c.inRows && i == 1) {
                parent = GameObject::create("Row2", card);
                parent->rect.size = {1000, 150};
                parent->localPosition = {0, -800, 0};
                x = -160;
            }
            GameObject* b = GameObject::create(i == 0 ? "Key" : c.controlName, parent);
            b->rect.size = {300, 100};
            b->localPosition = {x, 0, 0};
            auto* t = GameObject::create("Text", b)->addComponent<ui::Text>();
            t->text = i == 0 ? "Key" : c.text;
            t->fontSize = i == 0 ? 48 : c.fontSize;
            if (i == 1) {
                t->laidOutSize = c.laidOut;
                t->drawnShare = c.drawnShare;
                // The path depends on the case, through the row and the control's name, so it is
                // kept for the message check below.
                second = t->gameObject()->path();
            }
        }
        ScriptFailure parseFailure;
        auto script = Automation::parse("expect-text-height 1\n", &parseFailure);
        ASSERT_TRUE(script);
        const auto failure = script->run(*loop); // on this scene, not a fresh load
        EXPECT_EQ(failure.has_value(), c.fails) << c.why;
        if (failure) {
            // The failure has to name the shrunk second label and not the larger one it was
            // compared with.
            EXPECT_NE(failure->message.find(second + " is "), std::string::npos) << c.why << ": " << failure->message;
        }
    }
}

// The steps up to "now" are set-up and run before the load, so the builder sees 250 coins. The
// pref step after the wait runs in its place and leaves 10.
TEST_F(AutomationTest, SetUpStepsRunBeforeTheSceneLoadsAndTheClockIsVirtual) {
    const auto failure = run("pref-int coins 250\n"
                             "pref-float time 1.5\n"
                             "pref-string IDIOMA ru\n"
                             "now 2026-03-01T23:59:30\n"
                             "wait 0.5\n"
                             "pref-int coins 10\n");
    ASSERT_FALSE(failure) << failure->message;
    EXPECT_EQ(coinsAtLoad, 250);
    EXPECT_EQ(Prefs::getInt("coins"), 10) << "a later pref step runs in its turn";
    EXPECT_FLOAT_EQ(Prefs::getFloat("time"), 1.5f);
    EXPECT_EQ(Prefs::getString("IDIOMA"), "ru");
    // At 60 frames a second, 0.5 s is 30 frames. The clock then stands half a second past
    // 23:59:30, and the comparison sees whole seconds only.
    EXPECT_EQ(Time::frameCount(), 30) << "half a second is exactly 30 frames";
    EXPECT_EQ(Time::now(), (LocalDateTime{2026, 3, 1, 23, 59, 30}));
    // The second script has no "now" step and goes on from the same clock: 30 more seconds lead
    // past midnight, so the day changes as well.
    ASSERT_FALSE(run("wait 30\n"));
    EXPECT_EQ(Time::now(), (LocalDateTime{2026, 3, 2, 0, 0, 0}));
}

// Stands for a service's answer: the label changes once a moment of real time has passed,
// however many frames that takes.
class ChangesInRealTime : public Component {
public:
    std::chrono::steady_clock::time_point at;
    ui::Text* label = nullptr;
    void update() override {
        if (std::chrono::steady_clock::now() >= at)
            label->text = "Ready";
    }
};

// Runs its scripts directly on the loaded scene, because another load would remove the component
// that changes the label.
TEST_F(AutomationTest, AwaitTextWaitsInRealTimeForWhatASlowAnswerShows) {
    SceneManager::loadSceneNow("Menu");
    auto* changer = button->gameObject()->addComponent<ChangesInRealTime>();
    changer->label = button->gameObject()->getComponentInChildren<ui::Text>();
    const auto start = std::chrono::steady_clock::now();
    // The change is due 0.3 s after the start, far inside the step's limit of 10 s, so a slow
    // machine has room before the step times out.
    changer->at = start + std::chrono::milliseconds(300);
    const std::int64_t before = Time::unscaledTimeMicros();
    ScriptFailure f;
    auto script = Automation::parse("await-text 10 Canvas/Button Ready\n", &f);
    ASSERT_TRUE(script) << f.message;
    const auto failure = script->run(*loop);
    ASSERT_FALSE(failure) << failure->message;
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double gameSeconds = static_cast<double>(Time::unscaledTimeMicros() - before) / 1e6;
    EXPECT_GE(realSeconds, 0.3);
    // Paced: the virtual clock ran about as far as real time, not thousands of frames ahead.
    EXPECT_LE(gameSeconds, realSeconds + 0.1);
    // The lower bound shows that frames kept running during the wait. With the upper bound it ties
    // the virtual clock to real time from both sides.
    EXPECT_GE(gameSeconds, 0.25);

    // The label already reads "Ready" by now, so this wait can only run out, and its message
    // quotes the text last found.
    auto never = Automation::parse("await-text 0.2 Canvas/Button Never\n", &f);
    ASSERT_TRUE(never) << f.message;
    const auto timedOut = never->run(*loop);
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->message,
              "await-text Canvas/Button: not shown within 0.2 s: expected \"Never\", found \"Ready\"");
    // A path that leads to no object is reported as having no text, unlike a tap, which says "not
    // found".
    auto gone = Automation::parse("await-text 0.1 Canvas/Nothing x\n", &f);
    EXPECT_NE(gone->run(*loop)->message.find("found no text"), std::string::npos);
}

// Each line holds the path, the active flag and the components, separated by tabs. Quotes inside a
// text are escaped, and a button that cannot be used says so.
TEST_F(AutomationTest, DumpWritesTheTreeWithActiveFlagsComponentsAndTexts) {
    SceneManager::loadSceneNow("Menu");
    button->interactable = false;
    field->setText("a \"b\"");
    std::ostringstream out;
    Automation::dump(out);
    const std::string tree = out.str();
    // Looks for single lines and not for the whole dump, so objects such as Under and Veil can
    // change without touching this list.
    for (const char* line : {
             "Main Camera\tactive\tCamera\n",
             "Canvas\tactive\tCanvas\n",
             "Canvas/Button\tactive\tImage, Button (not interactable)\n",
             "Canvas/Button/Label\tactive\tText \"Play\"\n",
             "Canvas/Hidden\tinactive\tText \"secret\"\n",
             "Canvas/Field\tactive\tImage, InputField \"a \\\"b\\\"\"\n",
         })
        EXPECT_NE(tree.find(line), std::string::npos) << line << "in\n" << tree;

    // Nothing here creates the "sub" directory, so reading the file back also shows that the dump
    // step made it.
    const auto file = dir / "sub" / "tree.txt";
    // This loads "Menu" anew, so the changes made to the button and the field above are gone from
    // the file; only the hidden object is looked for in it.
    ASSERT_FALSE(run("dump " + file.string() + "\n"));
    EXPECT_NE(readFile(file).find("Canvas/Hidden\tinactive"), std::string::npos);
}

TEST_F(AutomationTest, AdvanceRunsOneFrameOfTheScriptPerCall) {
    struct Case {
        const char* why;
        const char* script;
        int frames;
    };
    // In the last case the frames are 2 for "frames 2", none for "frames 0" and 2 for the tap, so
    // 4 calls, with the checks adding none.
    const Case cases[] = {
        {"tap: press, frame, release, frame", "tap Canvas/Button\n", 2},
        {"press: press, frame", "press Canvas/Button\n", 1},
        {"release: a frame of its own", "press Canvas/Button\nrelease\n", 2},
        {"wait 0.1 is 6 frames at 60 fps", "wait 0.1\n", 6},
        {"wait 0 still runs a frame", "wait 0\n", 1},
        {"frames N", "frames 3\n", 3},
        {"frames 0 runs none", "frames 0\n", 0},
        {"key, type, window: a frame each", "key backspace\ntype x\nwindow focus-lost\nwindow focus-gained\n", 4},
        {"a check runs none", "expect-scene Menu\n", 0},
        {"checks between and after frames run in the call of the frame before",
         "expect-scene Menu\nframes 2\nexpect-active Canvas/Button\nframes 0\ntap Canvas/Button\nexpect-scene Menu\n",
         4},
    };
    for (const Case& c : cases) {
        ScriptFailure f;
        auto script = Automation::parse(c.script, &f);
        ASSERT_TRUE(script) << c.why << ": " << f.message;
        restart();
        const Driven d = advanceToEnd(*script);
        EXPECT_EQ(d.end, Automation::Progress::Finished) << c.why;
        EXPECT_FALSE(script->failure()) << c.why;
        // Every call runs one frame; a script with none ends in one call that runs none.
        const std::vector<std::int64_t> expected(std::max(c.frames, 1), c.frames > 0 ? 1 : 0);
        // Three frames expect {1, 1, 1} and none expects {0}. The vector is built with parentheses
        // to mean count and value; braces would make a list of two elements.
        EXPECT_EQ(d.framesPerCall, expected) << c.why;
    }

    // The two frames of a tap carry its press and its release, in that order.
    restart();
    ScriptFailure f;
    auto tap = Automation::parse("tap Canvas/Button\n", &f);
    // The first call ends with the pointer down, so the script is still Running. The click comes
    // with the release in the second call, which also finishes the script as no step follows.
    ASSERT_EQ(tap->advance(*loop), Automation::Progress::Running);
    EXPECT_EQ(button->state(), ui::SelectionState::Pressed);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(tap->advance(*loop), Automation::Progress::Finished);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AutomationTest, AdvanceReportsAFailureWithItsLineAndRunsNothingAfter) {
    // A step that runs frames starts in the call of its first frame; one that runs none, in
    // the call of the frame before it.
    struct Case {
        const char* why;
        const char* script;
        std::int64_t quitAt; // the frame whose update asks to quit; 0: none
        std::vector<std::int64_t> framesPerCall;
        int line;
        const char* message;
    };
    // Under a tap, the checks come before its frame, so that call adds a 0. A quit in frame 3 cuts
    // "frames 9" to three calls and is reported by the next step. A quit in frame 1 of a tap still
    // lets the release frame run, and the step after it then fails in a call without a frame.
    const Case cases[] = {
        {"a check after a frame", "frames 2\nexpect-scene Game\nframes 1\n", 0, {1, 1}, 2, "the loaded scene is Menu"},
        {"a tap's checks, before its frame", "frames 1\ntap Canvas/Under\n", 0, {1, 0}, 2, "covered by Canvas/Veil"},
        {"a screenshot without a renderer runs its frame only",
         "screenshot x.png\nexpect-scene Game\n",
         0,
         {1},
         2,
         "the loaded scene is Menu"},
        {"a quit ends frames early", "frames 9\nexpect-scene Menu\n", 3, {1, 1, 1}, 2, "the app quit before this step"},
        {"a quit lets a tap end", "tap Canvas/Button\nframes 1\n", 1, {1, 1, 0}, 2, "the app quit before this step"},
    };
    for (const Case& c : cases) {
        ScriptFailure f;
        auto script = Automation::parse(c.script, &f);
        ASSERT_TRUE(script) << c.why << ": " << f.message;
        restart();
        // Added after restart, since the load there would remove it, and counted in frames of the
        // new loop.
        if (c.quitAt > 0)
            GameObject::create("Quitter")->addComponent<QuitsAtFrame>()->frame = c.quitAt;
        const Driven d = advanceToEnd(*script);
        EXPECT_EQ(d.end, Automation::Progress::Failed) << c.why;
        EXPECT_EQ(d.framesPerCall, c.framesPerCall) << c.why;
        ASSERT_TRUE(script->failure()) << c.why;
        EXPECT_EQ(script->failure()->line, c.line) << c.why;
        EXPECT_NE(script->failure()->message.find(c.message), std::string::npos)
            << c.why << " -> " << script->failure()->message;

        // Calling again after a failure must leave everything as it was: the same result, the same
        // line and no further frame.
        const std::int64_t before = Time::frameCount();
        EXPECT_EQ(script->advance(*loop), Automation::Progress::Failed) << c.why;
        EXPECT_EQ(Time::frameCount(), before) << c.why << ": a failed script runs no more frames";
        EXPECT_EQ(script->failure()->line, c.line) << c.why;
    }
}

// The first script passes after 25 frames (0.25 s of waiting is 15 of them) with 2 clicks. The
// second fails on its text check, "ab" against "abc", so its last tap does not run and clicks stay
// at 1. Both ways of driving a script are thus compared on success and on failure.
TEST_F(AutomationTest, RunAndRepeatedAdvanceGiveTheSameResult) {
    const char* const scripts[] = {
        "tap Canvas/Button\nwait 0.25\ntap Canvas/Field\ntype 12\nkey backspace\nexpect-text Canvas/Field 1\n"
        "press Canvas/Button\nframes 2\nrelease\n",
        "tap Canvas/Button\nframes 2\ntap Canvas/Field\ntype ab\nexpect-text Canvas/Field abc\ntap Canvas/Button\n",
    };
    struct Outcome {
        std::optional<ScriptFailure> failure;
        std::int64_t frames = 0;
        int clicks = 0;
        std::string field;
    };
    for (const char* text : scripts) {
        Outcome outcome[2];
        for (int byAdvance = 0; byAdvance < 2; ++byAdvance) {
            ScriptFailure f;
            auto script = Automation::parse(text, &f);
            ASSERT_TRUE(script) << f.message;
            // Both passes need the same start: frame count and clicks from zero and a newly built,
            // empty field.
            restart();
            if (byAdvance)
                advanceToEnd(*script);
            // A braced list is evaluated from left to right, so run has finished before the frame
            // count, the clicks and the field text are read. Reordering the members of Outcome
            // would break this.
            outcome[byAdvance] = {byAdvance ? script->failure() : script->run(*loop), Time::frameCount(), clicks,
                                  field->text()};
        }
        const Outcome& run = outcome[0];
        const Outcome& stepped = outcome[1];
        EXPECT_EQ(stepped.failure.has_value(), run.failure.has_value()) << text;
        // Both must hold a failure before they are read; if only one does, the check above has
        // already reported it.
        if (run.failure && stepped.failure) {
            EXPECT_EQ(stepped.failure->line, run.failure->line) << text;
            EXPECT_EQ(stepped.failure->message, run.failure->message) << text;
        }
        EXPECT_EQ(stepped.frames, run.frames) << text;
        EXPECT_EQ(stepped.clicks, run.clicks) << text;
        EXPECT_EQ(stepped.field, run.field) << text;
    }
}

// The scene's button is 300 x 100 at (0, 400); what each case adds is drawn over it.

} // namespace
