#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <string>
#include <string_view>

namespace engine::ui {
class Button;
}

namespace applib {

// The language dialog: ten buttons, one per language, the current one in
// colorActualLanguage and the others white. It sits on the dialog's "Body", so it runs
// each time the dialog is shown: it finds its buttons again below
// "ImageBackground/GridLayout/" (any may be missing) and colours them. A press switches
// the language (Idioma::changeLanguageStatic), recolours and re-initialises speech; the
// dialog stays open, for the scene's close control to hide.
//
// Each showing adds its press actions again and never removes them, so after n showings
// one press switches n times over, to the same end.
class DialogChangeLanguage final : public engine::Component {
public:
    engine::Color colorActualLanguage{1, 1, 1, 1};
    engine::Ref<engine::ui::Button> buttonES;
    engine::Ref<engine::ui::Button> buttonEN;
    engine::Ref<engine::ui::Button> buttonFR;
    engine::Ref<engine::ui::Button> buttonPT;
    engine::Ref<engine::ui::Button> buttonIT;
    engine::Ref<engine::ui::Button> buttonDE;
    engine::Ref<engine::ui::Button> buttonCA;
    engine::Ref<engine::ui::Button> buttonHU;
    engine::Ref<engine::ui::Button> buttonRU;
    engine::Ref<engine::ui::Button> buttonNL;

    void onEnable() override;

private:
    void setButtonAction(const std::string& idioma);
    [[nodiscard]] engine::ui::Button* getButton(std::string_view path) const;
    void setButtonsColor();
    void setButtonColor(engine::ui::Button* b, std::string_view idioma) const;
};

} // namespace applib
