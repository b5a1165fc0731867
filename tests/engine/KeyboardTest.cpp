// Keys through the one input path: names, characters, who takes a key, the window's keys,
// and buttons pressed by key as a tap would press them.
#include "Probe.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Text.h"

#include <functional>
#include <optional>
#include <set>

using namespace engine;
using namespace enginetest;

namespace {

// The hand-written rows fix the grammar one way: lower case, modifiers joined by "+", the plus key
// spelled "plus", no modifier twice. Shift+tab has no Shift flag to set; it becomes a key of its
// own, BackTab. In the expected values the first modifier flag is Alt and the second Ctrl, in
// whatever order the script wrote them.
TEST(KeyNames, ScriptsNameEveryKeyAndModifiedPresses) {
    struct Case {
        const char* name;
        std::optional<KeyPress> press;
    };
    const Case cases[] = {
        {"escape", KeyPress{Key::Escape, {}}},
        {"return", KeyPress{Key::Return, {}}},
        {"f11", KeyPress{Key::F11, {}}},
        {"1", KeyPress{Key::Digit1, {}}},
        {"0", KeyPress{Key::Digit0, {}}},
        {"h", KeyPress{Key::H, {}}},
        {"x", KeyPress{Key::X, {}}},
        {"plus", KeyPress{Key::Plus, {}}},
        {"minus", KeyPress{Key::Minus, {}}},
        {"asterisk", KeyPress{Key::Asterisk, {}}},
        {"slash", KeyPress{Key::Slash, {}}},
        {"up", KeyPress{Key::Up, {}}},
        {"down", KeyPress{Key::Down, {}}},
        {"tab", KeyPress{Key::Tab, {}}},
        {"shift+tab", KeyPress{Key::BackTab, {}}},
        {"alt+shift+tab", KeyPress{Key::BackTab, {true, false}}},
        {"alt+return", KeyPress{Key::Return, {true, false}}},
        {"ctrl+m", KeyPress{Key::M, {false, true}}},
        {"ctrl+alt+1", KeyPress{Key::Digit1, {true, true}}},
        {"Return", std::nullopt},
        {"H", std::nullopt},
        {"+", std::nullopt},
        {"alt+", std::nullopt},
        {"shift+a", std::nullopt},
        {"alt+alt+a", std::nullopt},
        {"f12", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::parseKey(c.name), c.press) << "\"" << c.name << "\"";
    // Every key has a name that reads back as it.
    std::set<std::string> names;
    // Walks the enum by number, so it relies on the keys running from 0 to kKeyCount - 1 without
    // gaps. A key added without a name, or with a name already taken, fails here without needing a
    // row above.
    for (int i = 0; i < kKeyCount; ++i) {
        const std::string name = Input::keyName(static_cast<Key>(i));
        EXPECT_TRUE(names.insert(name).second) << name << " names two keys";
        const auto back = Input::parseKey(name);
        // Stops the test on an unknown name, because the next line dereferences the result.
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(static_cast<int>(back->key), i) << name;
    }
}

// Letters match in both cases here, unlike in parseKey, which refuses "H". A character without a
// key must give nullopt and not a near match: the multiplication sign is not taken for the
// asterisk.
TEST(KeyNames, TypedCharactersPressTheirKeysWhateverTheCase) {
    struct Case {
        char32_t typed;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {U'1', Key::Digit1},
        {U'6', Key::Digit6},
        {U'h', Key::H},
        {U'H', Key::H},
        {U'x', Key::X},
        {U'X', Key::X},
        {U'+', Key::Plus},
        {U'-', Key::Minus},
        {U'*', Key::Asterisk},
        {U'/', Key::Slash},
        {U'\u00d7', std::nullopt},
        {U'\u00e9', std::nullopt},
        {U' ', std::nullopt},
        {U'=', std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::characterKey(c.typed), c.key) << static_cast<std::uint32_t>(c.typed);
}

// The none backend's 540 x 960 screen shows the canvas at half size: canvas (x, y) from the
// centre, y up, is the pixel (270 + x/2, 480 - y/2).
Vec2 px(float x, float y) { return {270 + x / 2, 480 - y / 2}; }

// A scene with a camera, a canvas, one input field and a watcher. The tests queue input with the
// push calls, run one frame, then compare what the game saw (seen) with what the field or the
// buttons did.
class KeyboardTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    ui::InputField* field = nullptr;
    std::set<Key> seen; // the keys getKeyDown reported in the last frame

    // The base class sets up first, since load and loop come from it. Full screen is turned off at
    // both ends of a test because Screen is reached through static calls and its state is not part
    // of the scene.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setFullScreen(false);
        load("Keys", [this](Scene&) {
            GameObject* cam = GameObject::create("Main Camera");
            cam->tag = "MainCamera";
            cam->addComponent<Camera>();
            canvas = GameObject::create("Canvas");
            canvas->addComponent<ui::Canvas>();
            GameObject* f = box("Field", 0, 600, 400, 100);
            field = f->addComponent<ui::InputField>();
            field->textComponent = GameObject::create("Text", f)->addComponent<ui::Text>();
            auto* watcher = GameObject::create("Watcher")->addComponent<Probe>(&log, "w");
            // Asks for the keys during an update, as game code would, so a key taken by the field
            // or the window is missing from the set. Clearing it first keeps an earlier frame's
            // keys out.
            watcher->onUpdate = [this] {
                seen.clear();
                for (int i = 0; i < kKeyCount; ++i)
                    if (Input::getKeyDown(static_cast<Key>(i)))
                        seen.insert(static_cast<Key>(i));
            };
        });
        loop->frame();
    }
    void TearDown() override {
        Screen::setFullScreen(false);
        EngineTest::TearDown();
    }
    // The Image is what stops a pointer, so a box made later and laid over a button covers it.
    // That is how the shade in the shortcut test works.
    GameObject* box(const std::string& name, float x, float y, float w, float h) {
        GameObject* o = GameObject::create(name, canvas);
        o->rect.size = {w, h};
        o->localPosition = {x, y, 0};
        o->addComponent<ui::Image>();
        return o;
    }
    // The counter is held by pointer and must outlive the last frame in which the button can be
    // clicked. All buttons sit at y = -300, so x alone has to keep them apart: at -250 and 250,
    // with a width of 200, they span -350 to -150 and 150 to 350.
    ui::Button* button(const std::string& name, float x, std::vector<Key> keys, int* clicks) {
        GameObject* o = box(name, x, -300, 200, 200);
        auto* b = o->addComponent<ui::Button>();
        b->onClick.addListener([clicks] { ++*clicks; });
        o->addComponent<ui::KeyShortcut>()->keys = std::move(keys);
        return b;
    }
    // Taps the field's centre, pixel (270, 180), in a frame of its own, so the tap does not mix
    // with the keys under test. A failed ASSERT_TRUE leaves this helper but not the test that
    // called it.
    void focusField() {
        Input::pushPointerDown(px(0, 600));
        Input::pushPointerUp(px(0, 600));
        loop->frame();
        ASSERT_TRUE(field->isFocused());
    }
};

TEST_F(KeyboardTest, AFocusedFieldTakesTypingAndEditingKeysTheGameGetsTheRest) {
    struct Case {
        const char* why;
        bool focused;
        std::function<void()> push;
        std::set<Key> reported;
        std::string fieldText;
    };
    const Case cases[] = {
        {"typed text with no field presses its character keys",
         false,
         [] { Input::pushText("1h+"); },
         {Key::Digit1, Key::H, Key::Plus},
         ""},
        {"a character key with no field is a key", false, [] { Input::pushKey(Key::Digit4); }, {Key::Digit4}, ""},
        {"a character key goes to a focused field as text", true, [] { Input::pushKey(Key::Digit4); }, {}, "4"},
        {"typed text goes to a focused field only", true, [] { Input::pushText("m*"); }, {}, "m*"},
        {"an editing key is the field's",
         true,
         [] {
             // Both are queued for the same frame and act in order: the text makes "27", then
             // Backspace takes the 7.
             Input::pushText("27");
             Input::pushKey(Key::Backspace);
         },
         {},
         "2"},
        {"Return ends the edit and starts nothing", true, [] { Input::pushKey(Key::Return); }, {}, ""},
        {"the back key still goes back", true, [] { Input::pushKey(Key::Escape); }, {Key::Escape}, ""},
        {"a key with Ctrl is no key of the game",
         false,
         [] {
             Input::pushKey(Key::M, {false, true});
         },
         {},
         ""},
        {"nor with Alt",
         false,
         [] {
             Input::pushKey(Key::H, {true, false});
         },
         {},
         ""},
        {"Return with no field is a key", false, [] { Input::pushKey(Key::Return); }, {Key::Return}, ""},
    };
    // The field is emptied and the focus dropped before each row, so no row depends on the one
    // before it. Both outcomes are checked, since a key could wrongly reach the field and the game
    // at once.
    for (const Case& c : cases) {
        field->setText("");
        ui::EventSystem::setFocus(nullptr);
        if (c.focused)
            focusField();
        c.push();
        loop->frame();
        EXPECT_EQ(seen, c.reported) << c.why;
        EXPECT_EQ(field->text(), c.fieldText) << c.why;
    }
}

// The rows share one screen state and depend on their order: on, off, on, off, and then two
// presses that must leave it off. Moving or removing a row changes what the later ones should
// expect.
TEST_F(KeyboardTest, F11AndAltReturnTurnFullScreenOverAndReachNothingElse) {
    struct Case {
        const char* why;
        KeyPress press;
        bool fullScreenAfter;
    };
    const Case cases[] = {
        {"F11 turns it on", {Key::F11, {}}, true},
        {"F11 again off", {Key::F11, {}}, false},
        {"Alt+Return on", {Key::Return, {true, false}}, true},
        {"Alt+Return off", {Key::Return, {true, false}}, false},
        {"Ctrl+Alt+Return is no window key", {Key::Return, {true, true}}, false},
        {"Ctrl+F11 neither", {Key::F11, {false, true}}, false},
    };
    for (const Case& c : cases) {
        Input::pushKey(c.press.key, c.press.modifiers);
        loop->frame();
        EXPECT_EQ(Screen::fullScreen(), c.fullScreenAfter) << c.why;
        EXPECT_TRUE(seen.empty()) << c.why;
    }
    // Even a focused field does not see the window's keys.
    focusField();
    Input::pushKey(Key::Return, {true, false});
    loop->frame();
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(field->isFocused()) << "Alt+Return did not end the edit";
}

// The state lasts over frames until something changes it, so each step builds on the last. Typed
// text counts as keyboard use just as a pushed key does.
TEST_F(KeyboardTest, TheKeyboardIsInUseFromAKeyUntilThePointerPresses) {
    EXPECT_FALSE(Input::keyboardInUse());
    Input::pushKey(Key::Digit2);
    loop->frame();
    EXPECT_TRUE(Input::keyboardInUse());
    Input::pushPointerMove(px(0, 0));
    loop->frame();
    EXPECT_TRUE(Input::keyboardInUse()) << "moving the mouse is no press";
    Input::pushPointerDown(px(0, 0));
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    EXPECT_FALSE(Input::keyboardInUse());
    Input::pushText("5");
    loop->frame();
    EXPECT_TRUE(Input::keyboardInUse());
}

// Presses are kept for the frame that handled them, with where they went down, even when
// released in the same frame; a move or a release is no press.
TEST_F(KeyboardTest, TheFramesPointerPressesAreKeptForItsUpdates) {
    Input::pushPointerDown(px(10, 20));
    Input::pushPointerUp(px(10, 20));
    Input::pushPointerMove(px(30, 40));
    Input::pushPointerDown(px(30, 40));
    loop->frame();
    // Two presses in one frame, the first already released and the second still held. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(Input::pointerPresses().size(), 2u);
    EXPECT_EQ(Input::pointerPresses()[0], px(10, 20));
    EXPECT_EQ(Input::pointerPresses()[1], px(30, 40));
    Input::pushPointerUp(px(30, 40));
    loop->frame();
    EXPECT_TRUE(Input::pointerPresses().empty()) << "a release is no press";
    loop->frame();
    EXPECT_TRUE(Input::pointerPresses().empty());
}

// Each row puts the button into a state, presses a key and counts the clicks of that one frame.
// The rows with a count of 0 are the ones where a tap would fail too, or where the key is not the
// button's own.
TEST_F(KeyboardTest, AShortcutPressesItsButtonOnlyWhenATapWouldReachIt) {
    int clicks = 0;
    ui::Button* b = button("One", 0, {Key::Digit1, Key::Plus}, &clicks);
    GameObject* hint = box("Hint", -300, -300, 50, 50);
    hint->setActive(false);
    b->getComponent<ui::KeyShortcut>()->hint = hint;
    loop->frame();

    struct Case {
        const char* why;
        std::function<void()> before;
        std::function<void()> press;
        int clicks;
    };
    // Declared before the table because the lambdas capture it by reference: a row that lays
    // something over the board stores it here for the loop to destroy.
    GameObject* cover = nullptr;
    const Case cases[] = {
        {"its key", [] {}, [] { Input::pushKey(Key::Digit1); }, 1},
        {"its other key, typed", [] {}, [] { Input::pushText("+"); }, 1},
        {"another key", [] {}, [] { Input::pushKey(Key::Digit2); }, 0},
        {"not interactable", [b] { b->interactable = false; }, [] { Input::pushKey(Key::Digit1); }, 0},
        {"inactive", [b] { b->gameObject()->setActive(false); }, [] { Input::pushKey(Key::Digit1); }, 0},
        {"covered by a shade over the board",
         [&] {
             // The shade has the full canvas size, 1080 x 1920, which is the 540 x 960 screen at
             // half size. The frame after it lets the shade take its place before the key is
             // pushed.
             cover = box("Shade", 0, 0, 1080, 1920);
             loop->frame();
         },
         [] { Input::pushKey(Key::Digit1); }, 0},
        {"covered by something that lets the pointer through",
         [&] {
             cover = box("Glass", 0, 0, 1080, 1920);
             cover->getComponent<ui::Image>()->raycastTarget = false;
             loop->frame();
         },
         [] { Input::pushKey(Key::Digit1); }, 1},
        {"with Ctrl", [] {},
         [] {
             Input::pushKey(Key::Digit1, {false, true});
         },
         0},
    };
    for (const Case& c : cases) {
        // Undoes what the previous row did to the button. The pointer is cleared as well, or a row
        // without a cover would destroy the previous row's object a second time.
        b->interactable = true;
        b->gameObject()->setActive(true);
        cover = nullptr;
        c.before();
        // Reset after the row's preparation, which may run a frame itself, so the count covers
        // just the press.
        clicks = 0;
        c.press();
        loop->frame();
        EXPECT_EQ(clicks, c.clicks) << c.why;
        if (cover)
            GameObject::destroy(cover);
        loop->frame();
    }
    // The hint follows the keyboard: shown after a key, hidden after a tap.
    Input::pushKey(Key::Digit9);
    // Digit9 is not one of the button's keys, so the hint appears because the keyboard is in use
    // and not because the button was pressed. The tap below lands at (0, 0), above the button,
    // which spans y from -400 to -200.
    loop->frame();
    EXPECT_TRUE(hint->activeSelf());
    Input::pushPointerDown(px(0, 0));
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(KeyboardTest, KeysOfOneFrameActInTheOrderPressedEachSeeingTheOneBefore) {
    // The first button's click makes the second one unusable, as a spent number tile is.
    int first = 0, second = 0;
    ui::Button* a = button("A", -250, {Key::A}, &first);
    ui::Button* b = button("B", 250, {Key::B}, &second);
    // A second listener beside the counting one, so a click on A both counts and disables B.
    a->onClick.addListener([b] { b->interactable = false; });
    loop->frame();
    Input::pushText("ab");
    loop->frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "b came after a, which had taken it away";

    // The first half left B disabled, so it is enabled again. In the reverse order both clicks
    // count, because B is pressed before A's listener disables it.
    first = second = 0;
    b->interactable = true;
    Input::pushKey(Key::B);
    Input::pushKey(Key::A);
    loop->frame();
    EXPECT_EQ(second, 1) << "b came first";
    EXPECT_EQ(first, 1);
}

} // namespace
