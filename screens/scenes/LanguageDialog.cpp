#include "screens/scenes/LanguageDialog.h"

#include "applib/ColorUtil.h"
#include "applib/DialogChangeLanguage.h"
#include "applib/FlagChoosser.h"
#include "applib/SpeechToggle.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "platform/Overlay.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/UiKit.h"

#include <array>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

// The flags in FlagChoosser's order of languages: en, es, fr, pt, it, de, hu, ca, ru, nl.
constexpr std::array<const char*, 10> kFlags{"flagEN", "flagES", "flagFR", "flagPT", "flagIT",
                                             "flagDE", "flagHU", "flagCA", "flagRU", "flagNL"};

struct Language {
    const char* button;
    const char* flag;
    const char* name; // in the language itself, so a player finds theirs in any language
};

// The dialog's buttons, in the layout's order.
constexpr std::array<Language, 10> kLanguages{{
    {"ButtonES", "flagES", "Español"},
    {"ButtonEN", "flagEN", "English"},
    {"ButtonFR", "flagFR", "Français"},
    {"ButtonPT", "flagPT", "Português"},
    {"ButtonIT", "flagIT", "Italiano"},
    {"ButtonDE", "flagDE", "Deutsch"},
    {"ButtonCA", "flagCA", "Català"},
    {"ButtonHU", "flagHU", "Magyar"},
    {"ButtonRU", "flagRU", "Русский"},
    {"ButtonNL", "flagNL", "Nederlands"},
}};

// The frame's button colour: dark names stay readable on it.
const Color kCurrentLanguage = ui::dialogPalette::button;
const Color kSpeechOn = Color::rgba8(30, 136, 229);
const Color kSpeechOff = Color::rgba8(144, 164, 174);

// Above the menu (0), under the dialogs that open by themselves (500), toasts and the
// stand-ins' screens.
constexpr int kDialogSortingOrder = 400;

// Canvas units: the flag at the flag pictures' 3:2, the switch a round button beside it,
// both right of the drop-down menu's button and level with the coin counter at the other
// corner.
constexpr float kCornerX = 40 + 116 + 30;
constexpr float kCornerY = -110;
constexpr float kFlagW = 150, kFlagH = 100;
constexpr float kSwitchSize = 116;

// Canvas units. The name's column holds the longest name ("Nederlands") at its full size,
// as FitText estimates it, so no name is drawn smaller than the others.
constexpr float kLanguageW = 455, kLanguageH = 140;
constexpr float kNameLeft = 120, kNameW = 325;

void languageButton(GameObject* grid, const Language& language) {
    GameObject* o = ui::place(language.button, grid, {0.5f, 0.5f}, 0, 0, kLanguageW, kLanguageH);
    ui::addPanel(o, Color::white(), 36);
    o->addComponent<engine::ui::Button>();
    ui::addPicture(ui::place("ImageFlag", o, {0, 0.5f}, 64, 0, 90, 60), language.flag);
    GameObject* label = ui::place("Text", o, {0, 0.5f}, kNameLeft + kNameW / 2, 0, kNameW, 100);
    ui::fitWidth(ui::addText(label, language.name, 46, ui::palette::ink, true))->hAlign = engine::ui::HAlign::Left;
}

} // namespace

void buildLanguageAndSpeechButtons(GameObject* canvas) {
    GameObject* flag = ui::place("ButtonFlag", canvas, {0, 1}, kCornerX + kFlagW / 2, kCornerY, kFlagW, kFlagH);
    flag->addComponent<engine::ui::Image>();
    flag->addComponent<engine::ui::Button>()->colors = engine::ui::ColorBlock::shadesOf(Color::white());
    auto* chooser = flag->addComponent<applib::FlagChoosser>();
    for (const char* name : kFlags)
        chooser->banderas.push_back(engine::Sprite::load(name));

    GameObject* speech = ui::place("ButtonSpeech", canvas, {0, 1}, kCornerX + kFlagW + 30 + kSwitchSize / 2, kCornerY,
                                   kSwitchSize, kSwitchSize);
    ui::addPicture(speech, "buttonRound")->raycastTarget = true;
    speech->addComponent<engine::ui::Button>();
    auto* toggle = speech->addComponent<applib::SpeechToggle>();
    toggle->icon = ui::addPicture(ui::place("Image", speech, {0.5f, 0.5f}, 0, 4, 70, 70), "iconSpeechOff");
    toggle->spriteOn = engine::Sprite::load("iconSpeechOn");
    toggle->spriteOff = engine::Sprite::load("iconSpeechOff");
    toggle->colorOn = kSpeechOn;
    toggle->colorOff = kSpeechOff;
    toggle->tagOn = applib::tags::speechOn;
}

void buildLanguageDialog() {
    GameObject* root = GameObject::create(applib::FlagChoosser::kDialogName);
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kDialogSortingOrder;
    GameObject* body = ui::fill(applib::FlagChoosser::kDialogBody, root);
    // The frame first: the dialog's own colouring of its buttons, on each showing, lies over
    // it. The root is the dialog's canvas, with nothing above it: it holds the colours.
    ui::addDialogFrame(body, ui::addDialogColors(root));
    ui::addPanel(body, ui::dialogPalette::shade)->raycastTarget = true; // nothing under the dialog takes a press
    body->addComponent<platform::overlay::ClosesOnBack>();
    body->addComponent<applib::DialogChangeLanguage>()->colorActualLanguage = kCurrentLanguage;

    GameObject* card = ui::place("ImageBackground", body, {0.5f, 0.5f}, 0, 0, 1000, 1080);
    ui::addPanel(card, ui::dialogPalette::panel, 48);
    GameObject* title = ui::place("TextTitle", card, {0.5f, 1}, -40, -95, 700, 110);
    ui::fitWidth(ui::addText(title, "", 60, ui::palette::ink, true));
    title->addComponent<applib::TextScript>()->tagName = applib::tags::chooseLanguage;

    engine::ui::Button* close = ui::pictureButton("ButtonClose", card, {1, 1}, -90, -95, 110, "buttonRound");
    close->colors = engine::ui::ColorBlock::shadesOf(ui::dialogPalette::button);
    // The icon in the colour of the frame's button labels, which reads on its buttons.
    ui::addPicture(ui::place("Image", close->gameObject(), {0.5f, 0.5f}, 0, 4, 64, 64), "iconClose")->color =
        ui::dialogPalette::buttonText;
    engine::Ref<GameObject> bodyRef = body;
    close->onClick.addListener([bodyRef] {
        if (GameObject* b = bodyRef.get())
            b->setActive(false);
    });

    GameObject* grid = ui::place("GridLayout", card, {0.5f, 0}, 0, 50 + 420, 2 * kLanguageW + 30, 840);
    auto* layout = grid->addComponent<engine::ui::GridLayoutGroup>();
    layout->cellSize = {kLanguageW, kLanguageH};
    layout->spacing = {30, 35};
    layout->columns = 2;
    for (const Language& language : kLanguages)
        languageButton(grid, language);

    body->setActive(false);
}

} // namespace screens::scenes
