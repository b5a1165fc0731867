/*
 * Puts one translated text on a label. Enabling the component or changing its tag runs
 * setLenguage, which finds the label through labelOf, fetches the tag's text from Idioma and
 * applies the case flags.
 */
#include "applib/TextScript.h"

#include "applib/Idioma.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace applib {

engine::ui::Text* labelOf(const engine::GameObject* o) {
    if (auto* t = o->getComponent<engine::ui::Text>())
        return t;
    return o->getComponentInChildren<engine::ui::Text>();
}

void TextScript::setLenguage() {
    // An empty tag leaves the label's present text in place instead of blanking it.
    if (tagName.empty())
        return;
    if (engine::ui::Text* t = labelOf(gameObject()))
        setText(t);
}

void TextScript::setTagName(std::string_view tagN) {
    tagName = std::string(tagN);
    setLenguage();
}

void TextScript::setText(engine::ui::Text* t) const { t->setText(getText(tagName)); }

std::string TextScript::getText(std::string_view tag) const {
    if (tag.empty())
        return {};
    std::string text = mayusculas ? Idioma::getTextUp(tag) : Idioma::getText(tag);
    if (minusculas)
        text = Idioma::toLower(text);
    return text;
}

} // namespace applib
