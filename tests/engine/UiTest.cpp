/*
 * Drives the user interface with queued input and checks what comes out of it: hit testing,
 * pointer events, buttons, text entry, layout groups, cameras and orientation. A test builds
 * objects under one canvas, runs a frame so that they are laid out, then pushes input and runs
 * another frame to have it handled. Probe components write the events they get into a shared log,
 * which a test takes and compares, so that the order of events is checked as well. Positions are
 * given in canvas units and turned into pixels for the input queue.
 */
#include "Probe.h"

using namespace engine;
using namespace enginetest;

namespace {

// Records the pointer events that reach it as "<label>:<event>".
class PointerProbe : public Component {
public:
    PointerProbe(Log* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override {
        // Noted before the callback runs, so the entry is there even when the callback throws or
        // disables a component.
        note("down", e);
        if (onDown)
            onDown();
    }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onPointerEnter(const PointerEvent& e) override { note("enter", e); }
    void onPointerExit(const PointerEvent& e) override { note("exit", e); }

    std::function<void()> onDown; // runs after the down is noted

private:
    void note(const char* what, const PointerEvent& e) {
        // The name after @ is the object under the pointer, not the one handling the event:
        // "panel:down@Label" is a press on Label handled by the probe labelled panel. An event
        // without a target, such as leaving to empty space, has no @ part.
        m_log->push_back(m_label + ":" + what + (e.target ? "@" + e.target->name : ""));
    }
    Log* m_log;
    std::string m_label;
};

// The none backend's 540 x 960 screen shows the 1080 x 1920 canvas at half size, so a
// canvas point (x, y) from the centre, y up, is the pixel (270 + x/2, 480 - y/2).
Vec2 px(float x, float y) { return {270 + x / 2, 480 - y / 2}; }

class UiTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        load("Ui", [this](Scene&) {
            GameObject* cam = GameObject::create("Main Camera");
            cam->tag = "MainCamera";
            cam->addComponent<Camera>();
            canvas = GameObject::create("Canvas");
            canvas->addComponent<ui::Canvas>();
        });
    }
    // A solid image of w x h canvas units centred at (x, y) of its parent.
    GameObject* box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        // A null parent means the canvas itself, so such boxes are siblings and are drawn in the
        // order they are created.
        GameObject* o = GameObject::create(name, parent ? parent : canvas);
        o->rect.size = {w, h};
        o->localPosition = {x, y, 0};
        o->addComponent<ui::Image>();
        return o;
    }
    void tap(Vec2 at) {
        // Both events are queued before the one frame, so a whole press with its click is handled
        // in that frame. If the pointer was elsewhere before, the enter comes first.
        Input::pushPointerDown(at);
        Input::pushPointerUp(at);
        loop->frame();
    }
};

