/*
 * Runs the language dialog from one table that ties each button's path to its language code and to
 * the field that holds it. onEnable walks the table to find the buttons and hook up their presses,
 * then colours them. A press goes to setButtonAction, which changes the language, and the colours
 * are worked out afresh from Idioma, so the dialog keeps no record of its own of the chosen
 * language.
 */
#include "applib/DialogChangeLanguage.h"

#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "applib/TextToSpeechTarvo.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

#include <array>

namespace applib {
namespace {

// The pointer to member lets one loop fill and read the ten separately named fields. A further
// language needs a field in the class, a row in the table and the array's size raised.
struct LanguageButton {
    const char* path;
    const char* code;
    engine::Ref<engine::ui::Button> DialogChangeLanguage::*field;
};

// The layout's order, which is also the order the buttons are found and coloured in.
constexpr std::array<LanguageButton, 10> kButtons{{
    {"ImageBackground/GridLayout/ButtonES", Idioma::SPANISH, &DialogChangeLanguage::buttonES},
    {"ImageBackground/GridLayout/ButtonEN", Idioma::ENGLISH, &DialogChangeLanguage::buttonEN},
    {"ImageBackground/GridLayout/ButtonFR", Idioma::FRENCH, &DialogChangeLanguage::buttonFR},
    {"ImageBackground/GridLayout/ButtonPT", Idioma::PORTUGUESE, &DialogChangeLanguage::buttonPT},
    {"ImageBackground/GridLayout/ButtonIT", Idioma::ITALIAN, &DialogChangeLanguage::buttonIT},
    {"ImageBackground/GridLayout/ButtonDE", Idioma::GERMAN, &DialogChangeLanguage::buttonDE},
    {"ImageBackground/GridLayout/ButtonCA", Idioma::CATALAN, &DialogChangeLanguage::buttonCA},
    {"ImageBackground/GridLayout/ButtonHU", Idioma::HUNGARY, &DialogChangeLanguage::buttonHU},
    {"ImageBackground/GridLayout/ButtonRU", Idioma::RUSSIAN, &DialogChangeLanguage::buttonRU},
    {"ImageBackground/GridLayout/ButtonNL", Idioma::DUTCH, &DialogChangeLanguage::buttonNL},
}};

} // namespace

void DialogChangeLanguage::onEnable() {
    for (const LanguageButton& entry : kButtons) {
        engine::ui::Button* b = getButton(entry.path);
        // Stored even when null, so a button that has gone since the last showing is skipped when
        // colouring instead of being reached through an old reference.
        this->*entry.field = b;
        if (b) {
            // The action owns its copy of the code, which setButtonAction takes as a std::string.
            const std::string code = entry.code;
            b->onClick.addListener([this, code] { setButtonAction(code); });
        }
    }
    // Has to follow the loop, because the colouring reads the buttons from the fields just filled.
    setButtonsColor();
}

engine::ui::Button* DialogChangeLanguage::getButton(std::string_view path) const {
    engine::GameObject* o = gameObject()->findChild(path);
    return o ? o->getComponent<engine::ui::Button>() : nullptr;
}

void DialogChangeLanguage::setButtonsColor() {
    for (const LanguageButton& entry : kButtons)
        setButtonColor((this->*entry.field).get(), entry.code);
}

void DialogChangeLanguage::setButtonColor(engine::ui::Button* b, std::string_view idioma) const {
    if (!b)
        return;
    // After a switch from Spanish to French, the Spanish button fails this test and turns white
    // while the French one passes and takes colorActualLanguage.
    ColorUtil::setColorToButton(idioma == Idioma::getIdioma() ? colorActualLanguage : engine::Color{1, 1, 1, 1}, b);
}

void DialogChangeLanguage::setButtonAction(const std::string& idioma) {
    // The language must change first: setButtonsColor compares each code with Idioma's current
    // one, and would otherwise mark the old button again.
    Idioma::changeLanguageStatic(idioma);
    setButtonsColor();
    TextToSpeechTarvo::instance()->inicializeSpeaker();
}

} // namespace applib
