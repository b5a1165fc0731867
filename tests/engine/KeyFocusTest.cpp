// The keyboard's focus over the controls a tap could reach: its order and moves, Return on
// the focused button, dialogs over a board, digits into a field that asks for them, the ring.
#include "engine/ui/KeyFocus.h"
#include "Probe.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Text.h"

#include <map>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// The none backend's 540 x 960 screen shows the canvas at half size: canvas (x, y) from the
// centre, y up, is the pixel (270 + x/2, 480 - y/2).
Vec2 px(float x, float y) { return {270 + x / 2, 480 - y / 2}; }

std::string focusName() {
    const GameObject* f = ui::KeyFocus::focused();
    return f ? f->name : "none";
}

void press(const std::vector<Key>& keys) {
    for (Key k : keys)
        Input::pushKey(k);
}

// Five buttons: A B on a top row, C D on a second one (D a little lower, still in the
// row), E alone under them.
class KeyFocusTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    std::map<std::string, int> clicks;

    void SetUp() override {
        EngineTest::SetUp();
        load("Focus", [this](Scene&) {
            GameObject* cam = GameObject::create("Main Camera");
            cam->tag = "MainCamera";
            cam->addComponent<Camera>();
            canvas = GameObject::create("Canvas");
            canvas->addComponent<ui::Canvas>();
            button("A", -300, 300);
            button("B", 300, 300);
            button("C", -300, 0);
            button("D", 300, -20);
            button("E", 0, -400);
        });
        loop->frame();
    }
    GameObject* box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* o = GameObject::create(name, parent ? parent : canvas);
        o->rect.size = {w, h};
        o->localPosition = {x, y, 0};
        o->addComponent<ui::Image>();
        return o;
    }
    ui::Button* button(const std::string& name, float x, float y, GameObject* parent = nullptr) {
        auto* b = box(name, x, y, 300, 150, parent)->addComponent<ui::Button>();
        b->onClick.addListener([this, name] { ++clicks[name]; });
        return b;
    }
    ui::InputField* field(const std::string& name, float x, float y) {
        GameObject* o = box(name, x, y, 400, 120);
        auto* f = o->addComponent<ui::InputField>();
        f->textComponent = GameObject::create("Text", o)->addComponent<ui::Text>();
        return f;
    }
    void clearFocus() {
        ui::KeyFocus::setFocused(nullptr);
        loop->frame();
    }
};