TEST_F(UiTest, HitTestingFindsTheTopmostRaycastTarget) {
    // Back spans -300 to 300 both ways. Front, Glass and Hidden lie inside it, so a point that
    // passes through one of them still has Back to land on.
    GameObject* back = box("Back", nullptr, 0, 0, 600, 600);
    GameObject* front = box("Front", nullptr, 100, 0, 200, 200); // drawn later: on top
    GameObject* glass = box("Glass", nullptr, -200, 0, 200, 200);
    glass->getComponent<ui::Image>()->raycastTarget = false;
    GameObject* hidden = box("Hidden", nullptr, 0, 200, 200, 200);
    hidden->setActive(false);
    GameObject* child = box("Child", back, -200, -200, 100, 100); // drawn after its parent
    loop->frame();

    struct Case {
        const char* why;
        Vec2 at;
        GameObject* hit;
    };
    // Rects take in their left edge but not their right one, so two that touch never both claim
    // the border: Back is hit at x = -300 and missed at x = 300.
    const Case cases[] = {
        {"the later sibling covers the earlier", px(100, 0), front},
        {"outside the later one the earlier is hit", px(-100, -100), back},
        {"a graphic that is no raycast target lets the pointer through", px(-200, 0), back},
        {"an inactive object is never hit", px(0, 200), back},
        {"a child is drawn over its parent", px(-200, -200), child},
        {"nothing outside every rect", px(400, 400), nullptr},
        {"the left edge is inside", px(-300, -50), back},
        {"the right edge is outside", px(300, -50), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::EventSystem::raycast(c.at), c.hit) << c.why;

    // A later canvas with a higher sorting order covers everything of the first.
    GameObject* overlay = GameObject::create("Overlay");
    overlay->addComponent<ui::Canvas>()->sortingOrder = 5;
    GameObject* veil = box("Veil", overlay, 0, 0, 100, 100);
    loop->frame();
    // x = -40 lies in Veil, which spans -50 to 50, and in Back, but not in Front, which starts at
    // 0.
    EXPECT_EQ(ui::EventSystem::raycast(px(-40, 0)), veil);
    overlay->getComponent<ui::Canvas>()->sortingOrder = -1;
    // No frame has run since the order changed, so hit testing has to read the sorting order at
    // the time of the call.
    EXPECT_EQ(ui::EventSystem::raycast(px(-40, 0)), back);
}

TEST_F(UiTest, PointerEventsReachTheFirstHandlerFromTheHitUpward) {
    GameObject* panel = box("Panel", nullptr, 0, 0, 800, 800);
    panel->addComponent<PointerProbe>(&log, "panel");
    GameObject* label = box("Label", panel, 0, 0, 200, 200); // no handler of its own
    GameObject* other = box("Other", nullptr, 0, -600, 200, 200);
    other->addComponent<PointerProbe>(&log, "other");
    loop->frame();

    tap(px(0, 0));
    // Label is hit but handles nothing, so its parent's probe gets the events, with Label still
    // named as the target.
    EXPECT_EQ(take(), (Log{"panel:enter@Label", "panel:down@Label", "panel:up@Label", "panel:click@Label"}));

    // Down on one handler and up on another: the first gets its up but no click.
    Input::pushPointerDown(px(0, 0));
    // The release is at another place without a move before it, so the pointer's change of place
    // has to be worked out from the release itself.
    Input::pushPointerUp(px(0, -600));
    loop->frame();
    // Exit and enter come before the up, and the up goes to the panel, which had the down,
    // although the target is now Other. There is no enter at the start because the pointer was
    // still over the panel from the tap.
    EXPECT_EQ(take(), (Log{"panel:down@Label", "panel:exit@Other", "other:enter@Other", "panel:up@Other"}));

    // Leaving to empty space is an exit.
    Input::pushPointerMove(px(500, 900));
    loop->frame();
    EXPECT_EQ(take(), (Log{"other:exit"}));

    // A handler disabled between down and up gets the up but no click.
    Input::pushPointerDown(px(0, 0));
    loop->frame();
    // Drops the enter and down of this press, so the next check sees only what follows the
    // disabling.
    take();
    panel->getComponent<PointerProbe>()->setEnabled(false);
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    EXPECT_EQ(take(), (Log{"panel:exit@Label", "panel:up@Label"})) << "exit and up still pair with enter and down";
    (void)label;
}

TEST_F(UiTest, EveryHandlerOnTheTargetObjectGetsThePointer) {
    LogCapture logs;
    GameObject* card = box("Card", nullptr, 0, 0, 800, 800);
    // The button and both probes sit on the same object, so one press has to reach all three.
    auto* button = card->addComponent<ui::Button>();
    auto* first = card->addComponent<PointerProbe>(&log, "first");
    auto* second = card->addComponent<PointerProbe>(&log, "second");
    box("Label", card, 0, 0, 200, 200); // no handler: its parent's handlers take it
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    loop->frame();

    tap(px(0, 0));
    // An event goes to all handlers in the order they were added before the next event begins.
    EXPECT_EQ(take(), (Log{"first:enter@Label", "second:enter@Label", "first:down@Label", "second:down@Label",
                           "first:up@Label", "second:up@Label", "first:click@Label", "second:click@Label"}));
    EXPECT_EQ(clicks, 1) << "the button beside them clicks too";

    // A handler that throws costs the others nothing.
    first->onDown = [] { throw std::runtime_error("bad press"); };
    tap(px(0, 0));
    // No enter this time, since the pointer has not left Card since the last tap. The down of
    // first is in the log because it is noted before the callback throws.
    EXPECT_EQ(take(), (Log{"first:down@Label", "second:down@Label", "first:up@Label", "second:up@Label",
                           "first:click@Label", "second:click@Label"}));
    // The message names the callback, the component's type and the object's path from the root,
    // then the exception's own text.
    EXPECT_EQ(logs.exceptions, (Log{"onPointerDown of PointerProbe on Canvas/Card: bad press"}));
    EXPECT_EQ(clicks, 2);

    // One disabled by the other during the down gets neither down nor up; one disabled
    // between down and up gets its up but no click.
    first->onDown = [&] { second->setEnabled(false); };
    Input::pushPointerDown(px(0, 0));
    loop->frame();
    // first has its turn before second and switches it off, so second is skipped within the same
    // event.
    EXPECT_EQ(take(), (Log{"first:down@Label"}));
    first->onDown = nullptr;
    // second is enabled again before the release, so it is the missed down, not its state at the
    // release, that keeps the up from it.
    second->setEnabled(true);
    first->setEnabled(false);
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    // No exit is expected for first although it is disabled: other handlers on Card are still
    // enabled, whereas in the panel test the only handler was gone.
    EXPECT_EQ(take(), (Log{"first:up@Label"})) << "second never got the down, so no up and no click";
    EXPECT_EQ(clicks, 3) << "the button got the down, so it clicks";
    first->setEnabled(true);
    Input::pushPointerDown(px(0, 0));
    loop->frame();
    take();
    first->setEnabled(false);
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    // Both had the down this time, so both get the up; the click goes only to second, which is
    // still enabled.
    EXPECT_EQ(take(), (Log{"first:up@Label", "second:up@Label", "second:click@Label"}));
    EXPECT_EQ(clicks, 4);
}

TEST_F(UiTest, ButtonColourStatesAndClickListeners) {
    GameObject* b = box("Button", nullptr, 0, 0, 400, 200);
    auto* image = b->getComponent<ui::Image>();
    // A red of 0.5 makes it visible that the tint multiplies the image's own colour rather than
    // replacing it.
    image->color = {0.5f, 1, 1, 1};
    auto* button = b->addComponent<ui::Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
    button->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    GameObject* elsewhere = box("Elsewhere", nullptr, 0, -600, 200, 200);
    elsewhere->addComponent<PointerProbe>(&log, "elsewhere");
    int clicks = 0;
    const int listener = button->onClick.addListener([&] { ++clicks; });
    loop->frame();

    // Checks the state and the tint together, since a state that changes without reaching the
    // image would otherwise go unnoticed.
    auto expectState = [&](ui::SelectionState state, Color tint, const char* why) {
        EXPECT_EQ(button->state(), state) << why;
        EXPECT_EQ(image->stateTint(), tint) << why;
    };
    expectState(ui::SelectionState::Normal, {1, 1, 1, 1}, "at rest");
    Input::pushPointerMove(px(0, 0));
    loop->frame();
    expectState(ui::SelectionState::Highlighted, {0.9f, 0.9f, 0.9f, 1}, "hovered");
    // The image's colour times the highlight tint: red is 0.5 x 0.9 = 0.45, the other channels 1 x
    // 0.9.
    EXPECT_EQ(image->drawnColor(), (Color{0.45f, 0.9f, 0.9f, 1}));
    Input::pushPointerDown(px(0, 0));
    loop->frame();
    expectState(ui::SelectionState::Pressed, {0.5f, 0.5f, 0.5f, 1}, "held down");
    Input::pushPointerUp(px(0, 0));
    loop->frame();
    EXPECT_EQ(clicks, 1);
    // The pointer is still over the button, so being selected outranks being hovered.
    expectState(ui::SelectionState::Selected, {0.8f, 0.8f, 0.8f, 1}, "last pressed, still hovered");
    tap(px(0, -600));
    expectState(ui::SelectionState::Normal, {1, 1, 1, 1}, "another control pressed, pointer away");
    button->interactable = false;
    // No input is pushed here: a frame alone is enough for the button to take up the change of
    // interactable.
    loop->frame();
    expectState(ui::SelectionState::Disabled, {0.2f, 0.2f, 0.2f, 0.5f}, "not interactable");
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
    expectState(ui::SelectionState::Disabled, {0.2f, 0.2f, 0.2f, 0.5f}, "not interactable, pressed");

    button->interactable = true;
    button->onClick.removeListener(listener);
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1) << "a removed listener does not run";
    button->colors.colorMultiplier = 2;
    // The last tap left the button selected, so another control is pressed to bring it back to
    // normal. The multiplier applies to alpha as well and nothing is clamped: 1 x 2 = 2 in all
    // four channels.
    tap(px(0, -600));
    expectState(ui::SelectionState::Normal, {2, 2, 2, 2}, "multiplier scales the state colour");
}

