/*
 * Tests how DialogDefault dresses a dialog when it first shows: it takes colours from a
 * DialogDefaultColors found above it or handed in, applies them to the shade, panel, labels and
 * buttons, and shrinks the panel to fit the visible canvas. The fixture's build() makes the whole
 * hierarchy from an Options value, and the tests then show the dialog, turn the screen or run
 * frames and read the widgets back. Screen and device orientation are static settings, so tests
 * that pose them also clear them.
 */
#include "applib/DialogDefault.h"

#include "GameFixture.h"
#include "applib/DialogDefaultColors.h"
#include "engine/Screen.h"

#include <optional>
#include <string>

namespace {

using applib::DialogDefault;
using applib::DialogDefaultColors;
using engine::Color;
using engine::GameObject;

const Color kShade{0.1f, 0.1f, 0.1f, 0.5f};
const Color kPanel{0.9f, 0.9f, 0.8f, 1};
const Color kTexts{0.2f, 0.3f, 0.4f, 1};
const Color kButtons{0.6f, 0.7f, 0.8f, 1};
const Color kButtonTexts{0.5f, 0.1f, 0.1f, 1};
// Differs from each family colour above, so a widget that was left alone can be told from one that
// was coloured.
const Color kBuilt{0.33f, 0.33f, 0.33f, 1}; // what every widget is built with

// Tests name just the fields they change. Designated initialisers must follow the declaration
// order, so moving a field here breaks those calls.
struct Options {
    engine::Vec2 panel{960, 1000};
    bool shadeImage = true; // the dialog object has its own image
    bool hidden = true; // built hidden, shown later, as the game's dialogs are
    bool isDefaultColours = true;
    bool isAutoScale = false;
};

// A family "Dialogs" holding the colours, a dialog "Dialog" under "Family" with its panel
// "ImageBackground": a title, a hidden note, two buttons (one with a second label) and a
// hidden button.
class DialogDefaultTest : public GameFixture {
protected:
    explicit DialogDefaultTest(engine::Size screen = {540, 960}) : GameFixture(screen) {}

    // Can be called several times in one test; each call loads the scene anew and points the
    // members at the new objects, so pointers read from them earlier must not be kept.
    void build(const Options& o) {
        load("Frame", [this, o](engine::Scene&) {
            GameObject* family = GameObject::create("Dialogs");
            family->addComponent<engine::ui::Canvas>();
            colors = family->addComponent<DialogDefaultColors>([](DialogDefaultColors& c) {
                c.colorBackgroundTransparent = kShade;
                c.colorBackground = kPanel;
                c.colorTexts = kTexts;
                c.colorButtons = kButtons;
                c.colorButtonsText = kButtonTexts;
            });
            GameObject* middle = GameObject::create("Family", family);
            middle->rect.stretch = true;
            dialog = GameObject::create("Dialog", middle);
            dialog->rect.stretch = true;
            // Neither the colours nor the panel is handed over here, so the component has to find
            // both: the colours two levels up on "Dialogs", the panel as "ImageBackground".
            frame = dialog->addComponent<DialogDefault>([&](DialogDefault& d) {
                d.isDefaultColours = o.isDefaultColours;
                d.isAutoScale = o.isAutoScale;
            });
            if (o.shadeImage)
                dialog->addComponent<engine::ui::Image>()->color = kBuilt;
            panel = GameObject::create("ImageBackground", dialog);
            panel->rect.size = o.panel;
            panel->addComponent<engine::ui::Image>()->color = kBuilt;
            label(panel, "Title");
            label(panel, "Note")->gameObject()->setActive(false);
            button(panel, "ButtonA");
            label(button(panel, "ButtonB"), "Second");
            button(panel, "ButtonHidden")->setActive(false);
            // Hidden while still being built, the dialog does not wake with the scene but at the
            // first setActive(true).
            if (o.hidden)
                dialog->setActive(false);
        });
    }