TEST_F(KeyFocusTest, TabGoesInReadingOrderAndTheArrowsToTheNearestControlThatWay) {
    struct Case {
        std::vector<Key> keys;
        const char* focus;
    };
    const Case cases[] = {
        {{}, "none"},
        {{Key::Tab}, "A"},
        {{Key::Tab, Key::Tab}, "B"},
        {{Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "D"},
        {{Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "E"},
        {{Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "A"}, // round again
        {{Key::BackTab}, "E"},
        {{Key::Tab, Key::BackTab}, "E"},
        {{Key::Down}, "A"}, // a first move starts at the first control
        {{Key::Tab, Key::Right}, "B"},
        {{Key::Tab, Key::Down}, "C"},
        {{Key::Tab, Key::Right, Key::Down}, "D"},
        {{Key::Tab, Key::Right, Key::Down, Key::Left}, "C"},
        {{Key::Tab, Key::Down, Key::Down}, "E"},
        {{Key::Tab, Key::Down, Key::Down, Key::Up}, "D"}, // as far off to the side as C, and nearer
        {{Key::Tab, Key::Up}, "A"}, // nothing above: the focus stays
        {{Key::Tab, Key::Left}, "A"},
    };
    for (const Case& c : cases) {
        clearFocus();
        press(c.keys);
        loop->frame();
        EXPECT_EQ(focusName(), c.focus) << "after " << c.keys.size() << " keys, the last "
                                        << (c.keys.empty() ? "-" : Input::keyName(c.keys.back()));
    }
}

TEST_F(KeyFocusTest, ReturnPressesTheFocusedButtonElseItReachesTheShortcuts) {
    canvas->findChild("E")->addComponent<ui::KeyShortcut>()->keys = {Key::Return};
    press({Key::Tab, Key::Tab, Key::Return});
    loop->frame();
    EXPECT_EQ(clicks["B"], 1);
    EXPECT_EQ(clicks["E"], 0) << "the focus took Return";
    EXPECT_FALSE(Input::getKeyDown(Key::Return));

    clearFocus();
    press({Key::Return});
    loop->frame();
    EXPECT_EQ(clicks["B"], 1);
    EXPECT_EQ(clicks["E"], 1);

    // An unusable button is no control: the focus passes it, and Return on nothing focused
    // is the shortcut's again.
    canvas->findChild("A")->getComponent<ui::Button>()->interactable = false;
    clearFocus();
    press({Key::Tab});
    loop->frame();
    EXPECT_EQ(focusName(), "B");
    canvas->findChild("B")->setActive(false);
    loop->frame();
    EXPECT_EQ(focusName(), "none");
    press({Key::Return});
    loop->frame();
    EXPECT_EQ(clicks["E"], 2);
}

TEST_F(KeyFocusTest, WhileADialogIsUpOnlyItsControlsTakeTheFocus) {
    press({Key::Tab, Key::Tab});
    loop->frame();
    ASSERT_EQ(focusName(), "B");
    // A shade over the whole board with the dialog's two buttons on it.
    GameObject* shade = box("Shade", 0, 0, 1080, 1920);
    button("Ok", -200, 100, shade);
    button("Cancel", 200, 100, shade);
    loop->frame();
    EXPECT_EQ(focusName(), "none") << "B is covered";
    std::vector<std::string> names;
    for (GameObject* o : ui::KeyFocus::controls())
        names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ok", "Cancel"}));
    press({Key::Tab, Key::Tab, Key::Tab});
    loop->frame();
    EXPECT_EQ(focusName(), "Ok");
    press({Key::Right, Key::Return});
    loop->frame();
    EXPECT_EQ(clicks["Cancel"], 1);
    EXPECT_EQ(clicks["B"], 0);

    GameObject::destroy(shade);
    loop->frame();
    EXPECT_EQ(focusName(), "none");
    press({Key::Tab});
    loop->frame();
    EXPECT_EQ(focusName(), "A");
}

TEST_F(KeyFocusTest, DigitsNoShortcutTookGoIntoTheFieldThatAsksForThem) {
    ui::InputField* level = field("Level", 0, -700);
    ui::InputField* other = field("Other", 0, 700);
    loop->frame();

    press({Key::Digit4});
    loop->frame();
    EXPECT_EQ(level->text(), "") << "no field asked for digits";
    EXPECT_EQ(other->text(), "");

    level->takesTypedDigits = true;
    Input::pushText("42");
    loop->frame();
    EXPECT_EQ(level->text(), "42") << "both digits, the first one focusing the field";
    EXPECT_TRUE(level->isFocused());
    EXPECT_EQ(other->text(), "");

    std::vector<std::string> submitted;
    level->onSubmit.addListener([&](const std::string& t) { submitted.push_back(t); });
    press({Key::Return});
    loop->frame();
    EXPECT_EQ(submitted, (std::vector<std::string>{"42"}));
    EXPECT_FALSE(level->isFocused());
    EXPECT_EQ(clicks["A"] + clicks["B"] + clicks["C"] + clicks["D"] + clicks["E"], 0);

    // A key shortcut for the digit comes first; a field under a shade gets nothing.
    level->setText("");
    canvas->findChild("C")->addComponent<ui::KeyShortcut>()->keys = {Key::Digit7};
    press({Key::Digit7});
    loop->frame();
    EXPECT_EQ(clicks["C"], 1);
    EXPECT_EQ(level->text(), "");
    GameObject* shade = box("Shade", 0, 0, 1080, 1920);
    loop->frame();
    press({Key::Digit5});
    loop->frame();
    EXPECT_EQ(level->text(), "");
    GameObject::destroy(shade);
    loop->frame();

    // Tab onto a field starts its editing; Tab away ends it.
    clearFocus();
    press({Key::BackTab});
    loop->frame();
    EXPECT_EQ(focusName(), "Level");
    EXPECT_TRUE(level->isFocused());
    press({Key::Digit3, Key::Tab});
    loop->frame();
    EXPECT_EQ(level->text(), "3");
    EXPECT_FALSE(level->isFocused());
    EXPECT_EQ(focusName(), "Other") << "round to the top";
    EXPECT_TRUE(other->isFocused());
}

TEST_F(KeyFocusTest, TheRingIsAroundTheFocusWhileTheKeyboardIsInUse) {
    EXPECT_FALSE(ui::KeyFocus::ring());
    press({Key::Tab});
    loop->frame();
    const std::optional<Rect> ring = ui::KeyFocus::ring();
    ASSERT_TRUE(ring);
    const Vec2 a = px(-300, 300);
    EXPECT_NEAR(ring->center().x, a.x, 0.5f);
    EXPECT_NEAR(ring->center().y, a.y, 0.5f);
    EXPECT_NEAR(ring->w, 150, 0.5f); // 300 canvas units at half size
    // A tap elsewhere hides it; the focus stays where it was for the next key.
    Input::pushPointerDown(px(0, 800));
    Input::pushPointerUp(px(0, 800));
    loop->frame();
    EXPECT_FALSE(ui::KeyFocus::ring());
    press({Key::Tab});
    loop->frame();
    EXPECT_EQ(focusName(), "B");
    EXPECT_TRUE(ui::KeyFocus::ring());
}

} // namespace