TEST_F(UiTest, ButtonDisabledByItsOwnClickKeepsTheNormalTint) {
    GameObject* b = box("Button", nullptr, 0, 0, 400, 200);
    auto* image = b->getComponent<ui::Image>();
    auto* button = b->addComponent<ui::Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
    // The listener runs in the middle of the click, before the button would settle into its
    // selected state, so the tint has to be right even though the button is disabled by then.
    button->onClick.addListener([button] { button->setEnabled(false); });
    loop->frame();
    tap(px(0, 0));
    EXPECT_FALSE(button->enabled());
    EXPECT_EQ(image->stateTint(), (Color{1, 1, 1, 1})) << "not the selected tint of the click that disabled it";
}

TEST_F(UiTest, InputFieldTakesTypingWithCaretBackspaceAndListeners) {
    GameObject* f = box("Field", nullptr, 0, 0, 600, 120);
    auto* field = f->addComponent<ui::InputField>();
    GameObject* label = GameObject::create("Text", f);
    label->rect.stretch = true;
    field->textComponent = label->addComponent<ui::Text>();
    GameObject* hint = GameObject::create("Placeholder", f);
    hint->rect.stretch = true;
    field->placeholder = hint->addComponent<ui::Text>();
    // Another control to press, so that the field can lose the focus.
    box("Away", nullptr, 0, -600, 200, 200)->addComponent<ui::Button>();
    Log values;
    field->onValueChanged.addListener([&](const std::string& v) { values.push_back(v); });
    Log ended;
    field->onEndEdit.addListener([&](const std::string& v) { ended.push_back(v); });
    loop->frame();
    EXPECT_TRUE(hint->activeSelf());

    // Typing before the field has the focus goes nowhere.
    Input::pushText("x");
    loop->frame();
    EXPECT_EQ(field->text(), "");

    tap(px(0, 0));
    EXPECT_TRUE(field->isFocused());
    // The hint goes as soon as the field has the focus, although the value is still empty.
    EXPECT_FALSE(hint->activeSelf());
    // Two pieces in one frame are kept apart: the listener is called for each, as the list of
    // values below shows.
    Input::pushText("Straße");
    Input::pushText(" дом");
    loop->frame();
    EXPECT_EQ(field->text(), "Straße дом");
    // The caret is a bar in the label's text only; the field's own value never holds it.
    EXPECT_EQ(field->textComponent->text, "Straße дом|");
    Input::pushKey(Key::Backspace); // a two-byte Cyrillic letter goes whole
    // From the end of "Straße до" the four steps left pass о, д, the blank and e, which leaves the
    // caret right after ß. Steps counted in bytes would stop elsewhere, as each Cyrillic letter
    // takes two.
    Input::pushKey(Key::Left);
    Input::pushKey(Key::Left);
    Input::pushKey(Key::Left);
    Input::pushKey(Key::Left);
    Input::pushKey(Key::Backspace); // so does ß
    loop->frame();
    EXPECT_EQ(field->text(), "Strae до");
    EXPECT_EQ(field->textComponent->text, "Stra|e до");
    // Typed text goes in at the caret, between a and e, not at the end.
    Input::pushText("ss");
    Input::pushKey(Key::End);
    Input::pushKey(Key::Delete); // nothing after the caret
    loop->frame();
    EXPECT_EQ(field->text(), "Strasse до");
    // Moving the caret and a Delete with nothing after it change no text, so they add no entry.
    EXPECT_EQ(values, (Log{"Straße", "Straße дом", "Straße до", "Strae до", "Strasse до"}))
        << "one call per typed piece and per removed character";

    // Pressing elsewhere ends the edit; the label shows the bare value.
    tap(px(0, -600));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (Log{"Strasse до"}));
    EXPECT_EQ(field->textComponent->text, "Strasse до");

    // The character limit counts code points, not bytes.
    field->setText("");
    field->characterLimit = 3;
    tap(px(0, 0));
    // Four characters in eight bytes against a limit of 3: the first three are kept, six bytes in
    // all, instead of the whole piece being refused.
    Input::pushText("äöüß");
    // Return ends the edit as pressing elsewhere does, with the listener called and the focus
    // given up.
    Input::pushKey(Key::Return);
    loop->frame();
    EXPECT_EQ(field->text(), "äöü");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "äöü");
}

