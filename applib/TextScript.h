#pragma once

#include "engine/Component.h"

#include <string>
#include <string_view>

namespace engine::ui {
class Text;
}

namespace applib {

// Shows one tag's text on the label of its object, or else on the first label below it
// (a button's caption). It writes the text each time its object becomes active, and at
// once on a language change (Idioma::changeLanguageStatic), so labels on screen follow
// the language without their screen doing anything.
class TextScript final : public engine::Component {
public:
    std::string tagName; // "" shows nothing
    bool mayusculas = false; // upper case
    bool minusculas = false; // lower case; applied after mayusculas, so both give lower case

    void onEnable() override { setLenguage(); }

    // Writes the tag's text into the label; no tag or no label: nothing.
    void setLenguage();
    void setTagName(std::string_view tagN);

private:
    void setText(engine::ui::Text* t) const;
    [[nodiscard]] std::string getText(std::string_view tag) const;
};

// The label a text component writes to: the one on the object, else the first active
// one below it.
[[nodiscard]] engine::ui::Text* labelOf(const engine::GameObject* o);

} // namespace applib