    static engine::ui::Text* label(GameObject* parent, const std::string& name) {
        auto* t = GameObject::create(name, parent)->addComponent<engine::ui::Text>();
        t->color = kBuilt;
        return t;
    }
    static GameObject* button(GameObject* parent, const std::string& name) {
        GameObject* b = GameObject::create(name, parent);
        b->addComponent<engine::ui::Image>();
        b->addComponent<engine::ui::Button>()->colors.normalColor = kBuilt;
        // Comes first under the button, which makes it the label that takes the button text
        // colour; labels added later count as plain ones.
        label(b, "Text");
        return b;
    }
    // Paths start at the panel, as in "ButtonA/Text", and reach inactive objects too, so the
    // hidden note can be read.
    [[nodiscard]] Color textColor(const std::string& path) const {
        return panel->findChild(path)->getComponent<engine::ui::Text>()->color;
    }
    [[nodiscard]] Color buttonColor(const std::string& path) const {
        return panel->findChild(path)->getComponent<engine::ui::Button>()->colors.normalColor;
    }
    // Reading x alone is enough because the scale is uniform, which the portrait test checks.
    [[nodiscard]] float panelScale() const { return panel->localScale.x; }

    DialogDefaultColors* colors = nullptr;
    DialogDefault* frame = nullptr;
    GameObject* dialog = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(DialogDefaultTest, ADialogShownLaterTakesTheFamilyColoursWhenItFirstShows) {
    build({});
    EXPECT_EQ(textColor("Title"), kBuilt) << "nothing before it shows";
    dialog->setActive(true);
    EXPECT_EQ(textColor("Title"), kTexts);
    EXPECT_EQ(buttonColor("ButtonA"), kButtons);
    EXPECT_EQ(textColor("ButtonA/Text"), kButtonTexts) << "the first label under a button";
    EXPECT_EQ(textColor("ButtonB/Text"), kButtonTexts);
    EXPECT_EQ(textColor("ButtonB/Second"), kTexts) << "a second label under a button is a plain label";
    EXPECT_EQ(panel->getComponent<engine::ui::Image>()->color, kPanel);
    EXPECT_EQ(dialog->getComponent<engine::ui::Image>()->color, kShade);
    // What was hidden when it showed keeps its colours.
    EXPECT_EQ(textColor("Note"), kBuilt);
    EXPECT_EQ(buttonColor("ButtonHidden"), kBuilt);
    EXPECT_EQ(textColor("ButtonHidden/Text"), kBuilt);
}

TEST_F(DialogDefaultTest, ButtonsTakeTheButtonColourWithItsDarkerShades) {
    // Built visible, the dialog is coloured during the load, so no setActive is needed.
    build({.hidden = false});
    const engine::ui::ColorBlock& c = panel->findChild("ButtonA")->getComponent<engine::ui::Button>()->colors;
    EXPECT_EQ(c.normalColor, kButtons);
    EXPECT_NEAR(c.highlightedColor.r, kButtons.r - 0.04f, 1e-6);
    EXPECT_NEAR(c.pressedColor.b, kButtons.b - 0.22f, 1e-6);
    EXPECT_EQ(c.disabledColor, kButtons);
}

TEST_F(DialogDefaultTest, ADialogWithoutItsOwnImageGetsOneForTheShade) {
    build({.shadeImage = false});
    dialog->setActive(true);
    auto* shade = dialog->getComponent<engine::ui::Image>();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->color, kShade);
}

TEST_F(DialogDefaultTest, WithoutDefaultColoursNothingIsColouredOrAdded) {
    // The missing image matters: with default colours on, one would have been added for the shade.
    build({.shadeImage = false, .isDefaultColours = false});
    dialog->setActive(true);
    EXPECT_EQ(dialog->getComponent<engine::ui::Image>(), nullptr);
    EXPECT_EQ(textColor("Title"), kBuilt);
    EXPECT_EQ(buttonColor("ButtonA"), kBuilt);
    EXPECT_EQ(panel->getComponent<engine::ui::Image>()->color, kBuilt);
}

TEST_F(DialogDefaultTest, ColoursAndPanelHandedInBeforeItWakesAreKept) {
    // A dialog that is a root of its own: nothing two levels up.
    load("Root", [this](engine::Scene&) {
        // The dialog component sits on the root together with the canvas and the colours, and the
        // panel is called "Panel", so searching by level or by name would not lead to them. The
        // test passes only if the fields set in the initialiser are used.
        GameObject* root = GameObject::create("Root");
        root->addComponent<engine::ui::Canvas>();
        colors = root->addComponent<DialogDefaultColors>([](DialogDefaultColors& c) {
            c.colorTexts = kTexts;
            c.colorBackground = kPanel;
        });
        GameObject* card = GameObject::create("Panel", root);
        card->addComponent<engine::ui::Image>();
        label(card, "Title");
        root->addComponent<DialogDefault>([&](DialogDefault& d) {
            d.dialogsColors = colors;
            d.imageBackground = card;
        });
        panel = card;
    });
    EXPECT_EQ(textColor("Title"), kTexts);
    EXPECT_EQ(panel->getComponent<engine::ui::Image>()->color, kPanel);
}

// The visible canvas is 1080 x 1920 in a portrait window; the room is that less the margin.
struct ScaleCase {
    const char* why;
    engine::Vec2 panel;
    // Empty means no pose: the orientation follows the window.
    std::optional<engine::ScreenOrientation> posed;
    float scale;
};

// The margin takes 80 from each side of the canvas, so the room is 1000 x 1840. The scale is the
// smallest of 1, 1000 / width and 1840 / height: a 1250 wide panel gets 0.8, and a 900 x 2300 one
// also gets 0.8, from its height. Smaller panels are never enlarged.
const ScaleCase kPortraitScales[] = {
    {"a dialog that fits keeps its size", {960, 1000}, std::nullopt, 1.0f},
    {"posed landscape, it is not halved", {960, 1000}, engine::ScreenOrientation::LandscapeLeft, 1.0f},
    {"too wide: shrunk to the width", {1250, 1000}, std::nullopt, 1000.0f / 1250},
    {"too tall: shrunk to the height", {900, 2300}, engine::ScreenOrientation::LandscapeRight, 1840.0f / 2300},
    {"filling the room exactly", {1000, 1840}, std::nullopt, 1.0f},
};

TEST_F(DialogDefaultTest, ThePanelFitsTheVisibleCanvasInEitherOrientation) {
    for (const ScaleCase& c : kPortraitScales) {
        // Must come before build(), because the fit is taken as the dialog shows.
        engine::Screen::setOrientation(c.posed);
        build({.panel = c.panel, .hidden = false});
        EXPECT_NEAR(panelScale(), c.scale, 1e-5) << c.why;
        EXPECT_EQ(panel->localScale.y, panel->localScale.x) << c.why;
    }
    engine::Screen::setOrientation(std::nullopt);
}

TEST_F(DialogDefaultTest, WithAutoScaleTheFitIsTakenAgainWhenTheDeviceTurnsAwayFromTheScreen) {
    for (bool autoScale : {false, true}) {
        build({.panel = {960, 1000}, .hidden = false, .isAutoScale = autoScale});
        // Changed after the first fit, so a new fit would show as 1000 / 2000 = 0.5.
        panel->rect.size = {2000, 1000};
        loop->frame();
        EXPECT_EQ(panelScale(), 1.0f) << "device and screen agree: left alone, autoScale " << autoScale;
        engine::Screen::setDeviceOrientation(engine::DeviceOrientation::LandscapeLeft); // the screen stays portrait
        loop->frame();
        EXPECT_NEAR(panelScale(), autoScale ? 0.5f : 1.0f, 1e-5) << "autoScale " << autoScale;
        // Clears the pose before the next pass, whose first check needs device and screen to
        // agree; left turned, the autoScale pass would already be at 0.5 there.
        engine::Screen::setDeviceOrientation(std::nullopt);
    }
}

// A landscape window: the canvas widens to the screen's shape; the height still bounds.
class DialogDefaultLandscapeTest : public DialogDefaultTest {
protected:
    DialogDefaultLandscapeTest() : DialogDefaultTest({960, 540}) {}
};

TEST_F(DialogDefaultLandscapeTest, ALandscapeScreenFitsThePanelInsteadOfHalvingIt) {
    // Makes sure the window shape alone gives a landscape screen, without which the scales below
    // would prove nothing.
    ASSERT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    build({.panel = {960, 1000}, .hidden = false});
    EXPECT_EQ(panelScale(), 1.0f);
    // Width is no limit here, since the canvas is about 3413 wide (1920 * 960 / 540); the height
    // alone gives 0.8.
    build({.panel = {900, 2300}, .hidden = false});
    EXPECT_NEAR(panelScale(), 1840.0f / 2300, 1e-5);
}

} // namespace