TEST_F(UiTest, EscapeIsTheBackKeyForOneFrame) {
    bool seen = false;
    auto* watcher = GameObject::create("Back")->addComponent<Probe>(&log, "b");
    // Written anew in each frame's update, so seen tells about the latest frame only.
    watcher->onUpdate = [&] { seen = Input::getKeyDown(Key::Escape); };
    loop->frame();
    EXPECT_FALSE(seen);
    Input::pushKey(Key::Escape);
    loop->frame();
    EXPECT_TRUE(seen);
    // A pushed key needs no release: it counts as down for the one frame that handles it and is
    // gone in the next.
    loop->frame();
    EXPECT_FALSE(seen);
}

TEST_F(UiTest, VerticalAndGridLayoutGroupsPlaceTheirActiveChildren) {
    GameObject* column = GameObject::create("Column", canvas);
    column->rect.size = {400, 1000};
    auto* v = column->addComponent<ui::VerticalLayoutGroup>();
    v->spacing = 20;
    v->paddingTop = 50;
    v->paddingLeft = 10;
    v->paddingRight = 30;
    std::vector<GameObject*> rows;
    for (float h : {100.0f, 200.0f, 50.0f}) {
        rows.push_back(GameObject::create("Row", column));
        // The width of 10 is far from the 360 the group should give, so a row left alone would
        // show.
        rows.back()->rect.size = {10, h};
    }
    rows[1]->setActive(false); // skipped: the others close up
    loop->frame();
    // Column spans x -200..200, y -500..500; inner width 360 from x = -190.
    EXPECT_EQ(rows[0]->worldRect(), (Rect{-190, 350, 360, 100}));
    // From the top at 500 less 50 of padding, the first row takes 450 down to 350. After a gap of
    // 20 the next one runs from 330 to 280, as the hidden row takes neither height nor spacing.
    EXPECT_EQ(rows[2]->worldRect(), (Rect{-190, 280, 360, 50}));
    v->controlChildWidth = false;
    for (GameObject* r : rows)
        r->rect.size.x = 10; // a controlled width stays as the group left it
    v->alignment = ui::VAlign::Bottom;
    loop->frame();
    // The stack of 100 + 20 + 50 sits on the bottom; each row keeps its width, centred.
    EXPECT_EQ(rows[0]->worldRect(), (Rect{-15, -430, 10, 100}));
    // The inner width runs from -190 to 170 with its middle at -10, so a row 10 wide starts at
    // -15. From the bottom at -500 this row reaches -450, and the gap of 20 puts the other at
    // -430.
    EXPECT_EQ(rows[2]->worldRect(), (Rect{-15, -500, 10, 50}));

    GameObject* grid = GameObject::create("Grid", canvas);
    grid->rect.size = {700, 500};
    auto* g = grid->addComponent<ui::GridLayoutGroup>();
    g->cellSize = {200, 100};
    g->spacing = {50, 10};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(GameObject::create("Cell" + std::to_string(i), grid));
    loop->frame();
    // Three columns fit 700 (3 x 200 + 2 x 50 = 700); the fourth cell opens the second row.
    EXPECT_EQ(cells[0]->worldRect(), (Rect{-350, 150, 200, 100}));
    EXPECT_EQ(cells[2]->worldRect(), (Rect{150, 150, 200, 100}));
    // The first row starts at 250 - 100 = 150; one cell and one gap lower gives 150 - 110 = 40.
    EXPECT_EQ(cells[3]->worldRect(), (Rect{-350, 40, 200, 100}));
    // A column count that is set wins over the number that would fit, which is three here.
    g->columns = 2;
    g->vAlign = ui::VAlign::Middle;
    loop->frame();
    // Two rows of two: a block of 450 x 210, centred.
    EXPECT_EQ(cells[0]->worldRect(), (Rect{-225, 5, 200, 100}));
    // The block's top left corner is at (-225, 105). One cell and gap to the right is x = 25, and
    // the second row's lower edge is 105 - 210 = -105.
    EXPECT_EQ(cells[3]->worldRect(), (Rect{25, -105, 200, 100}));
}

