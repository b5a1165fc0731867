/*
 * Builds a demo scene and a toast template in code and gives both builders to SceneManager by
 * name. Small helpers create an object, set its rectangle and attach a text, an image or a button;
 * buildDemo combines them and hands the labels that change to DemoController. Clicks and field
 * edits reach the controller through listeners, while its update rewrites the info line. A press
 * instantiates the toast, whose DemoToast component waits, writes to the shared status label and
 * destroys its own object.
 */
#include "app/DemoScene.h"

#include "engine/AppInfo.h"
#include "engine/Engine.h"

#include <cstdio>

namespace app {
namespace {

using namespace engine;

const Color kBlue = Color::rgba8(33, 150, 243);
const Color kInk = Color::rgba8(33, 33, 33);

GameObject* place(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = GameObject::create(name, parent);
    o->localPosition = {x, y, 0};
    o->rect.size = {w, h};
    return o;
}

ui::Text* addText(GameObject* o, std::string text, float size, Color color) {
    auto* t = o->addComponent<ui::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    // Labels lie over buttons and the input field, so they opt out of raycasts and leave the
    // pointer to the control underneath.
    t->raycastTarget = false;
    return t;
}

ui::Text* label(const std::string& name, GameObject* parent, float x, float y, float w, float h, std::string text,
                float size, Color color) {
    return addText(place(name, parent, x, y, w, h), std::move(text), size, color);
}

ui::Image* panel(GameObject* o, Color color, float radius) {
    auto* img = o->addComponent<ui::Image>();
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

// A label that fills its parent, inset by `inset` canvas units left and right.
ui::Text* fillLabel(GameObject* parent, const std::string& name, std::string text, float size, Color color,
                    float inset = 0) {
    GameObject* o = GameObject::create(name, parent);
    o->rect.stretch = true;
    o->rect.size = {0, 0};
    o->localPosition = {0, 0, 0};
    auto* t = addText(o, std::move(text), size, color);
    // An inset swaps stretching for a fixed size worked out once: a parent 800 wide with an inset
    // of 30 gives a label 740 wide. The parent's size must therefore be set before the call, and a
    // later change to it is not followed. The grid cells, which buildDemo gives no size, use the
    // stretching form.
    if (inset > 0) {
        o->rect.stretch = false;
        o->rect.size = {parent->rect.size.x - 2 * inset, parent->rect.size.y};
    }
    return t;
}

// The shades a colour's button takes: a little darker when hovered, darker when pressed.
ui::ColorBlock shadesOf(Color c) {
    ui::ColorBlock b;
    b.normalColor = c;
    // Each channel drops by a fixed amount and alpha is kept: a blue of 0.95 becomes 0.91 when
    // hovered and 0.73 when pressed.
    b.highlightedColor = {c.r - 0.04f, c.g - 0.04f, c.b - 0.04f, c.a};
    b.pressedColor = {c.r - 0.22f, c.g - 0.22f, c.b - 0.22f, c.a};
    // Same as normal, so a button that stays selected after a click keeps its usual look.
    b.selectedColor = c;
    b.disabledColor = {0.62f, 0.62f, 0.62f, 0.6f};
    return b;
}

// The image itself is white; the blue and its state shades come from the colour block. The caller
// adds the listener and any other setting through the returned pointer.
ui::Button* button(const std::string& name, GameObject* parent, float x, float y, std::string text) {
    GameObject* o = place(name, parent, x, y, 460, 130);
    panel(o, Color::white(), 40);
    auto* b = o->addComponent<ui::Button>();
    b->colors = shadesOf(kBlue);
    fillLabel(o, "Text", std::move(text), 48, Color::white())->bold = true;
    return b;
}

// One row of the languages panel: the object's name and the line it shows.
struct Sample {
    const char* name;
    const char* text;
};
// Most lines hold accented letters and the Russian one is Cyrillic, so a glyph missing from the
// font shows up on screen.
const Sample kLanguages[] = {
    {"TextEN", "English: six numbers, one target"},
    {"TextFR", "Français : six nombres, une cible à viser"},
    {"TextES", "Español: seis números, ¡un objetivo!"},
    {"TextDE", "Deutsch: sechs Zahlen, ein Ziel, große Grüße"},
    {"TextCA", "Català: sis nombres, un objectiu col·lectiu"},
    {"TextIT", "Italiano: sei numeri, un obiettivo, perché no?"},
    {"TextPT", "Português: seis números, um alvo, atenção"},
    {"TextNL", "Nederlands: zes getallen, één doel"},
    {"TextHU", "Magyar: hat szám, egy cél, őszintén"},
    {"TextRU", "Русский: шесть чисел, одна цель, ещё раз"},
};

// Shows itself for 1.5 s of game time, says so in the status line, and goes.
class DemoToast final : public Component {
public:
    // Set by DemoController::pressed once the template has been built. live reads it only after
    // its wait, so it makes no difference if start runs before the assignment.
    Ref<ui::Text> status;
    void start() override { startSequence(live()); }

private:
    Sequence live() {
        co_await waitSeconds(1.5);
        if (status)
            status->text = "Toast done";
        // Must stay the last step: it destroys the object that owns this component and the running
        // sequence.
        GameObject::destroy(gameObject());
    }
};

// Keeps the labels that change while the scene runs. The methods use these references without a
// check, so buildDemo has to assign all four before the first update or click.
class DemoController final : public Component {
public:
    Ref<ui::Text> info;
    Ref<ui::Text> clicksLabel;
    Ref<ui::Text> echo;
    Ref<ui::Text> status;
    int clicks = 0;

    // Every press creates a separate toast under the canvas, each with its own timer. With presses
    // at 0 s and 1 s the status turns to "Toast done" at 1.5 s while the second toast stays until
    // 2.5 s. If no toast can be made, the count still rises and the status line is left alone.
    void pressed() {
        ++clicks;
        clicksLabel->text = "Clicks: " + std::to_string(clicks);
        if (GameObject* toast = SceneManager::instantiate(kDemoToast, gameObject())) {
            // The component is used unchecked, which relies on buildToast adding a DemoToast.
            toast->getComponent<DemoToast>()->status = status.get();
            status->text = "Toast shown";
        }
    }
    void nameChanged(const std::string& name) { echo->text = name.empty() ? "Hello!" : "Hello, " + name + "!"; }

    void update() override {
        const LocalDateTime t = Time::now();
        // A date and time such as 2024-01-31 12:34:56 takes 19 characters and the terminator;
        // snprintf cuts off anything beyond the buffer.
        char when[40];
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        info->text = "Language: " + AppInfo::systemLanguage() + "   " + when;
        if (Input::getKeyDown(Key::Escape))
            status->text = "Back key pressed";
    }
};

void buildDemo(Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>()->backgroundColor = Color::rgba8(38, 50, 56);

    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<ui::Canvas>();
    // The listeners below capture this raw pointer. It stays on the canvas, the parent of the
    // button and the field that call it.
    auto* controller = canvas->addComponent<DemoController>();

    label("TextTitle", canvas, 0, 850, 1000, 140, "Target Six", 96, Color::white())->bold = true;
    controller->info = label("TextInfo", canvas, 0, 750, 1000, 60, "", 38, Color::rgba8(176, 190, 197));

    GameObject* languages = place("Languages", canvas, 0, 360, 1000, 700);
    panel(languages, Color::rgba8(250, 250, 250), 36);
    auto* column = languages->addComponent<ui::VerticalLayoutGroup>();
    // Ten rows of 52 with nine gaps of 12 take 628, and the padding brings that to 688 of the
    // panel's 700. An eleventh row needs a taller panel or smaller rows.
    column->paddingTop = column->paddingBottom = 30;
    column->paddingLeft = column->paddingRight = 40;
    column->spacing = 12;
    column->alignment = ui::VAlign::Middle;
    for (const Sample& s : kLanguages) {
        // The position is left at zero because the layout group arranges the rows.
        auto* t = addText(place(s.name, languages, 0, 0, 900, 52), s.text, 40, kInk);
        t->hAlign = ui::HAlign::Left;
        t->wrap = false;
    }

    auto* paragraph = label("TextWrap", canvas, 0, -90, 960, 150,
                            "A long line wraps at the spaces to fit the width of its rectangle and keeps its "
                            "alignment: centred here.",
                            36, Color::white());
    paragraph->wrap = true;

    // The two buttons are 460 wide and placed 520 apart, which leaves a gap of 60.
    ui::Button* press = button("ButtonPress", canvas, -260, -270, "Press me");
    press->onClick.addListener([controller] { controller->pressed(); });
    button("ButtonDisabled", canvas, 260, -270, "Disabled")->interactable = false;
    controller->clicksLabel = label("TextClicks", canvas, 0, -390, 800, 60, "Clicks: 0", 40, Color::white());

    GameObject* fieldObject = place("InputName", canvas, 0, -510, 800, 110);
    panel(fieldObject, Color::white(), 24);
    auto* field = fieldObject->addComponent<ui::InputField>();
    field->characterLimit = 24;
    // The typed text and the placeholder share inset, size and alignment, so the text begins where
    // the placeholder did.
    field->textComponent = fillLabel(fieldObject, "Text", "", 44, kInk, 30);
    field->textComponent->hAlign = ui::HAlign::Left;
    field->textComponent->wrap = false;
    field->placeholder = fillLabel(fieldObject, "Placeholder", "Type your name…", 44, Color::rgba8(158, 158, 158), 30);
    field->placeholder->hAlign = ui::HAlign::Left;
    controller->echo = label("TextEcho", canvas, 0, -620, 800, 60, "Hello!", 40, Color::white());
    field->onValueChanged.addListener([controller](const std::string& v) { controller->nameChanged(v); });

    GameObject* grid = place("Grid", canvas, 0, -760, 1000, 150);
    auto* g = grid->addComponent<ui::GridLayoutGroup>();
    // Six cells of 140 with five gaps of 20 take 940 of the grid's 1000, so they fit in one row; a
    // seventh would need 1100.
    g->cellSize = {140, 140};
    g->spacing = {20, 20};
    g->vAlign = ui::VAlign::Middle;
    const char* cells[] = {"1", "2", "3", "25", "50", "100"};
    // The bound must match the number of entries in cells.
    for (int i = 0; i < 6; ++i) {
        GameObject* cell = GameObject::create("Number" + std::to_string(i), grid);
        panel(cell, Color::rgba8(255, 193, 7), 28);
        fillLabel(cell, "Text", cells[i], 52, kInk)->bold = true;
    }

    controller->status =
        label("TextStatus", canvas, 0, -890, 1000, 60, "Escape is the back key", 36, Color::rgba8(176, 190, 197));
}

// The template's builder, run for each instantiate call with the parent given there. The corner
// radius of 60 is half the height of 120, which rounds the ends fully.
GameObject* buildToast(GameObject* parent) {
    GameObject* toast = place("Toast", parent, 0, -90, 760, 120);
    panel(toast, Color{0.1f, 0.1f, 0.1f, 0.85f}, 60);
    fillLabel(toast, "Text", "A timed template: gone in 1.5 s", 38, Color::white());
    toast->addComponent<DemoToast>();
    return toast;
}

} // namespace

// Passes on only names and builder functions. The press button needs the template registered under
// this same name.
void registerDemoScene() {
    SceneManager::registerScene(kDemoScene, buildDemo);
    SceneManager::registerTemplate(kDemoToast, buildToast);
}

} // namespace app