TEST_F(UiTest, CamerasViewportAndTheCanvasInsideIt) {
    Camera* main = SceneManager::activeScene().findPath("Main Camera")->getComponent<Camera>();
    GameObject* bgObject = GameObject::create("BackgroundCam");
    auto* bg = bgObject->addComponent<Camera>();
    // A lower depth sorts first in allCameras, so the camera created later heads the list.
    bg->depth = -10;
    bg->cullingMask = 0;
    EXPECT_EQ(Camera::main(), main) << "the camera tagged MainCamera, though not first by depth";
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{bg, main}));

    // Bars above and below: the viewport is the middle 75 % of the 960 pixel height.
    main->rect = {0, 0.125f, 1, 0.75f};
    EXPECT_EQ(main->pixelRect(), (Rect{0, 120, 540, 720}));
    EXPECT_EQ(ui::Canvas::viewport(), (Rect{0, 120, 540, 720}));
    // The smaller of the two ratios wins, so that the whole canvas fits: 540 / 1080 is 0.5, but
    // 720 / 1920 is 0.375.
    EXPECT_FLOAT_EQ(ui::Canvas::scale(), 0.375f);
    // The canvas widens along the spare direction: 540 / 0.375 = 1440 units across.
    EXPECT_EQ(ui::Canvas::size(), (Vec2{1440, 1920}));
    GameObject* b = box("B", nullptr, 0, 0, 100, 100);
    b->addComponent<PointerProbe>(&log, "b");
    loop->frame();
    // The canvas centre is the viewport's centre, counted in pixels of the whole screen: 120 + 720
    // / 2 = 480.
    EXPECT_EQ(ui::EventSystem::screenPosition(b), (Vec2{270, 480}));
    tap({270 + 18, 480 + 18}); // 50 units at 0.375 px each is 18.75 px
    EXPECT_EQ(take(), (Log{"b:enter@B", "b:down@B", "b:up@B", "b:click@B"}));
    tap({270 + 19, 480});
    // 19 pixels lie just past the edge at 18.75, so the tap hits nothing and only takes the
    // pointer off the box.
    EXPECT_EQ(take(), (Log{"b:exit"}));

    // Without a tagged camera the first active one is main.
    main->gameObject()->tag = "Untagged";
    // allCameras lists bg first, yet main is chosen, so the fallback does not go by depth.
    EXPECT_EQ(Camera::main(), main);
    main->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), bg);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{bg}));
}

TEST_F(UiTest, ScreenAndDeviceOrientationFollowTheWindowUnlessPosed) {
    struct Case {
        Size size;
        ScreenOrientation screen;
        DeviceOrientation device;
    };
    // The longer side decides, and a square window counts as portrait.
    const Case cases[] = {
        {{540, 960}, ScreenOrientation::Portrait, DeviceOrientation::Portrait},
        {{960, 540}, ScreenOrientation::LandscapeLeft, DeviceOrientation::LandscapeLeft},
        {{600, 600}, ScreenOrientation::Portrait, DeviceOrientation::Portrait},
    };
    for (const Case& c : cases) {
        Screen::setSize(c.size);
        EXPECT_EQ(Screen::orientation(), c.screen) << c.size.w << "x" << c.size.h;
        EXPECT_EQ(Screen::deviceOrientation(), c.device) << c.size.w << "x" << c.size.h;
    }
    Screen::setSize({540, 960});
    // Posed while the window is upright, so a landscape answer can only come from the pose and not
    // from the window's shape.
    Screen::setDeviceOrientation(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(Screen::deviceOrientation(), DeviceOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait) << "the screen keeps following the window";
    Screen::setOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
    // nullopt drops a pose and lets the window's shape decide again.
    Screen::setOrientation(std::nullopt);
    Screen::setDeviceOrientation(std::nullopt);
    EXPECT_EQ(Screen::deviceOrientation(), DeviceOrientation::Portrait);
}

} // namespace
